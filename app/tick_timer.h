// When the window's 500 ms timer fires next. Both windows aim each tick
// just after a whole or half second of the wall clock, so the clock turns
// over right on the second and a trigger fires within a few milliseconds of
// its time. Re-aimed at every tick, the timer never drifts.
#pragma once

namespace kalvero {

// The timer ticks every 500 ms.
inline constexpr int TickMilliseconds = 500;

// How long after the half second a tick is aimed. A timer that fires a
// little early would otherwise still read the second before.
inline constexpr int TickLateMilliseconds = 1;

// Milliseconds from a moment `millisecondOfSecond` (0 to 999) into the
// current second until the next tick.
constexpr int MillisecondsToNextTick(int millisecondOfSecond) {
    return TickMilliseconds - millisecondOfSecond % TickMilliseconds + TickLateMilliseconds;
}

}  // namespace kalvero
