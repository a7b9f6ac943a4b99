// The window's DPI on every Windows it runs on. Windows 10 version 1607 and
// later scale each monitor apart (GetDpiForWindow, AdjustWindowRectExForDpi);
// those functions are looked up when the program starts, so it still starts
// on older Windows, which scale the whole desktop by the system DPI.
#pragma once

#include <windows.h>

namespace kalvero::win32 {

// The DPI the window is shown at.
UINT DpiOf(HWND window);

// The outer size of a window whose client area is `client`, at `dpi`.
void FrameFor(RECT& client, DWORD style, UINT dpi);

}  // namespace kalvero::win32
