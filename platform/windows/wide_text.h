// UTF-8 (the core's text) to UTF-16 (Windows' text) and back, and UTF-16
// to the code points the shared time reader reads.
#pragma once

#include <string>
#include <string_view>

namespace kalvero {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
std::u32string CodePoints(std::wstring_view utf16);
std::wstring FromCodePoints(std::u32string_view text);

}  // namespace kalvero
