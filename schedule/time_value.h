// Time values: OLE Automation dates, counted in days since midnight at the
// start of 30 December 1899. The fraction is the time of day; the clock and a
// box holding only a time of day give whole part 0.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace kalvero {

using TimeValue = double;

// A start or stop time that is not set.
inline constexpr TimeValue ClearedTime = 0.0;

// Added to a start or stop time that lies behind the current time of day to
// give its next occurrence.
inline constexpr TimeValue OneDay = 1.0;

// A trigger fires only while the current time is at or after its time and
// less than 0.01 day (14 minutes 24 seconds) past it.
inline constexpr TimeValue TriggerWindow = 0.01;

inline constexpr std::int64_t SecondsPerDay = 86400;

// The trigger window in whole seconds (0.01 day): schedule arithmetic
// compares whole seconds, so exactly 14:24 past is reliably outside.
inline constexpr std::int64_t TriggerWindowSeconds = 864;

// Whether a trigger `past` seconds behind now lies within its window.
inline bool WithinTriggerWindow(std::int64_t past) { return past >= 0 && past < TriggerWindowSeconds; }

// Every time value the schedule works with passes through here, so that a
// start read from "22:15" and the clock's 22:15:00 are the same double and
// a difference of five minutes is exactly 300 seconds, not 299.9999.
inline std::int64_t ToSeconds(TimeValue value) {
    return std::llround(value * static_cast<double>(SecondsPerDay));
}

inline TimeValue FromSeconds(std::int64_t seconds) {
    return static_cast<double>(seconds) / static_cast<double>(SecondsPerDay);
}

// Whether a value names a date as well as a time of day.
inline bool HasDate(TimeValue value) {
    const std::int64_t seconds = ToSeconds(value);
    return seconds >= SecondsPerDay || seconds < 0;
}

inline TimeValue ToWholeSeconds(TimeValue value) {
    return FromSeconds(ToSeconds(value));
}

// Seconds into the day, 0 to 86399, of a count of seconds from day 0
// (whole days dropped), and the whole days, earlier days negative.
inline std::int64_t SecondOfDayOfSeconds(std::int64_t seconds) {
    const std::int64_t s = seconds % SecondsPerDay;
    return s < 0 ? s + SecondsPerDay : s;
}
inline std::int64_t DayOfSeconds(std::int64_t seconds) {
    return (seconds - SecondOfDayOfSeconds(seconds)) / SecondsPerDay;
}

// The same of any value.
inline std::int64_t SecondOfDay(TimeValue value) { return SecondOfDayOfSeconds(ToSeconds(value)); }
inline std::int64_t DayOf(TimeValue value) { return DayOfSeconds(ToSeconds(value)); }

// Day 0, and the calendar's dates of the days counted from it, for those
// who read and write dates.
inline constexpr std::chrono::sys_days DayZero = std::chrono::year{1899} / std::chrono::December / 30;

constexpr std::int64_t DayNumber(std::chrono::sys_days date) { return (date - DayZero).count(); }

constexpr std::chrono::sys_days DateOfDay(std::int64_t day) { return DayZero + std::chrono::days{day}; }

}  // namespace kalvero
