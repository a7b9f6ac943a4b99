// Types key strings into whatever window is active on the desktop.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/key_problem.h"

namespace kalvero {

class KeySender {
public:
    virtual ~KeySender() = default;

    // Takes a key string in the key notation. A string that is not valid
    // notation is refused whole at once: nothing of it is typed, and the
    // reason comes back. Keys are held back until EndTick, never reordered.
    virtual KeyFailure Send(std::string_view keys) = 0;

    // Everything sent since the last EndTick is typed now as one
    // uninterrupted run, so another instance typing in the same second
    // cannot come between our keys. A string sent that the platform cannot
    // type is left out whole, and the others are typed; the reasons come
    // back together. Returns without waiting for the receiving window to
    // handle the keys.
    virtual KeyFailure EndTick() = 0;

    // Why `keys` cannot be typed: not valid key notation, or, as far as
    // can be told before typing, a character the desktop's keyboard layout
    // lacks. Asked as the user edits the channel text, and at arming, which
    // refuses a channel that cannot be typed.
    virtual KeyFailure Check(std::string_view keys) const = 0;

    // The schedule was armed: `keys` are every key string its triggers may
    // type (the channel text as it reads now, the record and stop keys). A
    // platform that must get ready before it can type (a keymap of its own,
    // the desktop's permission) does so now, while the user is at the
    // screen, never at the trigger, when nobody may be. Returns why keys may
    // not reach the TV application, or nothing.
    virtual KeyFailure Prepare(const std::vector<std::string>& keys) {
        (void)keys;
        return std::nullopt;
    }

    // The channel text changed while armed: what needs nothing granted (a
    // keymap of our own) is got ready for the new `keys`. The desktop is
    // asked nothing again: that was Prepare's, once an arming.
    virtual KeyFailure Refresh(const std::vector<std::string>& keys) {
        (void)keys;
        return std::nullopt;
    }

    // A trigger's keys follow within a few tens of milliseconds. A way of
    // typing that can get the desktop ready for them does it now, so the
    // first key is not the one that waits (on sway, the receiver learns the
    // layout of the keyboard a key comes from when it first sees a key of
    // it).
    virtual void KeysComing() {}

    // The schedule was disarmed, after its last keys were typed: what
    // Prepare got ready is let go.
    virtual void Unprepare() {}

    // Where the last run went, when that cannot have been the TV
    // application (Kalvero's own window, no window), or that it did not
    // wait for another instance's run. The keys are typed all the same.
    virtual KeyFailure Misdirected() { return std::nullopt; }
};

}  // namespace kalvero
