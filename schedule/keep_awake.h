// Keeps the computer from falling asleep on its idle timer while a
// recording is armed: a trigger needs a tick, and a sleeping computer gives
// none. Where the platform can, it also wakes the computer for the next
// trigger. A sleep the user asks for is never blocked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/awake_problem.h"

namespace kalvero {

class KeepAwake {
public:
    virtual ~KeepAwake() = default;

    // Asks the desktop to keep the computer awake until Release, and to
    // hold a log-out or shutdown back where it can, with a word to the user
    // who may go on all the same; `reason` is what the desktop may show
    // ("Recording armed: start 22:15:00, stop 23:40:00").
    // Returns why the desktop refused, or nothing when it agreed or has not
    // answered yet (a later refusal comes through the window's
    // KeepAwakeRefused event).
    virtual std::optional<AwakeProblems> Hold(std::string_view reason) = 0;

    // The next trigger falls `seconds` from now: if the computer sleeps
    // anyway, wake it a minute before then.
    virtual void WakeBefore(std::int64_t seconds) = 0;

    // Keeps the display on (true), or lets it turn off again: from a minute
    // before a trigger until its keys are typed, so that a screen lock that
    // follows the display turning off cannot come in between. Where the
    // desktop already keeps the screen from locking while the computer is
    // kept awake, this does nothing.
    virtual void HoldDisplay(bool on) { (void)on; }

    // Lets the computer sleep again, lets the display turn off, and cancels
    // the wake-up.
    virtual void Release() = 0;
};

}  // namespace kalvero
