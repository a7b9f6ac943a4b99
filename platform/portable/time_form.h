// The form times are written in: of the forms a platform offers, the first
// that reads back. Enable rewrites the boxes in it, and what it writes must
// arm again, in every locale.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/portable/picture.h"
#include "schedule/time_value.h"

namespace kalvero {

// Left- and right-to-left marks, the Arabic letter mark, and the embedding,
// override and isolate controls: they only set the direction of
// right-to-left text. Some locales write them into dates; nobody types
// them, so what is read passes over them.
constexpr bool IsDirectionMark(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The times of day every form is tried on, in seconds: midnight, a morning
// time with one-digit fields, noon and just after it (where twelve-hour
// forms go wrong), the evening, and the last second of the day.
inline constexpr std::array<int, 6> TimeFormTrials{0, 9 * 3600 + 5 * 60 + 7, 12 * 3600, 13 * 3600 + 1,
                                                   22 * 3600 + 15 * 60, 86399};

// The days every date form is tried on: one early in a year, one late in
// it, and the last of a February.
inline constexpr std::array<int, 3> DateFormTrials{
    static_cast<int>(DayNumber(std::chrono::year{2027} / std::chrono::January / 5)),
    static_cast<int>(DayNumber(std::chrono::year{2026} / std::chrono::December / 16)),
    static_cast<int>(DayNumber(std::chrono::year{2028} / std::chrono::February / 29))};

// The forms times are written in, best first: the locale's long form
// without its zone, its short form with seconds, and plain hours, minutes
// and seconds.
inline std::vector<std::u32string> TimeForms(std::u32string_view longTime, std::u32string_view shortTime,
                                             PictureDialect dialect) {
    return {WithoutZone(longTime, dialect), WithSeconds(shortTime, dialect), U"HH:mm:ss"};
}

// The forms dates are written in, best first: the locale's short date, the
// same with the year in four digits, and ISO 8601.
inline std::vector<std::u32string> DateForms(std::u32string_view shortDate, PictureDialect dialect) {
    return {std::u32string(shortDate), WithFullYear(shortDate, dialect), U"yyyy-MM-dd"};
}

// The index of the first of `forms` for which `readsBack(form, trial)`
// holds on every trial (the times of day by default); forms.size() when
// none does. `readsBack` writes the trial in the form and says whether the
// text reads back to the same value (and, for times, holds a separator
// that arming looks for).
template <typename Forms, typename ReadsBack, typename Trials = decltype(TimeFormTrials)>
std::size_t FirstFormReadingBack(const Forms& forms, ReadsBack readsBack, const Trials& trials = TimeFormTrials) {
    std::size_t index = 0;
    for (const auto& form : forms) {
        bool every = true;
        for (const int second : trials) {
            if (!readsBack(form, second)) {
                every = false;
                break;
            }
        }
        if (every) return index;
        ++index;
    }
    return index;
}

}  // namespace kalvero
