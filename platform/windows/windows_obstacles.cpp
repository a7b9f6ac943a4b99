#include "platform/windows/windows_obstacles.h"

#include <memory>
#include <type_traits>

namespace kalvero {

namespace {

struct CloseDesktopHandle {
    void operator()(HDESK desktop) const { CloseDesktop(desktop); }
};
using DesktopHandle = std::unique_ptr<std::remove_pointer_t<HDESK>, CloseDesktopHandle>;

bool ScreenLocked() {
    const DesktopHandle input(OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS));
    if (!input) return true;
    wchar_t name[64] = {};
    DWORD needed = 0;
    if (!GetUserObjectInformationW(input.get(), UOI_NAME, name, sizeof name, &needed)) return false;
    return CompareStringOrdinal(name, -1, L"Default", -1, TRUE) != CSTR_EQUAL;
}

}  // namespace

std::optional<Obstacle> WindowsObstacles::Now() {
    if (ScreenLocked()) return Obstacle::LockedScreen;
    const HWND foreground = GetForegroundWindow();
    if (own_ && foreground && GetAncestor(foreground, GA_ROOTOWNER) == own_) return Obstacle::OwnWindow;
    return std::nullopt;
}

}  // namespace kalvero
