// Kalvero on Windows: one window, keys typed through SendInput.
#include <windows.h>

#include <commctrl.h>

#include "app/win32/main_window.h"
#include "platform/win32/ole_time_text.h"
#include "platform/win32/sendinput_key_sender.h"

namespace {

class Win32Platform : public kalvero::PlatformOperations {
public:
    kalvero::TimeValue CurrentTime() override { return kalvero::OleTimeText::CurrentTime(); }
    std::optional<kalvero::TimeValue> ParseTime(std::string_view text) override { return time_.ParseTime(text); }
    std::string TimeToText(kalvero::TimeValue value) override { return time_.TimeToText(value); }
    std::string FormatTime(kalvero::TimeValue value, std::string_view pattern) override {
        return time_.FormatTime(value, pattern);
    }
    std::string TimeSeparator() override { return time_.TimeSeparator(); }
    kalvero::KeySender& Keys() override { return keys_; }

private:
    kalvero::OleTimeText time_;
    kalvero::SendInputKeySender keys_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);

    Win32Platform platform;
    kalvero::win32::MainWindow window(platform);
    if (!window.Create(instance, show)) return 1;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and Shift+Tab move between the controls as in a dialog.
        if (IsDialogMessageW(window.Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
