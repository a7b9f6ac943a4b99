// The one window on Windows: its controls, the 500 ms timer, and the window
// operations the schedule works through.
#pragma once

#include <windows.h>

#include <string>

#include "app/channel_problems.h"
#include "app/win32/gdi_object.h"
#include "schedule/platform_operations.h"
#include "schedule/schedule.h"
#include "schedule/window_operations.h"

namespace kalvero::win32 {

class MainWindow : public WindowOperations {
public:
    explicit MainWindow(PlatformOperations& platform) : schedule_(*this, platform) {}
    // Windows holds a pointer to the object for its window procedure.
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates and shows the window; false if Windows refused.
    bool Create(HINSTANCE instance, int show);
    HWND Handle() const { return window_; }

    std::string StartText() const override;
    void SetStartText(std::string_view text) override;
    std::string StopText() const override;
    void SetStopText(std::string_view text) override;
    std::string ChannelText() const override;
    std::string ButtonCaption() const override;
    void SetButtonCaption(std::string_view caption) override;
    void SetTitle(std::string_view title) override;
    void SetClockText(std::string_view text) override;
    void ReportFailure(std::string_view message) override;
    void ClearFailure() override;
    void SetSleepNote(std::string_view note, bool refused) override;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void Layout(UINT dpi);
    void AimTimer();
    void ShowChannelProblems();
    void SetToolTip(int id, std::wstring& text);
    HWND Control(int id) const { return GetDlgItem(window_, id); }

    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND lastFocus_ = nullptr;  // given back when the window is activated again
    Font font_;
    Brush problemBrush_;
    std::wstring tooltipText_;  // the channel box's
    std::wstring buttonTip_;
    ChannelProblems channelProblems_;
    Schedule schedule_;
};

}  // namespace kalvero::win32
