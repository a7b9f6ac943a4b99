// Whether Windows lets Kalvero's keys reach a window. Windows drops keys
// that a program sends to a program running with a higher integrity level
// (a program run as administrator, as TV applications often are for their
// capture driver), and SendInput still reports them typed.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "schedule/key_problem.h"

namespace kalvero {

// What is known of a window's program.
struct WindowProgram {
    std::string name;     // "DScaler.exe", or the window's title where the program cannot be asked
    bool titled = false;  // `name` is the window's title
    bool higher = false;  // runs with higher rights than Kalvero, or cannot be asked
};

class WindowRights {
public:
    virtual ~WindowRights() = default;
    // The program of `window`; nothing for a window of Kalvero's own.
    virtual std::optional<WindowProgram> ProgramOf(HWND window) = 0;
};

// Asks Windows: the integrity level of the window's process against our
// own. A process whose level cannot be read counts as higher.
class ProcessWindowRights : public WindowRights {
public:
    std::optional<WindowProgram> ProgramOf(HWND window) override;
};

// That Windows drops Kalvero's keys to the program, which runs with higher
// rights (as administrator).
KeyProblem KeysDroppedTo(const WindowProgram& program);

// The window a user sees behind `own`: the first visible top-level window
// after it, leaving out minimized ones, tool windows and Kalvero's own.
HWND WindowBehind(HWND own);

}  // namespace kalvero
