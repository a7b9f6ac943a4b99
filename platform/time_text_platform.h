// Platform operations put together from a backend's time text (clock,
// parsing and writing of times) and a key sender.
#pragma once

#include <utility>

#include "schedule/platform_operations.h"

namespace kalvero {

template <typename TimeText>
class TimeTextPlatform : public PlatformOperations {
public:
    TimeTextPlatform(TimeText time, KeySender& keys) : time_(std::move(time)), keys_(keys) {}

    TimeValue CurrentTime() override { return TimeText::CurrentTime(); }
    std::optional<TimeValue> ParseTime(std::string_view text) override { return time_.ParseTime(text); }
    std::string TimeToText(TimeValue value) override { return time_.TimeToText(value); }
    std::string TimeSeparator() override { return time_.TimeSeparator(); }
    KeySender& Keys() override { return keys_; }

private:
    TimeText time_;
    KeySender& keys_;
};

}  // namespace kalvero
