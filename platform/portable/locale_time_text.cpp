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

std::string Utf8(std::u32string_view codePoints) {
    std::string text;
    for (const char32_t c : codePoints) AppendUtf8(text, c);
    return text;
}

}  // namespace

LocaleTimeText::LocaleTimeText(LocaleTimeForms forms)
    : forms_(forms), reader_(std::move(forms)), separator_(Utf8(forms_.separator)) {}

void LocaleTimeText::ChooseForms(std::size_t timeForms, std::size_t dateForms) {
    std::vector<std::size_t> times(timeForms), dates(dateForms);
    for (std::size_t i = 0; i < timeForms; ++i) times[i] = i;
    for (std::size_t i = 0; i < dateForms; ++i) dates[i] = i;
    const std::size_t time = FirstFormReadingBack(times, [this](std::size_t form, int second) {
        const std::string text = WriteTime(form, second);
        if (text.find(':') == std::string::npos && text.find(separator_) == std::string::npos) return false;
        return reader_.TimeOfDay(CodePoints(text)) == second;
    });
    timeForm_ = std::min(time, timeForms - 1);
    const std::size_t date = FirstFormReadingBack(
        dates, [this](std::size_t form, int day) { return reader_.Day(CodePoints(WriteDate(form, day))) == day; },
        DateFormTrials);
    dateForm_ = std::min(date, dateForms - 1);
}

// Text that is not UTF-8 is not a time.
std::optional<TimeValue> LocaleTimeText::ParseTime(std::string_view text) const {
    const DecodedText decoded = DecodeUtf8(text);
    if (decoded.invalidAt) return std::nullopt;
    return reader_.Read(std::u32string(decoded.codePoints.begin(), decoded.codePoints.end()));
}

std::string LocaleTimeText::TimeToText(TimeValue value) const {
    std::string text = WriteTime(timeForm_, static_cast<int>(SecondOfDay(value)));
    if (HasDate(value)) text = WriteDate(dateForm_, DayOf(value)) + " " + text;
    return text;
}

}  // namespace kalvero
