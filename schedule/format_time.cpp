/*
 * Fills a pattern from left to right with two-digit time fields and a separator, and picks a
 * separator that stays readable between digits.
 */
#include "schedule/format_time.h"

namespace kalvero {

std::string FormatTime(TimeValue value, std::string_view pattern, std::string_view separator) {
    const std::int64_t second = SecondOfDay(value);
    const auto two = [](std::int64_t n) {
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("hh")) {
            // The extra ++i skips the pair's second letter. Second 80130 gives 22 here, then 1335
            // % 60 = 15 minutes and 30 seconds.
            text += two(second / 3600), ++i;
        } else if (rest.starts_with("mm")) {
            text += two(second / 60 % 60), ++i;
        } else if (rest.starts_with("ss")) {
            text += two(second % 60), ++i;
        } else if (pattern[i] == ':') {
            text += separator;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string_view CountdownSeparator(std::string_view separator) {
    if (separator.empty()) return ":";
    for (const char c : separator) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are above 0x7F and fail; c | 0x20 folds capitals
        // onto small letters.
        const bool punctuation = byte > ' ' && byte < 0x7F && !(c >= '0' && c <= '9') &&
                                 !((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        if (!punctuation) return ":";
    }
    // Still a view of the caller's text, which must outlive it.
    return separator;
}

}  // namespace kalvero
