// Kalvero on Windows: one window, keys typed through SendInput.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/win32/main_window.h"
#include "app/words.h"
#include "platform/portable/key_queue.h"
#include "platform/windows/windows_obstacles.h"
#include "platform/windows/ole_time_text.h"
#include "platform/windows/sendinput_key_sender.h"
#include "platform/windows/kalvero_process.h"
#include "platform/windows/running_instances.h"
#include "platform/windows/typing_mutex.h"
#include "platform/portable/evening_board.h"
#include "platform/windows/ui_languages.h"
#include "platform/windows/win32_keep_awake.h"
#include "platform/windows/wide_text.h"

namespace {

// Writes to where the starting program reads: its console, a pipe or a
// file; without any (started from a shortcut), `orShow` shows it in a box.
void Say(const std::string& text, bool error, bool orShow) {
    HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    const bool given = out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN;
    if (!given && (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED)) {
        out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    } else if (!given) {
        if (orShow) {
            MessageBoxW(nullptr, kalvero::Widen(text).c_str(), L"Kalvero",
                        (error ? MB_ICONERROR : MB_OK) | MB_SETFOREGROUND | MB_TOPMOST);
        }
        return;
    }
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(out, &mode)) {
        const std::wstring wide = kalvero::Widen(text);
        WriteConsoleW(out, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

// Whether what is said can be written: a handle was given (a console, a
// pipe, a file), or the starting program has a console to attach to.
bool CanWrite() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) return true;
    return AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED;
}

kalvero::CommandLine ReadOurCommandLine() {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) arguments.push_back(kalvero::Narrow(__wargv[i]));
    return kalvero::ReadCommandLine(arguments);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // Before any window or message box: every one of this process counts
    // as Kalvero's to the other instances.
    const kalvero::KalveroProcessMark mark;
    // Before anything is said: in the user's language.
    kalvero::ChooseLanguage(kalvero::UserInterfaceLanguages());
    const kalvero::CommandLine line = ReadOurCommandLine();
    // Started from a shortcut or a scheduled task there is nowhere to
    // write: the help is laid out for the message box it shows in.
    const kalvero::HelpShape shape = CanWrite() ? kalvero::HelpShape::Terminal : kalvero::HelpShape::Dialog;
    const auto answered = kalvero::AnswerWithoutWindow(
        line, [](const std::string& text, bool error) { Say(text, error, true); }, kalvero::HelpShell::Cmd, shape);
    if (answered) return *answered;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);

    // Keys go through the one queue, typed by SendInput, apart from other
    // instances' by a mutex of the session.
    kalvero::SendInputKeySender sendInput;
    // The session's typing lock, shared by the queue and by what the
    // instances tell each other of their recordings.
    const auto turns = std::make_shared<kalvero::TypingTurns>(std::make_unique<kalvero::TypingMutex>());
    kalvero::KeyQueue keys(turns);
    kalvero::EveningBoard evening(turns, std::make_unique<kalvero::RunningInstances>());
    keys.SetWay(sendInput);
    kalvero::Win32KeepAwake awake;
    kalvero::WindowsObstacles obstacles;
    kalvero::OleTimeText time;
    const kalvero::PlatformOperations platform{time, keys, awake, obstacles, evening};
    kalvero::win32::MainWindow window(platform);
    if (!window.Create(instance, show)) return 1;
    awake.SetWindow(window.Handle());
    sendInput.SetOwnWindow(window.Handle());
    obstacles.SetOwnWindow(window.Handle());
    // Once the window is up, as a user would fill it; a refusal of its
    // Enable ends the program, the reason said where the caller reads, or
    // in a message box where it reads nothing.
    if (const std::string refusal = window.Presenter().FollowCommandLine(line); !refusal.empty()) {
        Say(kalvero::NoteLine(refusal) + "\n", true, true);
        return 2;
    }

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
