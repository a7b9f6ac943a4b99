// Types key strings on KDE Plasma through KWin's fake input
// (org_kde_kwin_fake_input), which KWin offers only to programs whose
// installed desktop entry asks for it. It takes key codes, so keys are typed
// in the user's first layout: a character that layout lacks cannot be
// typed, and the user is told before the trigger.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/keys/desktop_key_sender.h"

namespace kalvero {

class SeatLayout;

class KdeFakeInputKeySender : public DesktopKeySender {
public:
    // Connects to WAYLAND_DISPLAY and looks for KWin's fake input, telling
    // KWin `purpose`: what the keys are for, which it may show the user.
    explicit KdeFakeInputKeySender(const std::string& purpose);
    ~KdeFakeInputKeySender() override;
    KdeFakeInputKeySender(const KdeFakeInputKeySender&) = delete;
    KdeFakeInputKeySender& operator=(const KdeFakeInputKeySender&) = delete;

    std::optional<TypingWayKind> Way() const override { return TypingWayKind::KdeFakeInput; }
    void Tick(bool armed) override;

    KeyFailure CheckLayout(const std::vector<KeyStroke>& strokes) const override;
    KeyFailure GetReady(const std::vector<std::string>& keys) override;

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override;

    struct Connection;
    std::unique_ptr<Connection> wayland_;
};

}  // namespace kalvero
