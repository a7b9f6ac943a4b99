#include "platform/windows/win32_keep_awake.h"

#include <string>

namespace kalvero {

namespace {

// How long before a trigger the computer is woken: time enough to resume.
constexpr std::int64_t WakeLeadSeconds = 60;
constexpr std::int64_t FileTimeUnitsPerSecond = 10'000'000;  // 100 ns

}  // namespace

Win32KeepAwake::~Win32KeepAwake() {
    Release();
    if (wakeTimer_) CloseHandle(wakeTimer_);
}

std::optional<std::string> Win32KeepAwake::Hold(std::string_view) {
    // The execution state belongs to the thread; the window's one thread is
    // the one that arms and disarms.
    if (SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) == 0) {
        return "Windows refused to keep the computer awake (error " + std::to_string(GetLastError()) + ")";
    }
    return std::nullopt;
}

void Win32KeepAwake::WakeBefore(std::int64_t seconds) {
    if (!wakeTimer_) wakeTimer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (!wakeTimer_) return;
    if (seconds <= WakeLeadSeconds) {
        // Too close to need a wake-up: the computer is awake now.
        CancelWaitableTimer(wakeTimer_);
        return;
    }
    // An absolute time in UTC, which a sleep does not shift.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER due;
    due.LowPart = now.dwLowDateTime;
    due.HighPart = now.dwHighDateTime;
    due.QuadPart += static_cast<ULONGLONG>(seconds - WakeLeadSeconds) * FileTimeUnitsPerSecond;
    LARGE_INTEGER dueTime;
    dueTime.QuadPart = static_cast<LONGLONG>(due.QuadPart);
    // Nobody waits on the timer: its only work is to resume the computer.
    SetWaitableTimer(wakeTimer_, &dueTime, 0, nullptr, nullptr, TRUE);
}

void Win32KeepAwake::Release() {
    if (wakeTimer_) CancelWaitableTimer(wakeTimer_);
    SetThreadExecutionState(ES_CONTINUOUS);
}

}  // namespace kalvero
