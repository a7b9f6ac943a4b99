// The clock and locale-aware time text on Windows: the OLE Automation
// conversions by the user's locale, and the locale's own time form where
// those cannot read back what they write.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/date_picture.h"
#include "platform/windows/time_picture.h"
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
    // How a time of day is written: as VarBstrFromDate writes it, by the
    // locale's time picture, or as plain hours, minutes and seconds; the
    // first of them that reads back in this locale.
    enum class Writer { Ole, Picture, Plain };

    std::wstring WriteTime(Writer writer, int second) const;
    std::optional<int> ReadTime(std::wstring_view text) const;
    // A date alone: as VarDateFromStr reads it, or by the locale's short
    // date picture; in days since 30 December 1899.
    std::optional<TimeValue> ReadDate(std::wstring_view text) const;
    std::wstring WriteDate(TimeValue day) const;

    LCID locale_;
    std::wstring localeSeparator_;  // LOCALE_STIME
    DayHalves halves_;
    TimePicture picture_;           // LOCALE_STIMEFORMAT
    Writer writer_ = Writer::Ole;
    DatePicture datePicture_;       // LOCALE_SSHORTDATE
    // Dates are written as VarBstrFromDate writes them where that reads
    // back, else in ISO 8601.
    bool isoDates_ = false;
    std::string separator_;
};

}  // namespace kalvero
