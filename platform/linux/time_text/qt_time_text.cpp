#include "platform/linux/time_text/qt_time_text.h"

#include <QDateTime>
#include <QTime>
#include <ctime>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/linux/time_text/qt_time_format.h"
#include "platform/portable/time_form.h"

namespace kalvero {

namespace {

// Day 0 of OLE Automation dates.
const QDate OleEpoch(1899, 12, 30);

TimeValue FromDateTime(const QDateTime& dateTime) {
    return static_cast<TimeValue>(OleEpoch.daysTo(dateTime.date())) +
           FromSeconds(dateTime.time().msecsSinceStartOfDay() / 1000);
}

QString LongTime(const QLocale& locale) { return WithDayHalfForPeriod(locale.timeFormat(QLocale::LongFormat)); }
QString ShortTime(const QLocale& locale) { return WithDayHalfForPeriod(locale.timeFormat(QLocale::ShortFormat)); }

// What the locale gives the reader: its time and date forms, its day
// halves, and its language.
LocaleTimeForms FormsOf(const QLocale& locale, const QString& separator) {
    LocaleTimeForms forms;
    forms.dialect = PictureDialect::Qt;
    const std::u32string shortTime = ToCodePoints(ShortTime(locale));
    forms.times = TimeForms(ToCodePoints(LongTime(locale)), shortTime, PictureDialect::Qt);
    forms.times.push_back(shortTime);
    forms.dates = DateForms(ToCodePoints(locale.dateFormat(QLocale::ShortFormat)), PictureDialect::Qt);
    forms.halves.push_back({ToCodePoints(locale.amText()), ToCodePoints(locale.pmText())});
    forms.separator = ToCodePoints(separator);
    forms.language = QLocale::languageToCode(locale.language()).toStdString();
    return forms;
}

}  // namespace

QtTimeText::QtTimeText(QLocale locale)
    : locale_(std::move(locale)),
      shortTime_(ShortTime(locale_)),
      // The locale's separator is what its short form puts between hours and
      // minutes, as plain text: ":" in most, "." in Finnish, " h " in
      // Canadian French. Long forms may use unit words there ("時"), which
      // would not read as a countdown.
      separator_(FromCodePoints(HourMinuteSeparator(ToCodePoints(shortTime_), PictureDialect::Qt)).toStdString()),
      reader_(FormsOf(locale_, QString::fromStdString(separator_))) {
    const QString separator = QString::fromStdString(separator_);
    // A time written in a form must read back to the same second and hold
    // ":" or the locale's separator, which arming looks for. The forms are
    // written in the locale's digits, then plain hours, minutes and seconds
    // in C, which read anywhere.
    std::vector<std::pair<QLocale, QString>> times;
    for (const std::u32string& form : TimeForms(ToCodePoints(LongTime(locale_)), ToCodePoints(shortTime_),
                                                PictureDialect::Qt))
        times.emplace_back(locale_, FromCodePoints(form));
    times.emplace_back(QLocale::c(), QStringLiteral("HH:mm:ss"));
    const std::size_t time = FirstFormReadingBack(times, [&](const auto& form, int second) {
        const QString text = form.first.toString(QTime::fromMSecsSinceStartOfDay(second * 1000), form.second);
        if (!text.contains(u':') && !text.contains(separator)) return false;
        return reader_.TimeOfDay(ToCodePoints(text)) == second;
    });
    std::tie(timeLocale_, timeForm_) = times[std::min(time, times.size() - 1)];

    // Dates are chosen the same way, on the trial days, ISO 8601 in C last.
    std::vector<std::pair<QLocale, QString>> dates;
    for (const std::u32string& form : DateForms(ToCodePoints(locale_.dateFormat(QLocale::ShortFormat)),
                                                PictureDialect::Qt))
        dates.emplace_back(locale_, FromCodePoints(form));
    dates.back().first = QLocale::c();
    const std::size_t date = FirstFormReadingBack(
        dates,
        [&](const auto& form, int day) {
            return reader_.Day(ToCodePoints(form.first.toString(OleEpoch.addDays(day), form.second))) == day;
        },
        DateFormTrials);
    std::tie(dateLocale_, dateForm_) = dates[std::min(date, dates.size() - 1)];
}

TimeValue QtTimeText::CurrentDateTime() { return FromDateTime(QDateTime::currentDateTime()); }

std::int64_t QtTimeText::BootMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::optional<TimeValue> QtTimeText::ParseTime(std::string_view text) const {
    return reader_.Read(ToCodePoints(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

std::string QtTimeText::TimeToText(TimeValue value) const {
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(SecondOfDay(value) * 1000));
    QString text = timeLocale_.toString(time, timeForm_);
    const qint64 days = (ToSeconds(value) - SecondOfDay(value)) / SecondsPerDay;
    if (days != 0) text = dateLocale_.toString(OleEpoch.addDays(days), dateForm_) + u' ' + text;
    return text.toStdString();
}

std::string QtTimeText::ShortTimeText(TimeValue value) const {
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(SecondOfDay(value) * 1000));
    QString text = locale_.toString(time, shortTime_);
    const qint64 days = (ToSeconds(value) - SecondOfDay(value)) / SecondsPerDay;
    if (days != 0) text = locale_.toString(OleEpoch.addDays(days), QLocale::ShortFormat) + u' ' + text;
    return text.toStdString();
}

}  // namespace kalvero
