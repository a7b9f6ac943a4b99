// Whether a window takes typed keys.
#pragma once

#include <windows.h>

namespace kalvero {

// Not the desktop's own windows: the desktop window, the shell's desktop
// (Progman, WorkerW) or the taskbar, which take no keys (a character typed
// there is lost, Enter may open whatever icon is selected); nor no window at
// all, as while the activation moves between windows.
bool TakesKeys(HWND window);

}  // namespace kalvero
