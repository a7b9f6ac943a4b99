/*
 * Turns a second of the day into text by a locale's time picture, and such text back into a second
 * of the day. The constructor breaks the picture into literal and field parts once, and Write and
 * Read walk that same list in order. ReadPlainTime works without a picture, from a separator, such
 * as the one HourMinuteSeparator finds, and the day-half texts. A failed read gives nothing rather
 * than 0, since 0 is midnight.
 */
#include "platform/windows/time_picture.h"

#include <cwctype>

#include "platform/windows/picture.h"

namespace kalvero {

namespace {

std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
    return text;
}

// An empty prefix matches nothing: an empty day-half text or separator would otherwise match at
// once without using up a character.
bool StartsWithFolded(std::wstring_view text, std::wstring_view prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
    }
    return true;
}

// Takes a day-half text off the front of `text`: false for morning, true
// for afternoon. The full texts and, as Windows writes "t", their first
// letters.
std::optional<bool> ReadDayHalf(std::wstring_view& text, const DayHalves& halves, int width) {
    for (const bool afternoon : {false, true}) {
        std::wstring_view half = afternoon ? halves.pm : halves.am;
        // With one letter, "PM" is compared as "P" and just that letter is removed, the same cut
        // Write makes.
        if (width == 1 && !half.empty()) half = half.substr(0, 1);
        if (StartsWithFolded(text, half)) {
            text.remove_prefix(half.size());
            return afternoon;
        }
    }
    return std::nullopt;
}

// The modulo makes 12 the zero of each half: 12 in the morning gives 0, 12 in the afternoon 12, 3
// in the afternoon 15. Callers check for 1 to 12 first, as an hour of 15 would count as 3.
int To24Hours(int hour, bool afternoon) { return hour % 12 + (afternoon ? 12 : 0); }

}  // namespace

TimePicture::TimePicture(std::wstring_view picture) {
    for (PicturePart& part : SplitPicture(picture, L"hHmst")) {
        Kind kind = Kind::Literal;
        switch (part.letter) {
            case L'h': kind = Kind::Hour12; break;
            case L'H': kind = Kind::Hour24; break;
            case L'm': kind = Kind::Minute; break;
            case L's': kind = Kind::Second; break;
            case L't': kind = Kind::DayHalf; break;
            default: break;
        }
        parts_.push_back({kind, part.count > 1 ? 2 : 1, std::move(part.text)});
    }
}

std::wstring TimePicture::Write(int second, const DayHalves& halves) const {
    // For 80100 this gives 22, 15 and 0. The hour is not wrapped, so 86400 would be written as
    // hour 24.
    const int hour = second / 3600, minute = second / 60 % 60, sec = second % 60;
    const auto number = [](int value, int width) {
        std::wstring text = std::to_wstring(value);
        return width == 2 && text.size() < 2 ? L"0" + text : text;
    };
    std::wstring text;
    for (const Part& part : parts_) {
        switch (part.kind) {
            case Kind::Literal: text += part.text; break;
            // A 12-hour clock has no hour 0: both 0 and 12 are written as 12, and 13 as 1.
            case Kind::Hour12: text += number(hour % 12 == 0 ? 12 : hour % 12, part.width); break;
            case Kind::Hour24: text += number(hour, part.width); break;
            case Kind::Minute: text += number(minute, part.width); break;
            case Kind::Second: text += number(sec, part.width); break;
            case Kind::DayHalf: {
                const std::wstring& half = hour < 12 ? halves.am : halves.pm;
                text += part.width == 1 ? half.substr(0, 1) : half;
                break;
            }
        }
    }
    return text;
}

std::optional<int> TimePicture::Read(std::wstring_view text, const DayHalves& halves) const {
    // An hour of -1 marks a picture without an hour field, which is refused below; missing minutes
    // or seconds count as 0.
    int hour = -1, minute = 0, second = 0;
    bool twelveHours = false;
    std::optional<bool> afternoon;
    text = Trim(text);
    for (const Part& part : parts_) {
        if (part.kind == Kind::Literal) {
            // Spaces may differ; everything else must be there.
            if (!TakeLiteral(text, part.text)) return std::nullopt;
            continue;
        }
        SkipIgnored(text);
        if (part.kind == Kind::DayHalf) {
            afternoon = ReadDayHalf(text, halves, part.width);
            if (!afternoon && !(halves.am.empty() && halves.pm.empty())) return std::nullopt;
            continue;
        }
        const auto value = TakeNumber(text, 2);
        if (!value) return std::nullopt;
        switch (part.kind) {
            case Kind::Hour12: hour = *value, twelveHours = true; break;
            case Kind::Hour24: hour = *value; break;
            case Kind::Minute: minute = *value; break;
            case Kind::Second: second = *value; break;
            default: break;
        }
    }
    if (!Trim(text).empty() || hour < 0) return std::nullopt;
    // Converted only after the loop, since "tt h:mm:ss" puts the marker before the hour and other
    // pictures put it after.
    if (twelveHours) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = To24Hours(hour, afternoon.value_or(false));
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return hour * 3600 + minute * 60 + second;
}

std::wstring TimePicture::HourMinuteSeparator() const {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].kind != Kind::Hour12 && parts_[i].kind != Kind::Hour24) continue;
        // The minutes must follow the hours with one literal between: "HH.mm" gives ".", while
        // "HHmm" has none and falls back to ":".
        if (i + 2 < parts_.size() && parts_[i + 1].kind == Kind::Literal && parts_[i + 2].kind == Kind::Minute)
            return parts_[i + 1].text;
    }
    return L":";
}

std::optional<int> ReadPlainTime(std::wstring_view text, std::wstring_view separator, const DayHalves& halves) {
    text = Trim(text);
    std::optional<bool> afternoon = ReadDayHalf(text, halves, 2);
    text = Trim(text);
    if (!afternoon) {
        // At the end, as most 12-hour locales write it.
        for (const bool pm : {false, true}) {
            const std::wstring& half = pm ? halves.pm : halves.am;
            // Strictly longer, so that something is left in front of the marker for the numbers.
            // "10:15 PM" becomes "10:15" here and ends as 22 * 3600 + 15 * 60 = 80100.
            if (!half.empty() && text.size() > half.size() &&
                StartsWithFolded(text.substr(text.size() - half.size()), half)) {
                afternoon = pm;
                text = Trim(text.substr(0, text.size() - half.size()));
                break;
            }
        }
    }
    // Spaces around a separator may differ: " h " reads "22 h 15" and
    // "22h15".
    const std::wstring_view joiner = Trim(separator);
    // Places not filled stay 0, so "9" alone reads as 9:00, which is 32400.
    int numbers[3] = {0, 0, 0};
    int count = 0;
    while (true) {
        const auto value = TakeNumber(text, 2);
        // A fourth number is refused before it could be stored past the end of `numbers`.
        if (!value || count == 3) return std::nullopt;
        numbers[count++] = *value;
        text = Trim(text);
        if (text.empty()) break;
        // A separator of spaces alone trims to an empty joiner, which matches nothing, so only ":"
        // joins the numbers then.
        if (StartsWithFolded(text, joiner)) {
            text.remove_prefix(joiner.size());
        } else if (text.front() == L':') {
            text.remove_prefix(1);
        } else {
            return std::nullopt;
        }
        text = Trim(text);
    }
    int hour = numbers[0];
    if (afternoon) {
        // With a marker the hour must be one a 12-hour clock shows, so "15 PM" is refused; without
        // one, 0 to 23 is allowed.
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = To24Hours(hour, *afternoon);
    }
    if (hour > 23 || numbers[1] > 59 || numbers[2] > 59) return std::nullopt;
    return hour * 3600 + numbers[1] * 60 + numbers[2];
}

}  // namespace kalvero
