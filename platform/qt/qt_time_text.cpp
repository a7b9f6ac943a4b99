#include "platform/qt/qt_time_text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTime>


namespace kalvero {

namespace {

// Day 0 of OLE Automation dates.
const QDate OleEpoch(1899, 12, 30);

// Long time formats carry a time zone ("HH:mm:ss t"); a time of day in a box
// has none.
QString WithoutTimeZone(QString format) {
    format.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
    return format.trimmed();
}

// The character(s) between hours and minutes in the locale's short form.
QString SeparatorOf(const QString& format) {
    const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[Hh]")));
    if (hour < 0) return QStringLiteral(":");
    qsizetype i = hour;
    while (i < format.size() && (format[i] == u'H' || format[i] == u'h')) ++i;
    qsizetype end = i;
    while (end < format.size() && format[end] != u'm') ++end;
    const QString separator = format.mid(i, end - i);
    return separator.isEmpty() || end == format.size() ? QStringLiteral(":") : separator;
}

TimeValue FromTime(const QTime& time) { return FromSeconds(time.msecsSinceStartOfDay() / 1000); }

TimeValue FromDateTime(const QDateTime& dateTime) {
    return static_cast<TimeValue>(OleEpoch.daysTo(dateTime.date())) + FromTime(dateTime.time());
}

}  // namespace

QtTimeText::QtTimeText(QLocale locale)
    : locale_(std::move(locale)),
      longTime_(WithoutTimeZone(locale_.timeFormat(QLocale::LongFormat))),
      shortTime_(locale_.timeFormat(QLocale::ShortFormat)),
      separator_(SeparatorOf(shortTime_).toStdString()) {}

TimeValue QtTimeText::CurrentTime() {
    // Whole seconds, cut rather than rounded: a tick at 22:14:59.9 is not yet
    // 22:15:00.
    return FromTime(QTime::currentTime());
}

std::optional<TimeValue> QtTimeText::ParseTime(std::string_view text) const {
    const QString input = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (input.isEmpty()) return std::nullopt;

    for (const QString& format : {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss"), shortTime_, longTime_}) {
        const QTime time = locale_.toTime(input, format);
        if (time.isValid()) return FromTime(time);
    }

    // The locale's short date, with its two-digit year or with four digits.
    const QString shortDate = locale_.dateFormat(QLocale::ShortFormat);
    QString fullYearDate = shortDate;
    if (!fullYearDate.contains(QStringLiteral("yyyy"))) fullYearDate.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    for (const QString& date : {fullYearDate, shortDate}) {
        for (const QString& time : {shortTime_, longTime_, QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
            QDateTime dateTime = locale_.toDateTime(input, date + u' ' + time);
            if (!dateTime.isValid()) continue;
            if (!date.contains(QStringLiteral("yyyy"))) {
                // Two-digit years 00 to 29 are this century's, 30 to 99 the
                // last one's, as Windows reads them.
                const int year = dateTime.date().year() % 100;
                dateTime.setDate(dateTime.date().addYears((year < 30 ? 2000 : 1900) + year - dateTime.date().year()));
            }
            return FromDateTime(dateTime);
        }
    }
    QDateTime iso = QDateTime::fromString(input, Qt::ISODate);
    if (!iso.isValid()) iso = QDateTime::fromString(QString(input).replace(u' ', u'T'), Qt::ISODate);
    if (iso.isValid()) return FromDateTime(iso);
    return std::nullopt;
}

std::string QtTimeText::TimeToText(TimeValue value) const {
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(SecondOfDay(value) * 1000));
    QString text = locale_.toString(time, longTime_);
    const qint64 days = (ToSeconds(value) - SecondOfDay(value)) / SecondsPerDay;
    if (days != 0) {
        text = locale_.toString(OleEpoch.addDays(days), QLocale::ShortFormat) + u' ' + text;
    }
    return text.toStdString();
}

}  // namespace kalvero
