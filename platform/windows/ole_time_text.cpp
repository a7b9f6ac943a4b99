#include "platform/windows/ole_time_text.h"

#include <chrono>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/portable/time_form.h"
#include "platform/windows/wide_text.h"

namespace kalvero {

namespace {

std::wstring LocaleText(LCID locale, LCTYPE type, const wchar_t* fallback) {
    wchar_t text[128] = {};
    if (GetLocaleInfoW(locale, type, text, 128) == 0) return fallback;
    return text;
}

std::u32string LocalePicture(LCID locale, LCTYPE type, const wchar_t* fallback) {
    return CodePoints(LocaleText(locale, type, fallback));
}

// What the locale gives the reader: its time and date pictures, its day
// halves, and its language.
LocaleTimeForms FormsOf(LCID locale, std::u32string_view separator) {
    LocaleTimeForms forms;
    forms.dialect = PictureDialect::Windows;
    const std::u32string shortTime = LocalePicture(locale, LOCALE_SSHORTTIME, L"HH:mm");
    forms.times = TimeForms(LocalePicture(locale, LOCALE_STIMEFORMAT, L"HH:mm:ss"), shortTime,
                            PictureDialect::Windows);
    forms.times.push_back(shortTime);
    forms.dates = DateForms(LocalePicture(locale, LOCALE_SSHORTDATE, L"yyyy-MM-dd"), PictureDialect::Windows);
    forms.halves.push_back({LocalePicture(locale, LOCALE_S1159, L"AM"), LocalePicture(locale, LOCALE_S2359, L"PM")});
    forms.separator = separator;
    forms.language = Narrow(LocaleText(locale, LOCALE_SISO639LANGNAME, L""));
    return forms;
}

// Day 0 of OLE Automation dates.
constexpr std::chrono::sys_days OleEpoch = std::chrono::year{1899} / std::chrono::December / 30;

// The day and time of day of a value, as Windows' formatting takes them.
SYSTEMTIME SystemTimeOf(std::int64_t day, std::int64_t second) {
    const std::chrono::year_month_day date{OleEpoch + std::chrono::days{day}};
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(static_cast<int>(date.year()));
    time.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
    time.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
    time.wHour = static_cast<WORD>(second / 3600);
    time.wMinute = static_cast<WORD>(second / 60 % 60);
    time.wSecond = static_cast<WORD>(second % 60);
    return time;
}

// Days since day 0 (none for a time of day alone) and the second of the day.
std::int64_t DayOf(TimeValue value) { return (ToSeconds(value) - SecondOfDay(value)) / SecondsPerDay; }

std::wstring WriteTime(LCID locale, const std::wstring& picture, int second) {
    const SYSTEMTIME time = SystemTimeOf(0, second);
    wchar_t text[128] = {};
    if (GetTimeFormatW(locale, 0, &time, picture.c_str(), text, 128) == 0) return {};
    return text;
}

std::wstring WriteDate(LCID locale, const std::wstring& picture, std::int64_t day) {
    const SYSTEMTIME time = SystemTimeOf(day, 0);
    wchar_t text[128] = {};
    if (GetDateFormatW(locale, 0, &time, picture.c_str(), text, 128) == 0) return {};
    return text;
}

}  // namespace

OleTimeText::OleTimeText(LCID locale)
    : locale_(locale),
      // The locale's separator is what its short form puts between hours
      // and minutes: ":" in most, "." in Finnish, " h " in Canadian French.
      separator_(Narrow(FromCodePoints(
          HourMinuteSeparator(LocalePicture(locale, LOCALE_SSHORTTIME, L"HH:mm"), PictureDialect::Windows)))),
      reader_(FormsOf(locale, CodePoints(Widen(separator_)))) {
    // A time written in a form must read back to the same second and hold
    // ":" or the locale's separator, which arming looks for.
    const std::wstring separator = Widen(separator_);
    std::vector<std::pair<LCID, std::wstring>> times;
    for (const std::u32string& form : TimeForms(LocalePicture(locale, LOCALE_STIMEFORMAT, L"HH:mm:ss"),
                                                LocalePicture(locale, LOCALE_SSHORTTIME, L"HH:mm"),
                                                PictureDialect::Windows))
        times.emplace_back(locale_, FromCodePoints(form));
    times.back().first = LOCALE_INVARIANT;
    const std::size_t time = FirstFormReadingBack(times, [&](const auto& form, int second) {
        const std::wstring text = WriteTime(form.first, form.second, second);
        if (text.find(L':') == std::wstring::npos && text.find(separator) == std::wstring::npos) return false;
        return reader_.TimeOfDay(CodePoints(text)) == second;
    });
    std::tie(timeLocale_, timePicture_) = times[std::min(time, times.size() - 1)];

    // Dates are chosen the same way, on the trial days, ISO 8601 last.
    std::vector<std::pair<LCID, std::wstring>> dates;
    for (const std::u32string& form :
         DateForms(LocalePicture(locale, LOCALE_SSHORTDATE, L"yyyy-MM-dd"), PictureDialect::Windows))
        dates.emplace_back(locale_, FromCodePoints(form));
    dates.back().first = LOCALE_INVARIANT;
    const std::size_t date = FirstFormReadingBack(
        dates,
        [&](const auto& form, int day) {
            return reader_.Day(CodePoints(WriteDate(form.first, form.second, day))) == day;
        },
        DateFormTrials);
    std::tie(dateLocale_, datePicture_) = dates[std::min(date, dates.size() - 1)];
}

TimeValue OleTimeText::CurrentTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FromSeconds(now.wHour * 3600 + now.wMinute * 60 + now.wSecond);
}

TimeValue OleTimeText::CurrentDateTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    using namespace std::chrono;
    const sys_days day = year{now.wYear} / static_cast<int>(now.wMonth) / static_cast<int>(now.wDay);
    return static_cast<TimeValue>((day - OleEpoch).count()) + CurrentTime();
}

std::int64_t OleTimeText::BootMilliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

std::optional<TimeValue> OleTimeText::ParseTime(std::string_view text) const {
    return reader_.Read(CodePoints(Widen(text)));
}

std::string OleTimeText::TimeToText(TimeValue value) const {
    std::wstring text = WriteTime(timeLocale_, timePicture_, static_cast<int>(SecondOfDay(value)));
    if (HasDate(value)) text = WriteDate(dateLocale_, datePicture_, DayOf(value)) + L" " + text;
    return Narrow(text);
}

// The locale's short time (GetTimeFormat without seconds) and short date.
std::string OleTimeText::ShortTimeText(TimeValue value) const {
    const SYSTEMTIME time = SystemTimeOf(DayOf(value), SecondOfDay(value));
    wchar_t buffer[128] = {};
    if (GetTimeFormatW(locale_, TIME_NOSECONDS, &time, nullptr, buffer, 128) == 0) return TimeToText(value);
    std::wstring text = buffer;
    // A picture whose seconds end it in words ("HH 'h' mm 'min' ss 's'")
    // leaves a space behind.
    while (!text.empty() && text.back() == L' ') text.pop_back();
    if (HasDate(value)) {
        if (GetDateFormatW(locale_, DATE_SHORTDATE, &time, nullptr, buffer, 128) == 0) return TimeToText(value);
        text = std::wstring(buffer) + L" " + text;
    }
    return Narrow(text);
}

}  // namespace kalvero
