#include "platform/windows/input_desktop_lock.h"

#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/windows/wide_text.h"

namespace kalvero {

namespace {

struct CloseDesktopHandle {
    void operator()(HDESK desktop) const { CloseDesktop(desktop); }
};
using DesktopHandle = std::unique_ptr<std::remove_pointer_t<HDESK>, CloseDesktopHandle>;

}  // namespace

std::optional<std::string> InputDesktopLock::Locked() {
    const DesktopHandle input(OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS));
    if (!input) return std::string("the screen is locked (the desktop that takes input is not the user's)");
    wchar_t name[64] = {};
    DWORD needed = 0;
    if (!GetUserObjectInformationW(input.get(), UOI_NAME, name, sizeof name, &needed)) return std::nullopt;
    if (CompareStringOrdinal(name, -1, L"Default", -1, TRUE) != CSTR_EQUAL)
        return "the screen is locked (input goes to the desktop " + Narrow(name) + ")";
    return std::nullopt;
}

}  // namespace kalvero
