// The clock and locale-aware time text on Windows: Windows writes times and
// dates by the user's locale's pictures; the shared reader reads them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/portable/time_reader.h"
#include "schedule/time_value.h"

namespace kalvero {

class OleTimeText {
public:
    explicit OleTimeText(LCID locale = LOCALE_USER_DEFAULT);

    static TimeValue CurrentTime();
    // The local date and time, to the second.
    static TimeValue CurrentDateTime();
    // Milliseconds since Windows started, sleep included.
    static std::int64_t BootMilliseconds();

    std::optional<TimeValue> ParseTime(std::string_view text) const;
    std::string TimeToText(TimeValue value) const;
    std::string ShortTimeText(TimeValue value) const;
    std::string TimeSeparator() const { return separator_; }

private:
    LCID locale_;
    std::string separator_;
    TimeReader reader_;
    // The pictures times and dates are written in, with the locale that
    // writes them: the first of the locale's forms that reads back, else
    // plain hours, minutes and seconds, and ISO 8601, invariantly.
    LCID timeLocale_;
    std::wstring timePicture_;
    LCID dateLocale_;
    std::wstring datePicture_;
};

}  // namespace kalvero
