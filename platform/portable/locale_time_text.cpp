/*
 * Writes a time, with its date if it has one, in a locale's own form, and reads such text. The
 * constructor lists candidate forms, ChooseForms keeps the first of each list that reader_ reads
 * back as the value written, and TimeToText writes with those.
 */
#include "platform/portable/locale_time_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/portable/time_form.h"
#include "platform/portable/utf8.h"

namespace kalvero {

namespace {

std::u32string CodePoints(std::string_view utf8) {
    const DecodedText decoded = DecodeUtf8(utf8);
    return std::u32string(decoded.codePoints.begin(), decoded.codePoints.end());
}

}  // namespace

LocaleTimeText::LocaleTimeText(const LocaleTimeForms& forms)
    : reader_(forms), separator_(EncodeUtf8(forms.separator)), shortTime_(forms.shortTime) {
    for (const std::u32string& picture : forms.times) timeForms_.push_back({picture, false});
    // The list must not be empty from here on: the next line copies its last entry, and
    // ChooseForms subtracts 1 from its size.
    if (timeForms_.empty()) timeForms_.push_back({U"HH:mm:ss", false});
    // Pictures A and B become A, B and B again, marked plain. Dates get no extra entry; their last
    // one is itself marked.
    timeForms_.push_back({timeForms_.back().picture, true});
    for (const std::u32string& picture : forms.dates) dateForms_.push_back({picture, false});
    if (dateForms_.empty()) dateForms_.push_back({U"yyyy-MM-dd", false});
    dateForms_.back().plain = true;
}

void LocaleTimeText::ChooseForms() {
    const std::size_t time = FirstFormReadingBack(timeForms_, [this](const WrittenForm& form, int second) {
        const std::string text = WriteTime(form, second);
        // A text with neither a colon nor the locale's separator is passed over, even if it would
        // read back.
        if (text.find(':') == std::string::npos && text.find(separator_) == std::string::npos) return false;
        return reader_.TimeOfDay(CodePoints(text)) == second;
    });
    // When no form reads back, the last one, marked plain, is used.
    timeForm_ = std::min(time, timeForms_.size() - 1);
    const std::size_t date = FirstFormReadingBack(
        dateForms_,
        [this](const WrittenForm& form, int day) { return reader_.Day(CodePoints(WriteDate(form, day))) == day; },
        DateFormTrials);
    dateForm_ = std::min(date, dateForms_.size() - 1);
}

// Text that is not UTF-8 is not a time.
std::optional<TimeValue> LocaleTimeText::ParseTime(std::string_view text) const {
    const DecodedText decoded = DecodeUtf8(text);
    if (decoded.invalidAt) return std::nullopt;
    return reader_.Read(std::u32string(decoded.codePoints.begin(), decoded.codePoints.end()));
}

std::string LocaleTimeText::TimeToText(TimeValue value) const {
    std::string text = WriteTime(timeForms_[timeForm_], static_cast<int>(SecondOfDay(value)));
    if (HasDate(value)) text = WriteDate(dateForms_[dateForm_], DayOf(value)) + " " + text;
    return text;
}

}  // namespace kalvero
