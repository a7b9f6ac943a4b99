#include "platform/windows/windows_obstacles.h"

#include <iterator>
#include <memory>
#include <type_traits>

#include "platform/windows/kalvero_process.h"
#include "platform/windows/keyboard_window.h"

namespace kalvero {

namespace {

struct CloseDesktopHandle {
    void operator()(HDESK desktop) const { CloseDesktop(desktop); }
};
using DesktopHandle = std::unique_ptr<std::remove_pointer_t<HDESK>, CloseDesktopHandle>;

bool ScreenLocked() {
    // A desktop that cannot be opened counts as locked, while one that opens but does not tell its
    // name counts as not locked.
    const DesktopHandle input(OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS));
    if (!input) return true;
    wchar_t name[64] = {};
    DWORD needed = 0;
    if (!GetUserObjectInformationW(input.get(), UOI_NAME, name, sizeof name, &needed)) return false;
    return CompareStringOrdinal(name, -1, L"Default", -1, TRUE) != CSTR_EQUAL;
}

}  // namespace

void WindowsObstacles::SetOwnWindow(HWND window) {
    own_ = window;
    ownClass_[0] = L'\0';
    // An empty class name means unknown, and IsKalveroWindow then goes by the window handle alone.
    if (window && !GetClassNameW(window, ownClass_, static_cast<int>(std::size(ownClass_)))) ownClass_[0] = L'\0';
}

bool WindowsObstacles::IsKalveroWindow(HWND window) const {
    // Any window of a Kalvero process: a message box of one started
    // without a console has no owner and a class of its own.
    if (IsKalveroProcessWindow(window)) return true;
    const HWND root = GetAncestor(window, GA_ROOTOWNER);
    if (!root) return false;
    if (root == own_) return true;
    wchar_t name[256] = {};
    return ownClass_[0] && GetClassNameW(root, name, static_cast<int>(std::size(name))) &&
           CompareStringOrdinal(name, -1, ownClass_, -1, FALSE) == CSTR_EQUAL;
}

std::optional<Obstacle> WindowsObstacles::Now() {
    if (ScreenLocked()) return Obstacle::LockedScreen;
    const HWND foreground = GetForegroundWindow();
    if (own_ && foreground && IsKalveroWindow(foreground)) return Obstacle::OwnWindow;
    // No window active, the desktop's own, or one whose thread has no focus
    // yet: keys sent now reach no window (or come as system keys, no
    // characters). So it is for a moment while the activation moves from
    // one window to another; Wine then gives the new window its focus only
    // some milliseconds later.
    if (!TakesKeys(foreground)) return Obstacle::NoWindowHasKeyboard;
    GUITHREADINFO input{};
    input.cbSize = sizeof input;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &input) && !input.hwndFocus)
        return Obstacle::NoWindowHasKeyboard;
    return std::nullopt;
}

}  // namespace kalvero
