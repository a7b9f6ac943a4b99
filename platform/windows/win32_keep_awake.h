// Keeps Windows awake while armed: the thread's execution state asks for
// the system from arming until disarming, and for the display only from a
// minute before each trigger until its keys are typed; and a waitable
// timer that may resume the computer is aimed a minute before the next
// trigger, for when it sleeps anyway (where the power plan allows wake
// timers).
#pragma once

#include <windows.h>

#include "platform/windows/owned_handle.h"
#include "schedule/keep_awake.h"

namespace kalvero {

class Win32KeepAwake : public KeepAwake {
public:
    Win32KeepAwake() = default;
    ~Win32KeepAwake() override;
    Win32KeepAwake(const Win32KeepAwake&) = delete;
    Win32KeepAwake& operator=(const Win32KeepAwake&) = delete;

    // The window a shutdown's screen names with the reason while armed.
    void SetWindow(HWND window) { window_ = window; }

    std::optional<AwakeProblems> Hold(std::string_view reason) override;
    void WakeBefore(std::int64_t seconds) override;
    void HoldDisplay(bool on) override;
    void Release() override;

private:
    KernelHandle wakeTimer_;
    HWND window_ = nullptr;
};

}  // namespace kalvero
