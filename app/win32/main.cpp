// Kalvero on Windows: one window, keys typed through SendInput.
#include <windows.h>

#include <commctrl.h>

#include "app/win32/main_window.h"
#include "platform/portable/time_text_platform.h"
#include "platform/windows/input_desktop_lock.h"
#include "platform/windows/ole_time_text.h"
#include "platform/windows/sendinput_key_sender.h"
#include "platform/windows/win32_keep_awake.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);

    kalvero::SendInputKeySender keys;
    kalvero::Win32KeepAwake awake;
    kalvero::InputDesktopLock lock;
    kalvero::TimeTextPlatform<kalvero::OleTimeText> platform(kalvero::OleTimeText(), keys, awake, lock);
    kalvero::win32::MainWindow window(platform);
    if (!window.Create(instance, show)) return 1;
    awake.SetWindow(window.Handle());
    keys.SetOwnWindow(window.Handle());

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Esc closes nothing: a multi-line box in a dialog would close the
        // window for it.
        if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) && message.wParam == VK_ESCAPE &&
            IsChild(window.Handle(), message.hwnd))
            continue;
        // Tab and Shift+Tab move between the controls as in a dialog.
        if (IsDialogMessageW(window.Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
