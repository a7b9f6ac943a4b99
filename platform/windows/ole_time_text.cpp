#include "platform/windows/ole_time_text.h"

#include <oleauto.h>

#include <array>
#include <chrono>

#include "platform/portable/time_form.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace kalvero {

namespace {

std::wstring LocaleText(LCID locale, LCTYPE type, const wchar_t* fallback) {
    wchar_t text[128] = {};
    if (GetLocaleInfoW(locale, type, text, 128) == 0) return fallback;
    return text;
}

const TimePicture PlainPicture(L"HH:mm:ss");
// ISO 8601, which Kalvero writes where the locale's own date does not read
// back.
constexpr wchar_t IsoDate[] = L"yyyy-MM-dd";
const DatePicture IsoDatePicture(IsoDate);

std::optional<std::wstring> OleText(DATE value, LCID locale, ULONG flags = 0) {
    BSTR text = nullptr;
    if (FAILED(VarBstrFromDate(value, locale, flags, &text))) return std::nullopt;
    const OwnedBstr owned(text);
    return std::wstring(owned.get(), SysStringLen(owned.get()));
}

}  // namespace

OleTimeText::OleTimeText(LCID locale)
    : locale_(locale),
      localeSeparator_(LocaleText(locale, LOCALE_STIME, L":")),
      halves_{LocaleText(locale, LOCALE_S1159, L"AM"), LocaleText(locale, LOCALE_S2359, L"PM")},
      picture_(LocaleText(locale, LOCALE_STIMEFORMAT, L"HH:mm:ss")),
      datePicture_(LocaleText(locale, LOCALE_SSHORTDATE, L"yyyy-MM-dd")) {
    // Some locales give the separator quoted, as a picture's literal
    // (" 'h' " in Canadian French): the picture knows the text itself.
    if (localeSeparator_.find(L'\'') != std::wstring::npos) localeSeparator_ = picture_.HourMinuteSeparator();
    // A time a writer writes must read back to the same second and hold ":"
    // or the text between hours and minutes, which arming looks for.
    const auto separatorOf = [this](Writer writer) {
        return writer == Writer::Plain ? std::wstring(L":") : picture_.HourMinuteSeparator();
    };
    const std::array<Writer, 3> writers{Writer::Ole, Writer::Picture, Writer::Plain};
    const std::size_t chosen = FirstFormReadingBack(writers, [&](Writer writer, int second) {
        const std::wstring text = WriteTime(writer, second);
        const std::wstring separator = separatorOf(writer);
        const bool armable = text.find(L':') != std::wstring::npos || text.find(separator) != std::wstring::npos;
        return armable && ReadTime(text) == second;
    });
    // Plain hours, minutes and seconds when none reads back.
    writer_ = chosen < writers.size() ? writers[chosen] : Writer::Plain;
    separator_ = Narrow(separatorOf(writer_));

    // Dates with a time must read back too: a day early in a year, one late
    // in it, and the last of a February.
    for (const DATE day : {46392.0, 46372.0, 46812.0}) {
        const TimeValue value = day + FromSeconds(22 * 3600 + 15 * 60);
        const auto back = ParseTime(TimeToText(value));
        if (!back || ToSeconds(*back) != ToSeconds(value)) isoDates_ = true;
    }
}

TimeValue OleTimeText::CurrentTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FromSeconds(now.wHour * 3600 + now.wMinute * 60 + now.wSecond);
}

TimeValue OleTimeText::CurrentDateTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    now.wMilliseconds = 0;
    DATE value = 0;
    if (!SystemTimeToVariantTime(&now, &value)) {
        // Only a date out of the OLE range fails, which a clock never
        // reads; the day is then counted from the calendar.
        using namespace std::chrono;
        const sys_days day = year{now.wYear} / static_cast<int>(now.wMonth) / static_cast<int>(now.wDay);
        const sys_days epoch = year{1899} / December / 30;
        return static_cast<TimeValue>((day - epoch).count()) + CurrentTime();
    }
    return ToWholeSeconds(value);
}

std::int64_t OleTimeText::BootMilliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

std::wstring OleTimeText::WriteTime(Writer writer, int second) const {
    switch (writer) {
        case Writer::Ole:
            if (auto text = OleText(FromSeconds(second), locale_)) return *text;
            return {};
        case Writer::Picture: return picture_.Write(second, halves_);
        case Writer::Plain: return PlainPicture.Write(second, halves_);
    }
    return {};
}

// A time of day alone: plain numbers joined by the separator (never a
// date, though "9.05" looks like one), the locale's own time form, and
// what VarDateFromStr reads as a time without a date.
std::optional<int> OleTimeText::ReadTime(std::wstring_view text) const {
    if (auto second = ReadPlainTime(text, localeSeparator_, halves_)) return second;
    if (auto second = picture_.Read(text, halves_)) return second;
    std::wstring copy(text);
    DATE value = 0;
    if (SUCCEEDED(VarDateFromStr(copy.data(), locale_, 0, &value)) && !HasDate(value)) {
        return static_cast<int>(SecondOfDay(value));
    }
    return std::nullopt;
}

std::optional<TimeValue> OleTimeText::ReadDate(std::wstring_view text) const {
    std::wstring copy(text);
    DATE day = 0;
    if (SUCCEEDED(VarDateFromStr(copy.data(), locale_, VAR_DATEVALUEONLY, &day))) return day;
    if (const auto read = datePicture_.Read(text)) return static_cast<DATE>(*read);
    if (const auto read = IsoDatePicture.Read(text)) return static_cast<DATE>(*read);
    return std::nullopt;
}

// Direction marks are not read: nobody types them, though some locales
// write them.
std::optional<TimeValue> OleTimeText::ParseTime(std::string_view text) const {
    std::wstring wide = WithoutDirectionMarks(Widen(text));
    if (auto second = ReadTime(wide)) return FromSeconds(*second);
    DATE value = 0;
    if (SUCCEEDED(VarDateFromStr(wide.data(), locale_, 0, &value))) return value;
    // A date, then a time VarDateFromStr may not read.
    for (std::size_t space = wide.find(L' '); space != std::wstring::npos; space = wide.find(L' ', space + 1)) {
        const auto second = ReadTime(std::wstring_view(wide).substr(space + 1));
        if (!second) continue;
        if (const auto day = ReadDate(std::wstring_view(wide).substr(0, space))) return *day + FromSeconds(*second);
    }
    return std::nullopt;
}

std::wstring OleTimeText::WriteDate(TimeValue day) const {
    if (!isoDates_) {
        if (auto date = OleText(day, locale_, VAR_DATEVALUEONLY)) return *date;
    }
    SYSTEMTIME time{};
    wchar_t text[16] = {};
    if (!VariantTimeToSystemTime(day, &time) || GetDateFormatW(LOCALE_INVARIANT, 0, &time, IsoDate, text, 16) == 0)
        return {};
    return text;
}

std::string OleTimeText::TimeToText(TimeValue value) const {
    std::wstring text = WriteTime(writer_, static_cast<int>(SecondOfDay(value)));
    if (HasDate(value)) {
        const DATE day = static_cast<DATE>((ToSeconds(value) - SecondOfDay(value)) / SecondsPerDay);
        text = WriteDate(day) + L" " + text;
    }
    return Narrow(text);
}

// The locale's short time (GetTimeFormat without seconds) and short date.
std::string OleTimeText::ShortTimeText(TimeValue value) const {
    SYSTEMTIME time{};
    if (!VariantTimeToSystemTime(value < 0 ? value : ToWholeSeconds(value) + 1e-9, &time)) return TimeToText(value);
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
