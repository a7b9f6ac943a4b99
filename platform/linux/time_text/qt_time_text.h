// The clock and locale-aware time text on Linux, through Qt's QLocale: the
// user's LC_ALL, LC_TIME and LANG decide, as on any Linux desktop.
#pragma once

#include <QLocale>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/time_value.h"

namespace kalvero {

class QtTimeText {
public:
    explicit QtTimeText(QLocale locale = QLocale::system());

    static TimeValue CurrentTime();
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
    // Reads a text made Plain or Spaceless with formats made alike by `form`.
    std::optional<TimeValue> Read(const QString& input, QString (*form)(const QString&)) const;

    QLocale locale_;
    // The form times are written in and the locale that writes it: the
    // locale's long form where that reads back, else the nearest form that
    // does (in C where no form of the locale's own does).
    QLocale writeLocale_;
    QString writeFormat_;
    QString longTime_;     // the locale's long time form without a time zone
    QString shortTime_;
    QString shortDate_;
    // The form dates are written in, chosen as the time's is: the locale's
    // short date where it reads back, else with the year in four digits,
    // else ISO 8601.
    QLocale dateWriteLocale_;
    QString dateWriteFormat_;
    std::string separator_;
};

}  // namespace kalvero
