// When the window's 500 ms timer fires. Ticks fall on each whole and half
// second of the wall clock, so the clock turns over right on the second;
// re-aimed at every tick, the timer never drifts.
//
// A timer fires a millisecond or two late. While armed, a trigger may be due
// at a whole second, so that tick is aimed a little early and waits in a
// short sleep for the second itself: the keys go out within a fraction of a
// millisecond of their time. Otherwise a tick is aimed just after its
// moment, which costs no extra wake-up.
#pragma once

#include <chrono>
#include <optional>

namespace kalvero {

// The timer ticks every 500 ms.
inline constexpr int TickMilliseconds = 500;

// How long before a whole second an armed tick is aimed.
inline constexpr int TickLeadMilliseconds = 3;

// How long after its moment any other tick is aimed: a timer that fires a
// hair early would otherwise still read the second before.
inline constexpr int TickLateMilliseconds = 1;

// Milliseconds from a moment `millisecondOfSecond` (0 to 999) into the
// current second until the timer should fire for the next tick.
constexpr int MillisecondsToNextTick(int millisecondOfSecond, bool armed) {
    for (int moment = (millisecondOfSecond / TickMilliseconds + 1) * TickMilliseconds;; moment += TickMilliseconds) {
        const bool early = armed && moment % 1000 == 0;
        const int aim = early ? moment - TickLeadMilliseconds : moment + TickLateMilliseconds;
        if (aim > millisecondOfSecond) return aim - millisecondOfSecond;
    }
}

// Called first thing in a tick: the next whole second, if it is no more
// than the lead away.
std::optional<std::chrono::system_clock::time_point> SecondAhead();

// Sleeps until just after `second`, so the clock reads it; returns at once
// if that has passed.
void WaitForTheSecond(std::chrono::system_clock::time_point second);

}  // namespace kalvero
