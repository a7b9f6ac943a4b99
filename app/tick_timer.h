// When the window's timer fires. The clock and the countdown change once a
// second, so a tick falls just after each whole second of the wall clock,
// and the timer is re-aimed at every tick so it never drifts. A tick at the
// half second would change nothing the window shows, so none is woken for,
// unless the window does not show what it should: the first clock shows
// within half a second of the start, and the countdown titles the window
// within half a second of Enable.
//
// A timer fires a millisecond or two late. When a trigger is due at the
// next second, that tick is aimed a little early and waits in a short sleep
// for the second itself: the keys go out within a fraction of a millisecond
// of their time. Otherwise a tick is aimed just after its moment, which
// costs no extra wake-up.
#pragma once

#include <chrono>
#include <optional>

namespace kalvero {

// The ticks fall on this grid: every whole second, and every half second
// while the window does not show what it should.
inline constexpr int TickMilliseconds = 500;

// How long before a whole second a tick with a trigger due is aimed: room
// for the late timer and for asking whether the screen is locked (a few
// round trips to the display server and the desktop's services).
inline constexpr int TickLeadMilliseconds = 20;

// How long after its moment any other tick is aimed: a timer that fires a
// hair early would otherwise still read the second before.
inline constexpr int TickLateMilliseconds = 1;

// How often a trigger that waits looks again whether what held it is gone:
// a locker that grabbed the keyboard on X11 says nothing when it lets go,
// and the keys should follow the unlock within a tenth of a second.
inline constexpr int WaitingProbeMilliseconds = 50;

// What the next tick is aimed for.
struct TickAim {
    // A trigger is due at the next whole second.
    bool triggerAhead = false;
    // The window does not show what it should (the clock box is empty
    // before the first tick; the title does not count down yet after
    // Enable): the half second ticks too.
    bool shownStale = false;
    // A trigger fell due and waits: the next tick looks again soon.
    bool triggerWaits = false;
};

// Milliseconds from a moment `millisecondOfSecond` (0 to 999) into the
// current second until the timer should fire for the next tick. Aimed
// within the lead of a trigger's second, it fires at once, and the tick
// waits for the second.
constexpr int MillisecondsToNextTick(int millisecondOfSecond, TickAim aim) {
    if (aim.triggerWaits) return WaitingProbeMilliseconds;
    for (int moment = (millisecondOfSecond / TickMilliseconds + 1) * TickMilliseconds;; moment += TickMilliseconds) {
        const bool whole = moment % 1000 == 0;
        if (!whole && !aim.shownStale) continue;
        if (whole && aim.triggerAhead) {
            const int early = moment - TickLeadMilliseconds;
            return early > millisecondOfSecond ? early - millisecondOfSecond : 1;
        }
        const int at = moment + TickLateMilliseconds;
        if (at > millisecondOfSecond) return at - millisecondOfSecond;
    }
}

// Called first thing in a tick with the clock's reading: the next whole
// second, if it is no more than the lead away.
std::optional<std::chrono::system_clock::time_point> SecondAhead(std::chrono::system_clock::time_point now);

// The wall clock the ticks are aimed by and wait on: the system's, which
// the platform's time of day reads too, or in tests one that moves with the
// fake platform's.
class TickClock {
public:
    virtual ~TickClock() = default;
    virtual std::chrono::system_clock::time_point Now() = 0;
    // Sleeps until just after `second`, so the clock reads it; returns at
    // once if that has passed.
    virtual void WaitForTheSecond(std::chrono::system_clock::time_point second) = 0;
};

TickClock& SystemTickClock();

}  // namespace kalvero
