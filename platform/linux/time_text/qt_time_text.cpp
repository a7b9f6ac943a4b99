#include "platform/linux/time_text/qt_time_text.h"

#include <QDateTime>
#include <QTime>
#include <ctime>

#include "platform/linux/time_text/qt_time_format.h"
#include "platform/portable/time_form.h"

namespace kalvero {

namespace {

// Day 0 of OLE Automation dates.
const QDate OleEpoch(1899, 12, 30);

// A date format with its year in four digits.
QString WithFullYear(QString date) {
    if (!date.contains(QStringLiteral("yyyy"))) date.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return date;
}

TimeValue FromTime(const QTime& time) { return FromSeconds(time.msecsSinceStartOfDay() / 1000); }

TimeValue FromDateTime(const QDateTime& dateTime) {
    return static_cast<TimeValue>(OleEpoch.daysTo(dateTime.date())) + FromTime(dateTime.time());
}

// Whether a time written in a form reads back to the same second and holds
// ":" or the locale's separator, which arming looks for.
bool ReadsBack(const QLocale& locale, const QString& format, const QString& separator, int second) {
    if (!QtReadsSafely(format)) return false;
    const QTime time = QTime::fromMSecsSinceStartOfDay(second * 1000);
    const QString text = locale.toString(time, format);
    if (!text.contains(u':') && !text.contains(separator)) return false;
    return locale.toTime(text, format) == time;
}

}  // namespace

QtTimeText::QtTimeText(QLocale locale)
    : locale_(std::move(locale)),
      writeLocale_(locale_),
      longTime_(WithoutZone(WithDayHalfForPeriod(locale_.timeFormat(QLocale::LongFormat)))),
      shortTime_(WithDayHalfForPeriod(locale_.timeFormat(QLocale::ShortFormat))),
      shortDate_(locale_.dateFormat(QLocale::ShortFormat)),
      // The locale's separator is what its short form puts between hours and
      // minutes, as plain text: ":" in most, "." in Finnish, " h " in
      // Canadian French. Long forms may use unit words there ("時"), which
      // would not read as a countdown.
      separator_(HourMinuteSeparator(shortTime_).toStdString()) {
    const QString separator = QString::fromStdString(separator_);
    // The locale's long form; its short form with seconds; hours, minutes
    // and seconds in its digits; and in plain digits, which reads anywhere.
    const std::pair<QLocale, QString> forms[] = {{locale_, longTime_},
                                                 {locale_, WithSeconds(shortTime_)},
                                                 {locale_, QStringLiteral("HH:mm:ss")},
                                                 {QLocale::c(), QStringLiteral("HH:mm:ss")}};
    const std::size_t chosen = FirstFormReadingBack(forms, [&separator](const auto& form, int second) {
        return ReadsBack(form.first, form.second, separator, second);
    });
    // Plain digits in C read back anywhere; they stand last all the same.
    if (chosen < std::size(forms)) {
        writeLocale_ = forms[chosen].first;
        writeFormat_ = forms[chosen].second;
    } else {
        writeLocale_ = QLocale::c();
        writeFormat_ = QStringLiteral("HH:mm:ss");
    }
}

// A day early in a year, one late in it, and the last of a February, each
// with a time, must read back to the same second.
void QtTimeText::ChooseDateForm() const {
    const std::pair<QLocale, QString> dates[] = {
        {locale_, shortDate_}, {locale_, WithFullYear(shortDate_)}, {QLocale::c(), QStringLiteral("yyyy-MM-dd")}};
    for (const auto& date : dates) {
        dateForm_ = date;
        bool every = true;
        for (const QDate day : {QDate(2027, 1, 5), QDate(2026, 12, 16), QDate(2028, 2, 29)}) {
            const TimeValue value = static_cast<TimeValue>(OleEpoch.daysTo(day)) + FromSeconds(22 * 3600 + 15 * 60);
            const auto back = ParseTime(TimeToText(value));
            every = every && back && ToSeconds(*back) == ToSeconds(value);
        }
        if (every) return;
    }
}

TimeValue QtTimeText::CurrentDateTime() { return FromDateTime(QDateTime::currentDateTime()); }

std::int64_t QtTimeText::BootMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What is read ignores direction marks and how spaces are spread: as
// typed, with the day halves' own spaces ("a.\u00a0m."); then with runs of
// spaces made one plain space and the marks gone; then without any spaces.
std::optional<TimeValue> QtTimeText::ParseTime(std::string_view text) const {
    const QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (typed.isEmpty()) return std::nullopt;
    if (auto value = Read(typed, AsTyped)) return value;
    const QString input = Plain(typed);
    if (auto value = Read(input, PlainSpaces)) return value;
    QDateTime iso = QDateTime::fromString(input, Qt::ISODate);
    if (!iso.isValid()) iso = QDateTime::fromString(QString(input).replace(u' ', u'T'), Qt::ISODate);
    if (iso.isValid()) return FromDateTime(iso);
    return Read(Spaceless(input), NoSpaces);
}

// Plain hours and minutes (and seconds) in any locale, what we write, and
// the locale's own short and long forms; then the locale's short date, with
// its year in four digits or as it is, and a time in any of those forms.
const QtTimeText::Readings& QtTimeText::ReadingsFor(Pass pass) const {
    std::optional<Readings>& readings = readings_[pass];
    if (readings) return *readings;
    QString (*const alike)(const QString&) =
        pass == AsTyped ? +[](const QString& format) { return format; } : pass == PlainSpaces ? PlainFormat : SpacelessFormat;
    const std::pair<QLocale, QString> times[] = {{QLocale::c(), QStringLiteral("H:mm")},
                                                 {QLocale::c(), QStringLiteral("H:mm:ss")},
                                                 {writeLocale_, writeFormat_},
                                                 {locale_, shortTime_},
                                                 {locale_, WithSeconds(shortTime_)},
                                                 {locale_, longTime_}};
    readings.emplace();
    for (const auto& [reader, format] : times) {
        if (QtReadsSafely(format)) readings->times.emplace_back(reader, alike(format));
    }
    for (const QString& date : {WithFullYear(shortDate_), shortDate_}) {
        for (const auto& [reader, format] : times) {
            if (QtReadsSafely(format)) {
                readings->dated.emplace_back(alike(date + u' ' + format), date.contains(QStringLiteral("yyyy")));
            }
        }
    }
    return *readings;
}

std::optional<TimeValue> QtTimeText::Read(const QString& input, Pass pass) const {
    const Readings& readings = ReadingsFor(pass);
    for (const auto& [reader, format] : readings.times) {
        const QTime time = reader.toTime(input, format);
        if (time.isValid()) return FromTime(time);
    }
    for (const auto& [format, fullYear] : readings.dated) {
        QDateTime dateTime = locale_.toDateTime(input, format);
        if (!dateTime.isValid()) continue;
        if (!fullYear) {
            // Two-digit years 00 to 29 are this century's, 30 to 99 the
            // last one's, as Windows reads them.
            const int year = dateTime.date().year() % 100;
            dateTime.setDate(dateTime.date().addYears((year < 30 ? 2000 : 1900) + year - dateTime.date().year()));
        }
        return FromDateTime(dateTime);
    }
    return std::nullopt;
}

std::string QtTimeText::TimeToText(TimeValue value) const {
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(SecondOfDay(value) * 1000));
    QString text = writeLocale_.toString(time, writeFormat_);
    const qint64 days = (ToSeconds(value) - SecondOfDay(value)) / SecondsPerDay;
    if (days != 0) {
        if (!dateForm_) ChooseDateForm();
        text = dateForm_->first.toString(OleEpoch.addDays(days), dateForm_->second) + u' ' + text;
    }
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
