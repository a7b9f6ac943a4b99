/*
 * Reads a date by walking the parts of a short date picture along the text, taking a literal or a
 * number for each. The constructor splits the picture once; if it finds a field it cannot read,
 * Read refuses every text.
 */
#include "platform/windows/date_picture.h"

#include <chrono>

namespace kalvero {

DatePicture::DatePicture(std::wstring_view picture) : parts_(SplitPicture(picture, L"dMyg")) {
    for (const PicturePart& part : parts_) {
        // Eras, and names of days and months, are not read.
        if (part.letter == L'g' || ((part.letter == L'd' || part.letter == L'M') && part.count > 2)) readable_ = false;
    }
}

std::optional<int> DatePicture::Read(std::wstring_view text) const {
    if (!readable_) return std::nullopt;
    int day = -1, month = -1, year = -1;
    for (const PicturePart& part : parts_) {
        if (part.letter == 0) {
            if (!TakeLiteral(text, part.text)) return std::nullopt;
            continue;
        }
        SkipIgnored(text);
        const std::size_t before = text.size();
        const auto value = TakeNumber(text, part.letter == L'y' ? 4 : 2);
        if (!value) return std::nullopt;
        switch (part.letter) {
            case L'd': day = *value; break;
            case L'M': month = *value; break;
            // The shrinkage of the text counts the digits taken: "26" becomes 2026 and "85" 1985,
            // while "2026" stays as it is.
            case L'y': year = before - text.size() <= 2 ? *value + (*value < 30 ? 2000 : 1900) : *value; break;
            default: break;
        }
    }
    SkipIgnored(text);
    if (!text.empty() || day < 0 || month < 0 || year < 0) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // Numbers that fit the picture may still name no day, such as 31 April.
    if (!date.ok()) return std::nullopt;
    // 1 January 1900 gives 2.
    return static_cast<int>((sys_days(date) - sys_days(std::chrono::year{1899} / December / 30)).count());
}

}  // namespace kalvero
