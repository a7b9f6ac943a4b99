// Types key strings through the XTest extension, on a display connection of
// its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/queued_key_sender.h"

namespace kalvero {

class X11KeySender : public QueuedKeySender {
public:
    // Opens its own connection to the display (DISPLAY when empty).
    explicit X11KeySender(const char* displayName = nullptr);
    ~X11KeySender() override;
    X11KeySender(const X11KeySender&) = delete;
    X11KeySender& operator=(const X11KeySender&) = delete;

    // Whether the X display could be opened at all.
    bool DisplayOpen() const;

    // Empty when keys can be typed; otherwise why not.
    const std::string& Unavailable() const { return unavailable_; }

    // Keys lent to characters that the layout lacks are given back here, a
    // tick after they were typed, once the receiving window has had time to
    // read them with the lent mapping.
    void RestoreLentKeys();

private:
    KeyFailure TypeRun(const std::vector<KeyStroke>& strokes) override;

    struct Connection;
    std::unique_ptr<Connection> x_;
    std::string unavailable_;
};

}  // namespace kalvero
