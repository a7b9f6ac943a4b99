// What the schedule needs from the platform: the clock and locale-aware
// time text, the keyboard, a say in when the computer sleeps, and what may
// keep keys from the TV application. Each platform fills in each part; the
// schedule holds them as plain references.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/calendar.h"
#include "schedule/evening.h"
#include "schedule/keep_awake.h"
#include "schedule/key_sender.h"
#include "schedule/time_value.h"
#include "schedule/typing_obstacles.h"

namespace kalvero {

// The zone's rule (UtcOffsetAt) comes with the clock: the schedule waits
// in real time for times the wall clock names.
class TimeText : public Zone {
public:
    // Now, in real time, to the second.
    virtual Moment CurrentMoment() const = 0;
    // The local date and time, to the second.
    TimeValue CurrentDateTime() const { return WallOf(CurrentMoment(), *this).Value(); }
    // Milliseconds on a clock that keeps running while the computer sleeps
    // and that no change of the wall clock moves (a daylight-saving change,
    // a correction by hand or from the network).
    virtual std::int64_t BootMilliseconds() const = 0;
    // Reads a time of day, a date, or both, by the user's locale. A text
    // holding only a time of day gives whole part 0. Empty for a text that
    // cannot be read.
    virtual std::optional<TimeValue> ParseTime(std::string_view text) const = 0;
    // The locale's standard text: the long time form for a time of day, with
    // the date in front when the value has one.
    virtual std::string TimeToText(TimeValue value) const = 0;
    // The locale's short text, as users type it: the time of day without
    // seconds, with the locale's short date in front when the value has one.
    // A time that was refused is answered with examples in it.
    virtual std::string ShortTimeText(TimeValue value) const = 0;
    // The locale's time separator, ":" in most locales. The countdown is
    // written with it, and arming accepts it in place of ":".
    virtual std::string TimeSeparator() const = 0;
};

struct PlatformOperations {
    TimeText& time;
    KeySender& keys;
    KeepAwake& awake;
    TypingObstacles& obstacles;
    // The other instances typing into this desktop.
    Evening& evening = Alone();
};

}  // namespace kalvero
