// The one window on Windows: its controls and its timer, in Win32.
// Its window procedure hands every event to the presenter, which decides
// what shows.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "app/win32/gdi_object.h"
#include "app/window_controls.h"
#include "app/window_presenter.h"
#include "schedule/platform_operations.h"

namespace kalvero::win32 {

class MainWindow : private WindowControls {
public:
    explicit MainWindow(PlatformOperations platform) : presenter_(*this, platform) {}
    // Windows holds a pointer to the object for its window procedure.
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates and shows the window; false if Windows refused.
    bool Create(HINSTANCE instance, int show);
    HWND Handle() const { return window_; }
    // What the window shows is the presenter's to decide.
    WindowPresenter& Presenter() { return presenter_; }

private:
    std::string StartText() const override;
    void SetStartText(std::string_view text) override;
    std::string StopText() const override;
    void SetStopText(std::string_view text) override;
    void SetChannelText(std::string_view text) override;
    std::string ChannelText() const override;
    std::string ButtonCaption() const override;
    void SetButtonCaption(std::string_view caption) override;
    void SetTitle(std::string_view title) override;
    void SetClockText(std::string_view text) override;
    void SetToolTip(const ControlLayout& control, std::string_view tip) override;
    void ShowChannelInvalid(bool invalid) override;
    void SetPlaceholder(const ControlLayout& box, std::string_view text) override;
    void WriteNote(std::string_view line) override;
    void RaiseNotice(std::string_view message, Notice kind) override;
    int TextTwips(std::string_view text) const override;
    int BoxMarginTwips() const override;
    void WidenColumns(Widening widening) override;
    void StartTimer(int milliseconds) override;
    void StopTimer() override;
    void KeepForRestart(const std::vector<std::string>& arguments) override;
    DisableAnswer AskDisableWhileRecording(std::string_view question) override;
    void StateChanged() override;
    // A message box owned by the window, brought to the front; its answer.
    int Ask(const std::string& question, UINT style);
    std::string Question() const;
    int AskQuestion(UINT style, int nothingLeft);
    void ShowBalloon(const ControlLayout& box, std::string_view text) override;
    void HideBalloon() override;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void Layout(UINT dpi);
    HWND Control(int id) const { return GetDlgItem(window_, id); }

    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND balloon_ = nullptr;     // why Enable refused the times, at the box
    std::wstring balloonText_;
    bool closeAsked_ = false;  // the question open is the close question
    HWND lastFocus_ = nullptr;  // given back when the window is activated again
    Font font_;
    Brush problemBrush_;
    // Each tool's text, by control id: a tip shows it from here.
    std::map<int, std::wstring> tips_;
    bool channelInvalid_ = false;
    // Whether Windows holds a command line to restart Kalvero with.
    bool restartRegistered_ = false;
    Widening widening_;
    WindowPresenter presenter_;
};

}  // namespace kalvero::win32
