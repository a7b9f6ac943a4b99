#include "platform/linux/time_text/qt_time_text.h"

#include <QDateTime>
#include <QTime>
#include <chrono>
#include <ctime>

#include "platform/linux/clock/boot_clock.h"
#include "platform/linux/time_text/qt_time_format.h"
#include "platform/portable/time_form.h"

namespace kalvero {

namespace {

// This Qt, built for a library without C++20's calendar, has no way of its
// own between QDate and std::chrono's days.
QDate DateOf(std::int64_t day) {
    const std::chrono::year_month_day date{DateOfDay(day)};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

QString LongTime(const QLocale& locale) { return WithDayHalfForPeriod(locale.timeFormat(QLocale::LongFormat)); }
QString ShortTime(const QLocale& locale) { return WithDayHalfForPeriod(locale.timeFormat(QLocale::ShortFormat)); }

// What the locale gives: its time and date forms, its day halves, what its
// short form puts between hours and minutes (":" in most, "." in Finnish,
// " h " in Canadian French; long forms may use unit words there, "時",
// which would not read as a countdown), and its language.
LocaleTimeForms FormsOf(const QLocale& locale) {
    LocaleTimeForms forms;
    forms.dialect = PictureDialect::Qt;
    forms.shortTime = ToCodePoints(ShortTime(locale));
    forms.times = TimeForms(ToCodePoints(LongTime(locale)), forms.shortTime, PictureDialect::Qt);
    forms.dates = DateForms(ToCodePoints(locale.dateFormat(QLocale::ShortFormat)), PictureDialect::Qt);
    forms.halves.push_back({ToCodePoints(locale.amText()), ToCodePoints(locale.pmText())});
    forms.separator = HourMinuteSeparator(forms.shortTime, PictureDialect::Qt);
    forms.language = QLocale::languageToCode(locale.language()).toStdString();
    return forms;
}

}  // namespace

QtTimeText::QtTimeText(QLocale locale)
    : LocaleTimeText(FormsOf(locale)), locale_(std::move(locale)), shortTime_(FromCodePoints(ShortTimePicture())) {
    ChooseForms();
}

std::string QtTimeText::WriteTime(const WrittenForm& form, int second) const {
    const QTime time = QTime::fromMSecsSinceStartOfDay(second * 1000);
    return (form.plain ? QLocale::c() : locale_).toString(time, FromCodePoints(form.picture)).toStdString();
}

std::string QtTimeText::WriteDate(const WrittenForm& form, std::int64_t day) const {
    return (form.plain ? QLocale::c() : locale_).toString(DateOf(day), FromCodePoints(form.picture)).toStdString();
}

// The system's zone is read again at each reading of the clock, once a
// tick: a zone chosen while Kalvero runs (TZ, /etc/localtime) is the rule
// from the next tick on. Reading it costs a look at /etc/localtime, which
// each of the tick's questions to the rule would repeat.
Moment QtTimeText::CurrentMoment() const {
    tzset();
    return Moment{QDateTime::currentSecsSinceEpoch()};
}

std::int64_t QtTimeText::UtcOffsetAt(Moment moment) const {
    const auto seconds = static_cast<std::time_t>(moment.seconds);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    return local.tm_gmtoff;
}

std::int64_t QtTimeText::BootMilliseconds() const { return BootClockMilliseconds(); }

std::string QtTimeText::ShortTimeText(TimeValue value) const {
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(SecondOfDay(value) * 1000));
    QString text = locale_.toString(time, shortTime_);
    const std::int64_t day = DayOf(value);
    if (day != 0) text = locale_.toString(DateOf(day), QLocale::ShortFormat) + u' ' + text;
    return text.toStdString();
}

}  // namespace kalvero
