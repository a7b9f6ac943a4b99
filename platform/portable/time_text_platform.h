// Platform operations put together from a backend's time text (clock,
// parsing and writing of times), a key sender, a keeper of the computer's
// wakefulness and what may keep keys from the TV application.
#pragma once

#include <utility>

#include "schedule/platform_operations.h"

namespace kalvero {

template <typename TimeText>
class TimeTextPlatform : public PlatformOperations {
public:
    TimeTextPlatform(TimeText time, KeySender& keys, KeepAwake& awake, TypingObstacles& obstacles)
        : time_(std::move(time)), keys_(keys), awake_(awake), obstacles_(obstacles) {}

    TimeValue CurrentDateTime() override { return TimeText::CurrentDateTime(); }
    std::int64_t BootMilliseconds() override { return TimeText::BootMilliseconds(); }
    std::optional<TimeValue> ParseTime(std::string_view text) override { return time_.ParseTime(text); }
    std::string TimeToText(TimeValue value) override { return time_.TimeToText(value); }
    std::string ShortTimeText(TimeValue value) override { return time_.ShortTimeText(value); }
    std::string TimeSeparator() override { return time_.TimeSeparator(); }
    KeySender& Keys() override { return keys_; }
    KeepAwake& Awake() override { return awake_; }
    TypingObstacles& Obstacles() override { return obstacles_; }

private:
    TimeText time_;
    KeySender& keys_;
    KeepAwake& awake_;
    TypingObstacles& obstacles_;
};

}  // namespace kalvero
