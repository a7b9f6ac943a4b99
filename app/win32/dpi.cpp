#include "app/win32/dpi.h"

namespace kalvero::win32 {

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// A function of user32 that this Windows may lack. GetProcAddress gives a
// generic function pointer; going through void(*)() tells the compiler the
// cast to the real type is meant.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

struct PerMonitorDpi {
    GetDpiForWindowFunction getDpiForWindow = nullptr;
    AdjustWindowRectExForDpiFunction adjustWindowRectExForDpi = nullptr;

    PerMonitorDpi() {
        if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            getDpiForWindow = Lookup<GetDpiForWindowFunction>(user32, "GetDpiForWindow");
            adjustWindowRectExForDpi = Lookup<AdjustWindowRectExForDpiFunction>(user32, "AdjustWindowRectExForDpi");
        }
    }
};

const PerMonitorDpi& Functions() {
    static const PerMonitorDpi functions;
    return functions;
}

}  // namespace

UINT DpiOf(HWND window) {
    if (Functions().getDpiForWindow) return Functions().getDpiForWindow(window);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void FrameFor(RECT& client, DWORD style, UINT dpi) {
    if (Functions().adjustWindowRectExForDpi) {
        Functions().adjustWindowRectExForDpi(&client, style, FALSE, 0, dpi);
    } else {
        AdjustWindowRectEx(&client, style, FALSE, 0);
    }
}

}  // namespace kalvero::win32
