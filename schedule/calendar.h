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
// twice (autumn), its first pass, or its second where asked; where they
// skip it (spring), the moment of the change, when the clock reads the
// first time after it.
Moment RealOf(WallTime wall, const Zone& zone, bool secondPass = false);

// One occurrence of a time of day: on a local calendar day, at the clocks'
// first pass over it, or at their second where they go back over it.
struct Occurrence {
    std::int64_t day = 0;
    bool secondPass = false;
    auto operator<=>(const Occurrence&) const = default;
};

// A start or stop time as Enable took it: a time of day, which occurs on
// every calendar day, or a wall-clock date and time, which occurs once.
class TriggerTime {
public:
    static TriggerTime Of(TimeValue value);

    bool Dated() const { return day_.has_value(); }
    std::int64_t SecondOfDay() const { return secondOfDay_; }

    // The moment of an occurrence; a dated time has only its own day's.
    std::optional<Moment> At(Occurrence occurrence, const Zone& zone) const;
    // Its latest occurrence at or before `now`, if any.
    std::optional<Occurrence> Last(Moment now, const Zone& zone) const;
    // Its first occurrence at or after `from` (after it where `strictly`),
    // if any.
    std::optional<Occurrence> Next(Moment from, const Zone& zone, bool strictly = false) const;

private:
    std::optional<std::int64_t> day_;
    std::int64_t secondOfDay_ = 0;
};

}  // namespace kalvero
