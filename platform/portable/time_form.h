// The form times are written in: of the forms a platform offers, the first
// that reads back. Enable rewrites the boxes in it, and what it writes must
// arm again, in every locale.
#pragma once

#include <array>
#include <cstddef>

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

// The index of the first of `forms` for which `readsBack(form, second)`
// holds on every trial time; forms.size() when none does. `readsBack`
// writes the time in the form and says whether the text reads back to the
// same second and holds a separator that arming looks for.
template <typename Forms, typename ReadsBack>
std::size_t FirstFormReadingBack(const Forms& forms, ReadsBack readsBack) {
    std::size_t index = 0;
    for (const auto& form : forms) {
        bool every = true;
        for (const int second : TimeFormTrials) {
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
