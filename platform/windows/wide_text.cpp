/*
 * Converts text between UTF-8, UTF-16 and code points. The conversions to and from UTF-8 call
 * Windows twice, first without a buffer to learn the size and then to fill a string of that size;
 * the code point functions do the surrogate arithmetic themselves.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

namespace kalvero {

std::wstring Widen(std::string_view utf8) {
    // The Windows call fails on a length of 0, so empty text is answered first.
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

std::u32string CodePoints(std::wstring_view utf16) {
    std::u32string text;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        // Only a high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600. A lone surrogate passes through as it is.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            text += 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(utf16[++i]) - 0xDC00);
        } else {
            text += unit;
        }
    }
    return text;
}

std::wstring FromCodePoints(std::u32string_view text) {
    std::wstring utf16;
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600: its upper bits give D83D, its low ten bits DE00.
            utf16 += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            utf16 += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            utf16 += static_cast<wchar_t>(c);
        }
    }
    return utf16;
}

}  // namespace kalvero
