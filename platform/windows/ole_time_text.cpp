#include "platform/windows/ole_time_text.h"

#include <chrono>

#include "platform/portable/time_form.h"
#include "platform/windows/wide_text.h"

namespace kalvero {

namespace {

std::u32string LocalePicture(LCID locale, LCTYPE type, const wchar_t* fallback) {
    wchar_t text[128] = {};
    // The call also returns 0 when the text does not fit the buffer, so an overlong picture is
    // replaced by the fallback, not cut off.
    if (GetLocaleInfoW(locale, type, text, 128) == 0) return CodePoints(fallback);
    return CodePoints(text);
}

// What the locale gives: its time and date pictures, its day halves, what
// its short form puts between hours and minutes (":" in most, "." in
// Finnish, " h " in Canadian French), and its language.
LocaleTimeForms FormsOf(LCID locale) {
    LocaleTimeForms forms;
    forms.dialect = PictureDialect::Windows;
    forms.shortTime = LocalePicture(locale, LOCALE_SSHORTTIME, L"HH:mm");
    forms.times = TimeForms(LocalePicture(locale, LOCALE_STIMEFORMAT, L"HH:mm:ss"), forms.shortTime,
                            PictureDialect::Windows);
    forms.dates = DateForms(LocalePicture(locale, LOCALE_SSHORTDATE, L"yyyy-MM-dd"), PictureDialect::Windows);
    forms.halves.push_back({LocalePicture(locale, LOCALE_S1159, L"AM"), LocalePicture(locale, LOCALE_S2359, L"PM")});
    // Taken from the short time picture, so forms.shortTime must be set before this.
    forms.separator = HourMinuteSeparator(forms.shortTime, PictureDialect::Windows);
    forms.language = Narrow(FromCodePoints(LocalePicture(locale, LOCALE_SISO639LANGNAME, L"")));
    return forms;
}

// The day and time of day of a value, as Windows' formatting takes them.
SYSTEMTIME SystemTimeOf(std::int64_t day, std::int64_t second) {
    // The day of the week stays 0 in the result; GetDateFormatW works it out from the date.
    const std::chrono::year_month_day date{DateOfDay(day)};
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(static_cast<int>(date.year()));
    time.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
    time.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
    time.wHour = static_cast<WORD>(second / 3600);
    // Second 52205 gives hour 14, then 870 whole minutes % 60 = 30, and 5 seconds over.
    time.wMinute = static_cast<WORD>(second / 60 % 60);
    time.wSecond = static_cast<WORD>(second % 60);
    return time;
}

}  // namespace

// ChooseForms waits for the constructor's body: only there is locale_ set and do virtual calls
// reach this class's WriteTime and WriteDate.
OleTimeText::OleTimeText(LCID locale) : LocaleTimeText(FormsOf(locale)), locale_(locale) { ChooseForms(); }

std::string OleTimeText::WriteTime(const WrittenForm& form, int second) const {
    // GetTimeFormatW writes only the time of day, so day 0 merely fills the date fields.
    const SYSTEMTIME time = SystemTimeOf(0, second);
    wchar_t text[128] = {};
    // A plain form goes through the invariant locale, so its text does not change with the user's
    // locale.
    if (GetTimeFormatW(form.plain ? LOCALE_INVARIANT : locale_, 0, &time, FromCodePoints(form.picture).c_str(), text,
                       128) == 0)
        return {};
    return Narrow(text);
}

std::string OleTimeText::WriteDate(const WrittenForm& form, std::int64_t day) const {
    const SYSTEMTIME time = SystemTimeOf(day, 0);
    wchar_t text[128] = {};
    if (GetDateFormatW(form.plain ? LOCALE_INVARIANT : locale_, 0, &time, FromCodePoints(form.picture).c_str(), text,
                       128) == 0)
        return {};
    return Narrow(text);
}

TimeValue OleTimeText::CurrentTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FromSeconds(now.wHour * 3600 + now.wMinute * 60 + now.wSecond);
}

namespace {

// A FILETIME counts 100 ns from 1601; Unix time, seconds from 1970.
constexpr std::int64_t FileTimeTicksPerSecond = 10000000;
constexpr std::int64_t UnixEpochInFileTimeSeconds = 11644473600;

std::int64_t SecondsOf(const FILETIME& time) {
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return ticks / FileTimeTicksPerSecond - UnixEpochInFileTimeSeconds;
}

FILETIME FileTimeOf(std::int64_t unixSeconds) {
    const auto ticks = static_cast<std::uint64_t>((unixSeconds + UnixEpochInFileTimeSeconds) * FileTimeTicksPerSecond);
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

Moment OleTimeText::CurrentMoment() const {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Moment{SecondsOf(now)};
}

// The zone's rule for that moment's year, daylight saving included, as the
// clock in the taskbar applies it.
std::int64_t OleTimeText::UtcOffsetAt(Moment moment) const {
    const FILETIME utcFile = FileTimeOf(moment.seconds);
    SYSTEMTIME utc, local;
    FILETIME localFile;
    if (!FileTimeToSystemTime(&utcFile, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
        !SystemTimeToFileTime(&local, &localFile))
        return 0;
    return SecondsOf(localFile) - moment.seconds;
}

std::int64_t OleTimeText::BootMilliseconds() const { return static_cast<std::int64_t>(GetTickCount64()); }

std::string OleTimeText::ShortTimeText(TimeValue value) const {
    const SYSTEMTIME time = SystemTimeOf(DayOf(value), SecondOfDay(value));
    wchar_t buffer[128] = {};
    // With no picture passed, Windows takes the locale's own time format and leaves the seconds
    // out of it.
    if (GetTimeFormatW(locale_, TIME_NOSECONDS, &time, nullptr, buffer, 128) == 0) return TimeToText(value);
    std::wstring text = buffer;
    // A picture whose seconds end it in words ("HH 'h' mm 'min' ss 's'")
    // leaves a space behind.
    while (!text.empty() && text.back() == L' ') text.pop_back();
    if (HasDate(value)) {
        // The time is already copied into text, so the buffer can be used again. If the date
        // fails, the whole value goes to TimeToText, so that the date is not lost.
        if (GetDateFormatW(locale_, DATE_SHORTDATE, &time, nullptr, buffer, 128) == 0) return TimeToText(value);
        text = std::wstring(buffer) + L" " + text;
    }
    return Narrow(text);
}

}  // namespace kalvero
