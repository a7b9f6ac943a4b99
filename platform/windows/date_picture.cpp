#include "platform/windows/date_picture.h"

#include <chrono>
#include <cwctype>

namespace kalvero {

bool IsDirectionMark(wchar_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::wstring WithoutDirectionMarks(std::wstring_view text) {
    std::wstring result;
    for (const wchar_t c : text) {
        if (!IsDirectionMark(c)) result += c;
    }
    return result;
}

namespace {

bool Ignored(wchar_t c) { return std::iswspace(c) || IsDirectionMark(c); }

void SkipIgnored(std::wstring_view& text) {
    while (!text.empty() && Ignored(text.front())) text.remove_prefix(1);
}

}  // namespace

DatePicture::DatePicture(std::wstring_view picture) {
    std::size_t i = 0;
    while (i < picture.size()) {
        const wchar_t c = picture[i];
        if (c == L'\'') {
            std::wstring text;
            ++i;
            while (i < picture.size() && picture[i] != L'\'') text += picture[i++];
            ++i;
            parts_.push_back({Kind::Literal, 0, text});
            continue;
        }
        Kind kind = Kind::Literal;
        switch (c) {
            case L'd': kind = Kind::Day; break;
            case L'M': kind = Kind::Month; break;
            case L'y': kind = Kind::Year; break;
            case L'g': readable_ = false; break;  // an era
            default: break;
        }
        if (kind == Kind::Literal) {
            parts_.push_back({Kind::Literal, 0, std::wstring(1, c)});
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < picture.size() && picture[end] == c) ++end;
        const int width = static_cast<int>(end - i);
        // Names of days and months are not read.
        if ((kind == Kind::Day || kind == Kind::Month) && width > 2) readable_ = false;
        parts_.push_back({kind, width, {}});
        i = end;
    }
}

std::optional<int> DatePicture::Read(std::wstring_view text) const {
    if (!readable_) return std::nullopt;
    int day = -1, month = -1, year = -1;
    for (const Part& part : parts_) {
        if (part.kind == Kind::Literal) {
            for (const wchar_t c : part.text) {
                if (Ignored(c)) continue;
                SkipIgnored(text);
                if (text.empty() || std::towlower(text.front()) != std::towlower(c)) return std::nullopt;
                text.remove_prefix(1);
            }
            continue;
        }
        SkipIgnored(text);
        const std::size_t most = part.kind == Kind::Year ? 4 : 2;
        int value = 0;
        std::size_t digits = 0;
        while (digits < text.size() && digits < most && text[digits] >= L'0' && text[digits] <= L'9') {
            value = value * 10 + (text[digits] - L'0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        text.remove_prefix(digits);
        switch (part.kind) {
            case Kind::Day: day = value; break;
            case Kind::Month: month = value; break;
            case Kind::Year: year = digits <= 2 ? value + (value < 30 ? 2000 : 1900) : value; break;
            default: break;
        }
    }
    SkipIgnored(text);
    if (!text.empty() || day < 0 || month < 0 || year < 0) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    return static_cast<int>((sys_days(date) - sys_days(std::chrono::year{1899} / December / 30)).count());
}

}  // namespace kalvero
