// Reads what a user types into a time box, by the locale's own pictures
// and day-half words: a time of day, or a date and a time. Both programs
// read with it, fed by their toolkits' locale data, so what one reads the
// other reads too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/portable/day_half_words.h"
#include "platform/portable/picture.h"
#include "schedule/time_value.h"

namespace kalvero {

// What a locale gives for reading its times.
struct LocaleTimeForms {
    PictureDialect dialect = PictureDialect::Qt;
    // Time pictures in the order they are tried, their zones taken out.
    std::vector<std::u32string> times;
    // The locale's short time picture, tried after them.
    std::u32string shortTime;
    // Date pictures; ISO 8601 is read besides them.
    std::vector<std::u32string> dates;
    // The locale's day halves; others are read besides them.
    std::vector<DayHalfWords> halves;
    // What the locale writes between hours and minutes.
    std::u32string separator = U":";
    // The locale's language ("hi" for India's Hindi), for the day halves
    // other systems write in it.
    std::string language;
};

class TimeReader {
public:
    explicit TimeReader(LocaleTimeForms forms);

    // A time of day alone, as the second of the day: plain numbers joined
    // by ":", "h" or the locale's separator, with or without a day half
    // before or after them (never a date, though "9.05" looks like one),
    // or the text of any of the locale's time pictures. Letters may differ
    // in case, spaces may differ, digits may be the locale's own.
    std::optional<int> TimeOfDay(std::u32string_view text) const;

    // A date alone, in days since 30 December 1899: by the locale's date
    // pictures or ISO 8601. A year of two digits is 2000 to 2029 or 1930 to
    // 1999, as Windows reads it. Pictures with names of months or days are
    // not read.
    std::optional<int> Day(std::u32string_view text) const;

    // A time of day, or a date followed by a time of day (after a space, or
    // ISO 8601's "T").
    std::optional<TimeValue> Read(std::u32string_view text) const;

private:
    // The two ways TimeOfDay reads a trimmed text.
    std::optional<int> PlainNumbers(std::u32string_view text) const;
    std::optional<int> ByPicture(std::u32string_view text, const std::vector<PicturePart>& parts) const;

    std::vector<std::vector<PicturePart>> times_;
    std::vector<std::vector<PicturePart>> dates_;
    // The locale's own day halves, whose first letters Windows' "t" writes.
    DayHalfWords ownHalves_;
    // Every day half read, longest first, so that no word is taken for the
    // start of another; true for the afternoon's.
    std::vector<std::pair<std::u32string, bool>> dayHalves_;
    std::vector<std::u32string> joiners_;
};

}  // namespace kalvero
