// Where the wall clock meets real time: the one place that knows a time of
// day recurs every calendar day, that midnight is crossed, that daylight
// saving skips an hour in spring and passes one twice in autumn, and that a
// new time zone moves every wall-clock time.
#pragma once

#include <cstdint>
#include <optional>

#include "schedule/clock_time.h"

namespace kalvero {

// What the wall clock reads at a moment.
WallTime WallOf(Moment moment, const Zone& zone);

// The moment at which the wall clock reads `wall`. Where the clocks pass it
// twice (autumn), its first pass; where they skip it (spring), the moment
// of the change, when the clock reads the first time after it.
Moment RealOf(WallTime wall, const Zone& zone);

// A start or stop time as Enable took it: a time of day, which occurs on
// every calendar day, or a wall-clock date and time, which occurs once.
class TriggerTime {
public:
    static TriggerTime Of(TimeValue value);

    bool Dated() const { return day_.has_value(); }
    std::int64_t SecondOfDay() const { return secondOfDay_; }

    // Its occurrence on local calendar day `day`; a dated time has only its
    // own day.
    std::optional<Moment> On(std::int64_t day, const Zone& zone) const;
    // The day of its latest occurrence at or before `now`, if any.
    std::optional<std::int64_t> LastDay(Moment now, const Zone& zone) const;
    // The day of its first occurrence at or after `from` (after it where
    // `strictly`), if any.
    std::optional<std::int64_t> NextDay(Moment from, const Zone& zone, bool strictly = false) const;

private:
    std::optional<std::int64_t> day_;
    std::int64_t secondOfDay_ = 0;
};

}  // namespace kalvero
