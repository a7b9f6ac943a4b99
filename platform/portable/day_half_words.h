// The day halves people write in a language beside what one system's
// locale data holds: the systems disagree (Korean "오전" and "오후" against
// "AM" and "PM", Persian "قبل‌ازظهر" against "ق.ظ."), and a user types
// what the system they know writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

// The texts that mark morning and afternoon in twelve-hour times.
struct DayHalfWords {
    std::u32string am;
    std::u32string pm;
};

// English "AM" and "PM", read everywhere, and the words of `language`
// ("ko") that Qt's locale data or Windows' has and the other has not.
std::vector<DayHalfWords> OtherDayHalves(std::string_view language);

}  // namespace kalvero
