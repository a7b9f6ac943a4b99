/*
 * Tells keyboard targets from the desktop and taskbar, first by handle, then by window class.
 */
#include "platform/windows/keyboard_window.h"

#include <iterator>

namespace kalvero {

bool TakesKeys(HWND window) {
    if (!window || window == GetDesktopWindow() || window == GetShellWindow()) return false;
    wchar_t name[32] = {};
    // A window whose class cannot be read counts as taking keys.
    if (!GetClassNameW(window, name, static_cast<int>(std::size(name)))) return true;
    for (const wchar_t* desktops : {L"#32769", L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"}) {
        if (CompareStringOrdinal(name, -1, desktops, -1, FALSE) == CSTR_EQUAL) return false;
    }
    return true;
}

}  // namespace kalvero
