// The clock and locale-aware time text on Windows: Windows writes times and
// dates by the user's locale's pictures; the shared reader reads them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/portable/locale_time_text.h"
#include "schedule/time_value.h"

namespace kalvero {

class OleTimeText : public LocaleTimeText {
public:
    explicit OleTimeText(LCID locale = LOCALE_USER_DEFAULT);

    static TimeValue CurrentTime();
    // The local date and time, to the second.
    Moment CurrentMoment() const override;
    std::int64_t UtcOffsetAt(Moment moment) const override;
    // Milliseconds since Windows started, sleep included.
    std::int64_t BootMilliseconds() const override;

    // The locale's short time (GetTimeFormat without seconds), with its
    // short date in front for a value that has one.
    std::string ShortTimeText(TimeValue value) const override;

private:
    std::string WriteTime(const WrittenForm& form, int second) const override;
    std::string WriteDate(const WrittenForm& form, std::int64_t day) const override;

    LCID locale_;
};

}  // namespace kalvero
