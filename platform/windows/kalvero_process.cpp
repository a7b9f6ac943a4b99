#include "platform/windows/kalvero_process.h"

#include <string>

namespace kalvero {

namespace {

std::wstring MarkName(DWORD process) { return L"Local\\Kalvero.Process." + std::to_wstring(process); }

}  // namespace

KalveroProcessMark::KalveroProcessMark() : mark_(CreateMutexW(nullptr, FALSE, MarkName(GetCurrentProcessId()).c_str())) {}

bool IsKalveroProcessWindow(HWND window) {
    DWORD process = 0;
    if (!window || !GetWindowThreadProcessId(window, &process) || !process) return false;
    if (process == GetCurrentProcessId()) return true;
    const KernelHandle mark(OpenMutexW(SYNCHRONIZE, FALSE, MarkName(process).c_str()));
    // A mark another user's (or a higher) Kalvero made may be there but
    // not ours to open.
    return mark || GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace kalvero
