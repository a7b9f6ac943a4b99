// The clock and locale-aware time text on Windows: the OLE Automation
// conversions themselves, by the user's locale.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    std::string TimeSeparator() const { return separator_; }

private:
    LCID locale_;
    std::string separator_;
};

}  // namespace kalvero
