/*
 * Turns times into text and back through OLE Automation under one locale, and reads the local
 * clock. The separator is fetched once at construction; parsing and writing ask the system at each
 * call.
 */
#include "platform/win32/ole_time_text.h"

#include <oleauto.h>

#include "platform/win32/wide_text.h"

namespace kalvero {

OleTimeText::OleTimeText(LCID locale) : locale_(locale) {
    wchar_t separator[8] = L":";
    if (GetLocaleInfoW(locale_, LOCALE_STIME, separator, 8) == 0) lstrcpyW(separator, L":");
    separator_ = Narrow(separator);
}

TimeValue OleTimeText::CurrentTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // 14:30:05 gives 14 * 3600 + 30 * 60 + 5 = 52205 seconds; milliseconds are dropped.
    return FromSeconds(now.wHour * 3600 + now.wMinute * 60 + now.wSecond);
}

TimeValue OleTimeText::CurrentDateTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    now.wMilliseconds = 0;
    DATE value = 0;
    SystemTimeToVariantTime(&now, &value);
    return ToWholeSeconds(value);
}

std::int64_t OleTimeText::BootMilliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

std::optional<TimeValue> OleTimeText::ParseTime(std::string_view text) const {
    std::wstring wide = Widen(text);
    DATE value = 0;
    if (FAILED(VarDateFromStr(wide.data(), locale_, 0, &value))) return std::nullopt;
    return value;
}

std::string OleTimeText::TimeToText(TimeValue value) const {
    BSTR text = nullptr;
    if (FAILED(VarBstrFromDate(value, locale_, 0, &text))) return {};
    // The BSTR carries its own length, and the copy must be made before the string is freed.
    std::string result = Narrow(std::wstring_view(text, SysStringLen(text)));
    SysFreeString(text);
    return result;
}

}  // namespace kalvero
