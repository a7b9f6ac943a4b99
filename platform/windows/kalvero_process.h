// Which processes are Kalvero's, whatever windows they show: every Kalvero
// process holds a mutex named after its id from its first moment, before
// any window or message box (a Kalvero started from a shortcut shows its
// help or a mistake in a box that has no owner), and lets go of it only by
// ending.
#pragma once

#include <windows.h>

#include "platform/windows/owned_handle.h"

namespace kalvero {

class KalveroProcessMark {
public:
    KalveroProcessMark();

private:
    KernelHandle mark_;
};

// Whether the process that shows `window` is a Kalvero (this one too).
bool IsKalveroProcessWindow(HWND window);

}  // namespace kalvero
