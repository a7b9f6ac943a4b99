// A way of typing on a Linux desktop, as the window sees it whichever way
// was chosen: whether it can type, how it types, and its share of each tick.
#pragma once

#include <optional>
#include <string>

#include "platform/linux/keys/typing_ways.h"
#include "platform/portable/typing_way.h"

namespace kalvero {

class DesktopKeySender : public TypingWay {
public:
    // How keys are typed (nothing where they cannot be), for the window to
    // tell the user, with what the keys cannot reach that way.
    virtual std::optional<TypingWayKind> Way() const = 0;
    // Whether the desktop is asking the user now to let Kalvero type.
    virtual bool Asking() const { return false; }

    // Kalvero's own window on the display the keys go to, where they can
    // come back to it (an X window).
    virtual void SetOwnWindow(unsigned long window) { (void)window; }

    // At the start of every tick: reads what the display server sent, so
    // nothing piles up between runs. `armed` tells whether the schedule is.
    virtual void Tick(bool armed) { (void)armed; }

    // Taps a key that types nothing (Shift), where the desktop hands the
    // keyboard back to a window only as a key comes (GNOME, as its overview
    // closes): that window learns it has the keyboard before a key that
    // matters is typed, and a Kalvero window says so to the others.
    virtual void Nudge() {}
};

}  // namespace kalvero
