// A locale's date or time picture ("HH:mm:ss", "h:mm:ss AP t",
// "HH 'h' mm 'min' ss 's'", "yyyy. MM. dd.") read as a format: fields and
// literal text, quotes and all. Qt's formats and Windows' pictures share
// the syntax and differ in a few letters, named by the dialect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

enum class PictureDialect {
    // Qt's: "AP" or "ap" is the day half, "t" the time zone, and "h" counts
    // twelve hours only beside a day half. "B", CLDR's period of the day,
    // which Qt 6.4 does not know, stands for the day half.
    Qt,
    // Windows': "t" or "tt" is the day half, "h" always counts twelve
    // hours, "g" is an era.
    Windows,
};

struct PicturePart {
    enum Kind { Literal, Hour12, Hour24, Minute, Second, DayHalf, Zone, Day, Month, Year, Unread };
    Kind kind;
    // A field's letters as written ("HH", "AP"), or a literal's text
    // without its quotes.
    std::u32string text;

    int Width() const { return static_cast<int>(text.size()); }
};

// The parts of a picture. Quoted text is literal, and '' is a quote mark;
// so is any character that is not a field letter. Literal text that
// follows literal text is joined to it.
std::vector<PicturePart> SplitPicture(std::u32string_view picture, PictureDialect dialect);
// The picture again, with letters (and quotes) in literal text quoted.
std::u32string JoinPicture(const std::vector<PicturePart>& parts);

// The picture without its time zone and the spaces and punctuation that
// went with it: "h:mm:ss AP, t" becomes "h:mm:ss AP".
std::u32string WithoutZone(std::u32string_view picture, PictureDialect dialect);
// The picture with seconds after the minutes, set off like the minutes
// from the hours; unchanged when it has seconds already.
std::u32string WithSeconds(std::u32string_view picture, PictureDialect dialect);
// A date picture with its year in four digits.
std::u32string WithFullYear(std::u32string_view picture, PictureDialect dialect);

// The text between the hours and the minutes, as it is written: ":" for
// "HH:mm", " h " for "HH 'h' mm"; ":" when the picture has no such text.
std::u32string HourMinuteSeparator(std::u32string_view picture, PictureDialect dialect);

}  // namespace kalvero
