// Kalvero.exe started as its own process and driven through window
// messages, as a user's typing and clicks would drive it: for the Windows
// end-to-end tests and the benchmark.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/win32/control_ids.h"

namespace kalvero::win32 {

class Kalvero {
public:
    // Starts the program and waits for its window; Window() is null when
    // it did not come.
    // `arguments` follow the program's name as they stand; `flags` are
    // CreateProcess's (DETACHED_PROCESS: no console, as Windows restarts
    // a program).
    explicit Kalvero(const std::wstring& path, const std::wstring& arguments = L"", DWORD flags = 0) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + path + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                            &startup, &process_))
            return;
        WaitForInputIdle(process_.hProcess, 10000);
        for (int i = 0; i < 200 && !window_; ++i) {
            EnumWindows(
                [](HWND window, LPARAM self) -> BOOL {
                    auto* kalvero = reinterpret_cast<Kalvero*>(self);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(window, &pid);
                    wchar_t name[32] = {};
                    GetClassNameW(window, name, 32);
                    if (pid != kalvero->process_.dwProcessId || std::wstring(name) != WindowClassName) return TRUE;
                    kalvero->window_ = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(this));
            if (!window_) Sleep(50);
        }
    }
    Kalvero(const Kalvero&) = delete;
    Kalvero& operator=(const Kalvero&) = delete;
    ~Kalvero() {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 5000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }

    HWND Window() const { return window_; }
    HANDLE Process() const { return process_.hProcess; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }

    void SetText(int id, const std::wstring& text) const {
        // The system copies WM_SETTEXT's string into the other process, so a local pointer will
        // do. A timeout is not reported to the caller.
        SendMessageTimeoutW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_BLOCK, 5000,
                            nullptr);
    }
    std::wstring Text(HWND control) const {
        // Zeroed, so a message that fails or times out yields an empty string. The 1024 includes
        // the terminator, leaving 1023 characters of text.
        wchar_t text[1024] = {};
        DWORD_PTR length = 0;
        SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000, &length);
        return text;
    }
    std::wstring Text(int id) const { return Text(Control(id)); }
    std::wstring Title() const { return Text(window_); }
    // A control's tooltip text, asked of Kalvero's tooltip window with the
    // text's buffer in Kalvero's own memory, where the tooltip writes it.
    std::wstring ToolTip(int id) const {
        const HWND tip = TooltipWindow(false);
        if (!tip) return L"(no tooltip window)";
        constexpr SIZE_T TextChars = 4096;
        // One block holds the TOOLINFOW and, right behind it, the text buffer of 4096 characters.
        char* remote = static_cast<char*>(VirtualAllocEx(process_.hProcess, nullptr,
                                                         sizeof(TOOLINFOW) + TextChars * sizeof(wchar_t),
                                                         MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (!remote) return L"(no memory in Kalvero)";
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = window_;
        // The tool is looked up by its owner window and id together; the id here is the control's
        // window handle, not its number.
        tool.uId = reinterpret_cast<UINT_PTR>(Control(id));
        // An address in the other process: it is handed to the memory functions below and must not
        // be dereferenced here.
        tool.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof tool);
        std::wstring text(TextChars, L'\0');
        WriteProcessMemory(process_.hProcess, remote, &tool, sizeof tool, nullptr);
        WriteProcessMemory(process_.hProcess, tool.lpszText, text.data(), sizeof(wchar_t), nullptr);
        SendMessageTimeoutW(tip, TTM_GETTEXTW, TextChars, reinterpret_cast<LPARAM>(remote), SMTO_BLOCK, 5000,
                            nullptr);
        ReadProcessMemory(process_.hProcess, tool.lpszText, text.data(), TextChars * sizeof(wchar_t), nullptr);
        VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
        // Cuts at the first null: a tip of 5 characters comes back with length 5, not 4096.
        text.resize(text.find(L'\0') == std::wstring::npos ? TextChars : text.find(L'\0'));
        return text;
    }

    // Kalvero's tooltip window for the controls' tips, or its balloon.
    HWND TooltipWindow(bool balloon) const {
        // Carries the wanted kind into the callback and the window found back out.
        struct Search {
            bool balloon;
            HWND found;
        } search{balloon, nullptr};
        EnumThreadWindows(
            process_.dwThreadId,
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (std::wstring(name) != L"tooltips_class32") return TRUE;
                // The style bit is first made a bool, so that it compares correctly with the
                // wanted kind.
                if (((GetWindowLongW(window, GWL_STYLE) & TTS_BALLOON) != 0) != s->balloon) return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The text of the balloon shown at a box, or empty while none is.
    std::wstring Balloon() const {
        const HWND balloon = TooltipWindow(true);
        if (!balloon || !IsWindowVisible(balloon)) return {};
        return Text(balloon);
    }

    // What an empty box shows in grey, asked with the buffer in Kalvero's
    // memory, where the box writes it.
    std::wstring Placeholder(int id) const {
        constexpr SIZE_T TextChars = 1024;
        void* remote = VirtualAllocEx(process_.hProcess, nullptr, TextChars * sizeof(wchar_t), MEM_COMMIT | MEM_RESERVE,
                                      PAGE_READWRITE);
        if (!remote) return L"(no memory in Kalvero)";
        std::wstring text(TextChars, L'\0');
        WriteProcessMemory(process_.hProcess, remote, text.data(), sizeof(wchar_t), nullptr);
        // The buffer goes in wParam and its size in lParam, the reverse of TTM_GETTEXTW above.
        SendMessageTimeoutW(Control(id), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(remote), TextChars, SMTO_BLOCK,
                            5000, nullptr);
        ReadProcessMemory(process_.hProcess, remote, text.data(), TextChars * sizeof(wchar_t), nullptr);
        VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
        text.resize(text.find(L'\0') == std::wstring::npos ? TextChars : text.find(L'\0'));
        return text;
    }

    void Click() const { SendMessageTimeoutW(Control(IdCommand1), BM_CLICK, 0, 0, SMTO_BLOCK, 5000, nullptr); }

    // Fills the three boxes before the click. Leaving out the channel empties its box, so text
    // from an earlier call does not linger.
    void Arm(const std::wstring& start, const std::wstring& stop, const std::wstring& channel = L"") const {
        SetText(IdStart, start);
        SetText(IdChannel, channel);
        SetText(IdStopp, stop);
        Click();
    }

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

}  // namespace kalvero::win32
