// What keeps keys from the TV application on Windows: a locked screen (the
// desktop that takes input is the log-on screen's, or a secure prompt's,
// which a user's program cannot open, and not the user's own "Default"),
// a window of any Kalvero in front, or no window that takes keys.
#pragma once

#include <windows.h>

#include <optional>

#include "schedule/typing_obstacles.h"

namespace kalvero {

class WindowsObstacles : public TypingObstacles {
public:
    // Kalvero's own window. Every window of a Kalvero process (whatever
    // its owner or class), every window of its class, and every window
    // such a window owns (a question on closing, a message box) counts as
    // Kalvero's: keys typed there land in some recording's boxes, or press
    // a button of its.
    void SetOwnWindow(HWND window);

    std::optional<Obstacle> Now() override;

private:
    bool IsKalveroWindow(HWND window) const;

    HWND own_ = nullptr;
    wchar_t ownClass_[256] = {};
};

}  // namespace kalvero
