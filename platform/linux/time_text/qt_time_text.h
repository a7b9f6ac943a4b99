// The clock and locale-aware time text on Linux, through Qt's QLocale: the
// user's LC_ALL, LC_TIME and LANG decide, as on any Linux desktop.
#pragma once

#include <QLocale>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // How a text is compared with the forms: as typed, Plain, or Spaceless.
    enum Pass { AsTyped, PlainSpaces, NoSpaces, Passes };
    // The forms a pass reads with, made alike to its text once, the first
    // time the pass is needed: times of day, and dates with a time (with
    // whether the year is written in full).
    struct Readings {
        std::vector<std::pair<QLocale, QString>> times;
        std::vector<std::pair<QString, bool>> dated;
    };
    const Readings& ReadingsFor(Pass pass) const;
    std::optional<TimeValue> Read(const QString& input, Pass pass) const;
    // Chooses the form dates are written in, the first time one is.
    void ChooseDateForm() const;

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
    mutable std::optional<std::pair<QLocale, QString>> dateForm_;
    mutable std::array<std::optional<Readings>, Passes> readings_;
    std::string separator_;
};

}  // namespace kalvero
