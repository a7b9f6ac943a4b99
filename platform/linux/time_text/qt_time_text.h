// The clock and locale-aware time text on Linux, through Qt's QLocale: the
// user's LC_ALL, LC_TIME and LANG decide, as on any Linux desktop. Qt
// writes the times; the shared reader reads them.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/portable/locale_time_text.h"
#include "schedule/time_value.h"

namespace kalvero {

class QtTimeText : public LocaleTimeText {
public:
    explicit QtTimeText(QLocale locale = QLocale::system());

    // The local date and time, to the second.
    Moment CurrentMoment() const override;
    std::int64_t UtcOffsetAt(Moment moment) const override;
    // Milliseconds on a clock that keeps running while the computer sleeps
    // and that no change of the wall clock moves.
    std::int64_t BootMilliseconds() const override;

    // The locale's short time, with its short date in front for a value
    // that has one.
    std::string ShortTimeText(TimeValue value) const override;

private:
    std::string WriteTime(const WrittenForm& form, int second) const override;
    std::string WriteDate(const WrittenForm& form, std::int64_t day) const override;

    QLocale locale_;
    QString shortTime_;
};

}  // namespace kalvero
