// The two kinds of time the schedule counts in, kept apart by type: a
// moment of real time, which runs on evenly whatever the calendar does,
// and what the wall clock reads, a local date and time of day, which
// daylight saving and a change of time zone move. A recording is set in
// wall-clock terms ("22:15") and waited for in real ones: the countdown is
// the real time left, and a trigger's 14 minutes 24 seconds are real too.
#pragma once

#include <compare>
#include <cstdint>

#include "schedule/time_value.h"

namespace kalvero {

// Real time: seconds since 1 January 1970, 00:00 UTC.
struct Moment {
    std::int64_t seconds = 0;
    auto operator<=>(const Moment&) const = default;
};

inline std::int64_t SecondsBetween(Moment from, Moment to) { return to.seconds - from.seconds; }
inline Moment Later(Moment m, std::int64_t seconds) { return Moment{m.seconds + seconds}; }

// What a wall clock reads: seconds since the start of 30 December 1899 as
// the local calendar counts them, so that its days are the time values'
// days. The seconds between two readings are not the time that passed.
struct WallTime {
    std::int64_t seconds = 0;
    auto operator<=>(const WallTime&) const = default;

    std::int64_t Day() const { return DayOfSeconds(seconds); }
    std::int64_t SecondOfDay() const { return SecondOfDayOfSeconds(seconds); }
    TimeValue Value() const { return FromSeconds(seconds); }
    static WallTime Of(TimeValue value) { return WallTime{ToSeconds(value)}; }
    static WallTime On(std::int64_t day, std::int64_t secondOfDay) { return WallTime{day * SecondsPerDay + secondOfDay}; }
};

// The days from 30 December 1899 to 1 January 1970.
inline constexpr std::int64_t UnixEpochDay = DayNumber(std::chrono::year{1970} / std::chrono::January / 1);

// The local time zone's rule, as the platform knows it: how far the wall
// clock is ahead of UTC at a moment, daylight saving included. A new zone
// chosen while Kalvero runs is a new rule from then on.
class Zone {
public:
    virtual ~Zone() = default;
    virtual std::int64_t UtcOffsetAt(Moment moment) const = 0;
};

}  // namespace kalvero
