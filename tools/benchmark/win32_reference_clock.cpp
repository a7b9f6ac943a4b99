// The benchmark's idle reference under Wine: the least a Windows clock
// window does, waking twice a second and writing the time into a static
// control when the second changed.
#include <windows.h>

#include <cwchar>

namespace {

// The static control and the text it last showed, shared by the window procedure and wWinMain. The
// control is created before the timer is set, so a timer message finds it in place.
HWND text = nullptr;
wchar_t shown[16] = L"";

LRESULT CALLBACK Clock(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER: {
            SYSTEMTIME now;
            GetLocalTime(&now);
            wchar_t time[16];
            swprintf(time, 16, L"%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
            // With two timer messages a second, about every other one finds the text unchanged and
            // skips the write, which would cost a needless redraw.
            if (wcscmp(time, shown) != 0) {
                wcscpy(shown, time);
                SetWindowTextW(text, shown);
            }
            return 0;
        }
        // Closing the window destroys it, and the quit message posted here ends the loop in
        // wWinMain.
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Clock;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"ReferenceClock";
    // Win32 takes a system colour as a class brush when it is given as the colour's index plus
    // one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, L"ReferenceClock", L"Reference clock", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        400, 300, 200, 80, nullptr, nullptr, instance, nullptr);
    text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 10, 160, 20, window, nullptr,
                           instance, nullptr);
    SetTimer(window, 1, 500, nullptr);
    MSG message;
    // GetMessageW gives 0 for the quit message and -1 on an error, so testing for more than 0 ends
    // the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
