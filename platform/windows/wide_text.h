// UTF-8 (the core's text) to UTF-16 (Windows' text) and back.
#pragma once

#include <string>
#include <string_view>

namespace kalvero {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace kalvero
