#include "platform/windows/win32_keep_awake.h"

#include <string>

#include "platform/windows/wide_text.h"

namespace kalvero {

namespace {

// How long before a trigger the computer is woken: time enough to resume.
constexpr std::int64_t WakeLeadSeconds = 60;
constexpr std::int64_t FileTimeUnitsPerSecond = 10'000'000;  // 100 ns

// A wake timer that fails costs nothing while the computer stays awake, so
// the recording goes on; the debugger's output says why it may not wake.
void Note(const char* what) {
    const std::string line = std::string("Kalvero: ") + what + " (error " + std::to_string(GetLastError()) + ")\n";
    OutputDebugStringA(line.c_str());
}

}  // namespace

Win32KeepAwake::~Win32KeepAwake() { Release(); }

std::optional<AwakeProblems> Win32KeepAwake::Hold(std::string_view reason) {
    // A shutdown or log-out shows the reason beside the window, and the
    // user may go on all the same.
    if (window_) ShutdownBlockReasonCreate(window_, Widen(reason).c_str());
    // The execution state belongs to the thread; the window's one thread is
    // the one that arms and disarms.
    if (SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) == 0) {
        return AwakeProblems{{AwakeProblem::What::WindowsRefused, {}, static_cast<std::int64_t>(GetLastError())}};
    }
    return std::nullopt;
}

void Win32KeepAwake::WakeBefore(std::int64_t seconds) {
    if (!wakeTimer_) wakeTimer_.reset(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    if (!wakeTimer_) {
        Note("the wake timer could not be made");
        return;
    }
    if (seconds <= WakeLeadSeconds) {
        // Too close to need a wake-up: the computer is awake now.
        CancelWaitableTimer(wakeTimer_.get());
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
    if (!SetWaitableTimer(wakeTimer_.get(), &dueTime, 0, nullptr, nullptr, TRUE)) Note("the wake timer could not be set");
}

// The display is asked for only around a trigger: a lock that follows the
// display turning off then cannot come between the user and the keys.
void Win32KeepAwake::HoldDisplay(bool on) {
    SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | (on ? ES_DISPLAY_REQUIRED : 0));
}

void Win32KeepAwake::Release() {
    if (window_) ShutdownBlockReasonDestroy(window_);
    if (wakeTimer_) CancelWaitableTimer(wakeTimer_.get());
    SetThreadExecutionState(ES_CONTINUOUS);
}

}  // namespace kalvero
