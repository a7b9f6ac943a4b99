// The clock and locale-aware time text on Linux, through Qt's QLocale: the
// user's LC_ALL, LC_TIME and LANG decide, as on any Linux desktop. Qt
// writes the times; the shared reader reads them.
#pragma once

#include <QLocale>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/portable/time_reader.h"
#include "schedule/time_value.h"

namespace kalvero {

class QtTimeText {
public:
    explicit QtTimeText(QLocale locale = QLocale::system());

    // The local date and time, to the second.
    static TimeValue CurrentDateTime();
    // Milliseconds on a clock that keeps running while the computer sleeps
    // and that no change of the wall clock moves.
    static std::int64_t BootMilliseconds();

    std::optional<TimeValue> ParseTime(std::string_view text) const;
    std::string TimeToText(TimeValue value) const;
    std::string ShortTimeText(TimeValue value) const;
    std::string TimeSeparator() const { return separator_; }

private:
    QLocale locale_;
    QString shortTime_;
    std::string separator_;
    TimeReader reader_;
    // The forms times and dates are written in, and the locales that write
    // them: the first of the locale's forms that reads back, else plain
    // digits in C.
    QLocale timeLocale_;
    QString timeForm_;
    QLocale dateLocale_;
    QString dateForm_;
};

}  // namespace kalvero
