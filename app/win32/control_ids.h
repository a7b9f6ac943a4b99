// Control identifiers of the Windows window; the end-to-end tests find the
// controls by them.
#pragma once

namespace kalvero::win32 {

enum ControlId : int {
    IdText1 = 101,
    IdStart = 102,
    IdStopp = 103,
    IdChannel = 104,
    IdClock = 105,
    IdCommand1 = 106,
    IdLabel1 = 111,
    IdLabel2 = 112,
    IdLabel3 = 113,
    IdLabel4 = 114,
};

inline constexpr wchar_t WindowClassName[] = L"Kalvero";

}  // namespace kalvero::win32
