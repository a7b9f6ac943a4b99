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

// The format with CLDR's period of the day ("B": "in the evening"), which
// Qt 6.4 does not know and would print as a letter, given as the day half
// ("AP"), the nearest field Qt writes and reads: Taiwan's "Bh:mm" becomes
// "APh:mm", which writes "下午10:15".
QString WithDayHalfForPeriod(const QString& format);

// What is compared when a text is read: the text without the marks that set
// the direction of right-to-left text (which nobody types, and which some
// locales' forms hold), every run of spaces one plain space, trimmed.
QString Plain(const QString& text);
// The same without any spaces at all, so that "16. 12. 2026" and
// "16.12.2026", or "22h15" and "22 h 15", compare alike.
QString Spaceless(const QString& text);
// A format's literal text made Plain or Spaceless, so it reads what those
// make of a text.
QString PlainFormat(const QString& format);
QString SpacelessFormat(const QString& format);

// Whether Qt's own reader can be given the format. Qt 6.4 reads past the
// end of its text when a day-half field is followed by a word (Ewe's
// "AP 'ga' h:mm:ss"); such forms are neither written nor read.
bool QtReadsSafely(const QString& format);

// The text between the hours and the minutes, as it is written: ":" for
// "HH:mm", " h " for "HH 'h' mm". ":" when the format has no such text.
QString HourMinuteSeparator(const QString& format);

}  // namespace kalvero
