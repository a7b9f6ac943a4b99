// A way of typing on a Linux desktop, as the window sees it whichever way
// was chosen: whether it can type, how it types, and its share of each tick.
#pragma once

#include <optional>
#include <string>

#include "platform/linux/keys/typing_lock.h"
#include "platform/portable/queued_key_sender.h"

namespace kalvero {

class DesktopKeySender : public QueuedKeySender {
public:
    DesktopKeySender() : QueuedKeySender(std::make_unique<FileTypingLock>()) {}

    // One sentence for the user: how keys are typed, and what they cannot
    // reach that way.
    virtual std::string Way() const = 0;

    // At the start of every tick: reads what the display server sent, so
    // nothing piles up between runs. `armed` tells whether the schedule is.
    virtual void Tick(bool armed) { (void)armed; }

    // The program's own window, where keys should not go, where the way of
    // typing can tell.
    virtual void SetOwnWindow(unsigned long window) { (void)window; }

    // Whether another program holds the keyboard, so that typed keys would
    // go to it (a screen locker grabs the keyboard): what holds it, where the
    // way of typing can tell, or nothing.
    virtual std::optional<std::string> KeyboardHeld() { return std::nullopt; }

    // Whether no window has the keyboard, so typed keys would be thrown
    // away, where the way of typing can tell (an X focus of None).
    virtual bool NoWindowHasKeyboard() { return false; }

    // Whether the keyboard focus is on the program's own window, where the
    // way of typing can tell (the X input focus); nothing where it cannot.
    virtual std::optional<bool> OwnWindowFocused() { return std::nullopt; }
};

}  // namespace kalvero
