// The platform operations on Linux: Qt for the clock and time text, XTest
// for the keys.
#pragma once

#include "platform/platform_operations.h"
#include "platform/qt/qt_time_text.h"
#include "platform/x11/x11_key_sender.h"

namespace kalvero {

class QtPlatform : public PlatformOperations {
public:
    TimeValue CurrentTime() override { return QtTimeText::CurrentTime(); }
    std::optional<TimeValue> ParseTime(std::string_view text) override { return time_.ParseTime(text); }
    std::string TimeToText(TimeValue value) override { return time_.TimeToText(value); }
    std::string FormatTime(TimeValue value, std::string_view pattern) override {
        return time_.FormatTime(value, pattern);
    }
    std::string TimeSeparator() override { return time_.TimeSeparator(); }
    KeySender& Keys() override { return keys_; }

    X11KeySender& X11Keys() { return keys_; }

private:
    QtTimeText time_;
    X11KeySender keys_;
};

}  // namespace kalvero
