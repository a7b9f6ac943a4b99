/*
 * Reads typed text by cutting recognised pieces off the front of a string view; a reading counts
 * only when nothing but ignored characters is left at the end. The constructor splits the locale's
 * pictures and sorts its words once, and the const readers only consult those lists. Read tries
 * the whole text as a time of day, as plain numbers first and then picture by picture, before it
 * looks for a date in front. Numbers are taken without regard to their range, which SecondOfDay
 * checks for times and the calendar for dates.
 */
#include "platform/portable/time_reader.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/portable/text_fold.h"

namespace kalvero {

namespace {

using Kind = PicturePart::Kind;

void SkipIgnored(std::u32string_view& text) {
    while (!text.empty() && IsIgnored(text.front())) text.remove_prefix(1);
}

std::u32string_view Trimmed(std::u32string_view text) {
    SkipIgnored(text);
    while (!text.empty() && IsIgnored(text.back())) text.remove_suffix(1);
    return text;
}

// Takes `literal` off the front of `text`, letters in either case; what is
// ignored may differ on either side, and so may full stops where
// `stopsToo` (day halves are written "pm", "p.m." and "p. m.").
bool TakeLiteral(std::u32string_view& text, std::u32string_view literal, bool stopsToo = false) {
    const auto passed = [stopsToo](char32_t c) { return IsIgnored(c) || (stopsToo && c == U'.'); };
    bool took = false;
    for (const char32_t c : literal) {
        // What is ignored in the literal need not be in the text, so a literal made only of such
        // characters matches without taking anything.
        if (passed(c)) continue;
        while (!text.empty() && passed(text.front())) text.remove_prefix(1);
        // Characters matched before a mismatch stay taken off: "px" tried against "pm" leaves "x".
        // TakeDayHalf therefore tries each word on a copy.
        if (text.empty() || Folded(text.front()) != Folded(c)) return false;
        text.remove_prefix(1);
        took = true;
    }
    // For the word "pm", the loop ends at the "m" of "p.m."; the last stop goes here, or the
    // caller would find text left over.
    if (stopsToo) {
        while (!text.empty() && passed(text.front())) text.remove_prefix(1);
    }
    // A day half must take at least one real character, so a word of nothing but stops and ignored
    // characters matches no text.
    return took || !stopsToo;
}

// Takes one to `most` digits, of any script, off the front of `text`.
std::optional<int> TakeNumber(std::u32string_view& text, std::size_t most, std::size_t* taken = nullptr) {
    int value = 0;
    std::size_t digits = 0;
    // With `most` at 2, "123" gives 12 and leaves "3" in the text. Callers ask for four digits at
    // most, so the value cannot overflow.
    while (digits < text.size() && digits < most) {
        const auto digit = DigitValue(text[digits]);
        if (!digit) break;
        value = value * 10 + *digit;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    text.remove_prefix(digits);
    if (taken) *taken = digits;
    return value;
}

// Takes a day half off the front of `text`: false for morning, true for
// afternoon. `words` stand longest first.
std::optional<bool> TakeDayHalf(std::u32string_view& text, const std::vector<std::pair<std::u32string, bool>>& words) {
    for (const auto& [word, afternoon] : words) {
        std::u32string_view rest = text;
        if (!word.empty() && TakeLiteral(rest, word, true)) {
            text = rest;
            return afternoon;
        }
    }
    return std::nullopt;
}

// The first letter of the locale's own day halves, as Windows writes "t".
std::optional<bool> TakeDayHalfLetter(std::u32string_view& text, const DayHalfWords& half) {
    for (const bool afternoon : {false, true}) {
        const std::u32string& word = afternoon ? half.pm : half.am;
        std::u32string_view rest = text;
        if (!word.empty() && TakeLiteral(rest, word.substr(0, 1), true)) {
            text = rest;
            return afternoon;
        }
    }
    return std::nullopt;
}

// With a day half or a twelve-hour picture, 12 counts as 0 before the afternoon's 12 is added: 12
// am is hour 0, 12 pm is 12, and 10:15:30 pm is 22 * 3600 + 15 * 60 + 30 = 80130. A twelve-hour
// time without a day half is taken as morning. Hours over 12 are refused there, so "22:15 pm" is
// not read.
std::optional<int> SecondOfDay(int hour, int minute, int second, std::optional<bool> afternoon, bool twelveHours) {
    if (twelveHours || afternoon) {
        if (hour > 12) return std::nullopt;
        hour = hour % 12 + (afternoon.value_or(false) ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return hour * 3600 + minute * 60 + second;
}

// One such part rules out the whole picture. Days and months wider than two letters are names,
// which the number reading in Day cannot take.
bool Unreadable(const std::vector<PicturePart>& parts) {
    return std::any_of(parts.begin(), parts.end(), [](const PicturePart& p) {
        return p.kind == Kind::Unread || p.kind == Kind::Zone ||
               ((p.kind == Kind::Day || p.kind == Kind::Month) && p.Width() > 2);
    });
}

}  // namespace

TimeReader::TimeReader(LocaleTimeForms forms) {
    // Copied before the loop below moves the words out of `forms`.
    if (!forms.halves.empty()) ownHalves_ = forms.halves.front();
    for (DayHalfWords& half : OtherDayHalves(forms.language)) forms.halves.push_back(std::move(half));
    for (DayHalfWords& half : forms.halves) {
        dayHalves_.emplace_back(std::move(half.am), false);
        dayHalves_.emplace_back(std::move(half.pm), true);
    }
    // Stable, so among words of equal length the locale's own, added first, are tried before those
    // of OtherDayHalves.
    std::stable_sort(dayHalves_.begin(), dayHalves_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    if (!forms.shortTime.empty()) forms.times.push_back(forms.shortTime);
    for (const std::u32string& picture : forms.times) {
        auto parts = SplitPicture(picture, forms.dialect);
        if (!Unreadable(parts)) times_.push_back(std::move(parts));
    }
    forms.dates.push_back(U"yyyy-MM-dd");
    for (const std::u32string& picture : forms.dates) {
        auto parts = SplitPicture(picture, forms.dialect);
        if (!Unreadable(parts)) dates_.push_back(std::move(parts));
    }
    // Between hours and minutes: ":" anywhere, "h" as French and Portuguese
    // write it ("21h30"), and the locale's own text.
    joiners_ = {U":", U"h"};
    // A separator of ignored characters alone is left out: it would match without taking anything,
    // and PlainNumbers would read "1015" as 10:15.
    if (!Trimmed(forms.separator).empty()) joiners_.emplace_back(Trimmed(forms.separator));
    std::sort(joiners_.begin(), joiners_.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

std::optional<int> TimeReader::TimeOfDay(std::u32string_view text) const {
    text = Trimmed(text);
    if (text.empty()) return std::nullopt;
    // Both ways get the view by value, so each picture starts again from the whole text. Pictures
    // serve what plain numbers refuse, such as a word the locale writes after the time.
    if (auto second = PlainNumbers(text)) return second;
    for (const auto& parts : times_) {
        if (auto second = ByPicture(text, parts)) return second;
    }
    return std::nullopt;
}

// Up to three numbers joined by the locale's separators, with a day half
// before or after them: "22", "22:15", "10.15.30 PM", "오후 10:15".
std::optional<int> TimeReader::PlainNumbers(std::u32string_view rest) const {
    std::optional<bool> afternoon = TakeDayHalf(rest, dayHalves_);
    // Numbers not typed stay 0, so "22" is 22:00:00.
    int numbers[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        SkipIgnored(rest);
        const auto value = TakeNumber(rest, 2);
        // A joiner must be followed by a number, so "22:" is refused here; a joiner after the
        // third number ends the loop and is refused too.
        if (!value) return std::nullopt;
        numbers[count++] = *value;
        SkipIgnored(rest);
        if (rest.empty()) return SecondOfDay(numbers[0], numbers[1], numbers[2], afternoon, false);
        if (!afternoon) {
            std::u32string_view after = rest;
            // A day half after a number counts only if it ends the text. It is tried on a copy,
            // and `afternoon` is reset otherwise, so the joiners see the text unchanged.
            if ((afternoon = TakeDayHalf(after, dayHalves_)) && Trimmed(after).empty())
                return SecondOfDay(numbers[0], numbers[1], numbers[2], afternoon, false);
            afternoon.reset();
        }
        const bool joined = std::any_of(joiners_.begin(), joiners_.end(),
                                        [&rest](const std::u32string& joiner) { return TakeLiteral(rest, joiner); });
        if (!joined) return std::nullopt;
    }
    return std::nullopt;
}

// One of the locale's own time pictures, part by part.
std::optional<int> TimeReader::ByPicture(std::u32string_view rest, const std::vector<PicturePart>& parts) const {
    // An hour of -1 marks a picture that gave none, which is refused below; minutes and seconds a
    // picture lacks count as 0.
    int hour = -1, minute = 0, second = 0;
    bool twelveHours = false;
    std::optional<bool> afternoon;
    for (const PicturePart& part : parts) {
        bool read = false;
        if (part.kind == Kind::Literal) {
            read = TakeLiteral(rest, part.text);
        } else if (part.kind == Kind::DayHalf) {
            SkipIgnored(rest);
            afternoon = TakeDayHalf(rest, dayHalves_);
            // Whole words go first; otherwise the "p" of "pm" would be taken alone and the "m"
            // left to spoil the next part.
            if (!afternoon && part.Width() == 1) afternoon = TakeDayHalfLetter(rest, ownHalves_);
            read = afternoon.has_value();
        } else {
            SkipIgnored(rest);
            // One or two digits are taken whatever the picture's width, so "9:05" fits both "H:mm"
            // and "HH:mm".
            const auto value = TakeNumber(rest, 2);
            read = value.has_value();
            if (read) {
                switch (part.kind) {
                    case Kind::Hour12: hour = *value, twelveHours = true; break;
                    case Kind::Hour24: hour = *value; break;
                    case Kind::Minute: minute = *value; break;
                    case Kind::Second: second = *value; break;
                    default: read = false; break;
                }
            }
        }
        if (!read) return std::nullopt;
    }
    if (hour < 0 || !Trimmed(rest).empty()) return std::nullopt;
    return SecondOfDay(hour, minute, second, afternoon, twelveHours);
}

std::optional<int> TimeReader::Day(std::u32string_view text) const {
    text = Trimmed(text);
    for (const auto& parts : dates_) {
        std::u32string_view rest = text;
        // All three must be set by the picture; -1 shows which were not.
        int day = -1, month = -1, year = -1;
        bool read = true;
        for (const PicturePart& part : parts) {
            if (part.kind == Kind::Literal) {
                read = TakeLiteral(rest, part.text);
            } else {
                SkipIgnored(rest);
                // The digits typed decide the century, not the picture's width: "29" becomes 2029
                // and "30" 1930, while "0029" stays year 29.
                std::size_t digits = 0;
                const auto value = TakeNumber(rest, part.kind == Kind::Year ? 4 : 2, &digits);
                read = value.has_value();
                if (!read) break;
                switch (part.kind) {
                    case Kind::Day: day = *value; break;
                    case Kind::Month: month = *value; break;
                    // Two-digit years 00 to 29 are this century's, 30 to
                    // 99 the last one's, as Windows reads them.
                    case Kind::Year: year = digits <= 2 ? *value + (*value < 30 ? 2000 : 1900) : *value; break;
                    default: read = false; break;
                }
            }
            // The break in the default case leaves only the switch; this one gives up the picture.
            if (!read) break;
        }
        if (!read || day < 0 || month < 0 || year < 0 || !Trimmed(rest).empty()) continue;
        using namespace std::chrono;
        const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                  std::chrono::day{static_cast<unsigned>(day)}};
        // A date the calendar lacks, such as 31 February, is not the end: the next picture may put
        // day and month the other way round.
        if (!date.ok()) continue;
        return static_cast<int>(DayNumber(date));
    }
    return std::nullopt;
}

std::optional<TimeValue> TimeReader::Read(std::u32string_view text) const {
    text = Trimmed(text);
    if (auto second = TimeOfDay(text)) return FromSeconds(*second);
    // The leftmost split with a time after it and a date before it wins. In "5/3/2024 10:15 PM"
    // that is the first space. Written as `split + 1 < size`, the test also holds for an empty
    // text, where `size - 1` would wrap round.
    for (std::size_t split = 1; split + 1 < text.size(); ++split) {
        if (!IsSpace(text[split]) && text[split] != U'T') continue;
        const auto second = TimeOfDay(text.substr(split + 1));
        if (!second) continue;
        // Widened before multiplying: 45000 days are 3,888,000,000 seconds, more than a 32-bit int
        // holds.
        if (const auto day = Day(text.substr(0, split))) return FromSeconds(std::int64_t{*day} * SecondsPerDay + *second);
    }
    return std::nullopt;
}

}  // namespace kalvero
