// Qt's time format strings ("HH:mm:ss", "h:mm:ss AP t", "HH 'h' mm") read
// as formats: fields and literal text, quotes and all, so the program can
// take a zone out of a long form, add seconds to a short one, and find the
// text between hours and minutes.
#pragma once

#include <QString>
#include <vector>

namespace kalvero {

struct TimeFormatPart {
    enum Kind { Literal, Hour, Minute, Second, AmPm, Zone, Other };
    Kind kind;
    QString text;  // a field's letters, or a literal's text without quotes
};

std::vector<TimeFormatPart> SplitTimeFormat(const QString& format);
QString JoinTimeFormat(const std::vector<TimeFormatPart>& parts);

// The format without its time zone and the spaces and punctuation that
// went with it: "h:mm:ss AP, t" becomes "h:mm:ss AP".
QString WithoutZone(const QString& format);

// The format with seconds after the minutes, set off like the minutes from
// the hours; unchanged when it has seconds already.
QString WithSeconds(const QString& format);

// Whether Qt's own reader can be given the format. Qt 6.4 reads past the
// end of its text when a day-half field is followed by a word (Ewe's
// "AP 'ga' h:mm:ss"); such forms are neither written nor read.
bool QtReadsSafely(const QString& format);

// The text between the hours and the minutes, as it is written: ":" for
// "HH:mm", " h " for "HH 'h' mm". ":" when the format has no such text.
QString HourMinuteSeparator(const QString& format);

}  // namespace kalvero
