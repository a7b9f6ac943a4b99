// Types key strings through the XTest extension, on a display connection of
// its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/keys/desktop_key_sender.h"

namespace kalvero {

// The X display keys are typed into: an X desktop's own, or a Wayland
// desktop's XWayland, whose keys reach X applications only.
enum class X11Display { Desktop, XWayland };

class X11KeySender : public DesktopKeySender {
public:
    // Opens its own connection to the display DISPLAY names.
    explicit X11KeySender(X11Display display = X11Display::Desktop);
    ~X11KeySender() override;
    X11KeySender(const X11KeySender&) = delete;
    X11KeySender& operator=(const X11KeySender&) = delete;

    // Whether the X display could be opened at all.
    bool DisplayOpen() const;

    std::optional<TypingWayKind> Way() const override;

    // Keycodes lent to characters the layout lacks stay lent while the
    // program is armed, so a slow receiver still reads its character; they
    // are given back here (once disarmed) and when the program ends.
    void RestoreLentKeys();

    // Reads what the X server told about the keyboard; at every tick, so
    // nothing piles up between runs.
    void Poll();

    // Polls, and gives lent keycodes back once disarmed.
    void Tick(bool armed) override;

    // Kalvero's own window: a run that went there is said to have gone
    // astray.
    void SetOwnWindow(unsigned long window) override { ownWindow_ = window; }

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override;

    struct Connection;
    std::unique_ptr<Connection> x_;
    bool xwayland_ = false;
    unsigned long ownWindow_ = 0;
};

}  // namespace kalvero
