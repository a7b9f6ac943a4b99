#include "platform/windows/ui_languages.h"

#include <windows.h>

#include <cwchar>

#include "platform/windows/wide_text.h"

namespace kalvero {

std::vector<std::string> UserInterfaceLanguages() {
    ULONG count = 0, size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return {};
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) return {};
    // A list of names, each ended by a null, the list by another.
    std::vector<std::string> languages;
    for (const wchar_t* name = names.c_str(); *name; name += std::wcslen(name) + 1) languages.push_back(Narrow(name));
    return languages;
}

}  // namespace kalvero
