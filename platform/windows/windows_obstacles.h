// What keeps keys from the TV application on Windows: a locked screen (the
// desktop that takes input is the log-on screen's, or a secure prompt's,
// which a user's program cannot open, and not the user's own "Default"),
// or Kalvero's own window in front.
#pragma once

#include <windows.h>

#include <optional>

#include "schedule/typing_obstacles.h"

namespace kalvero {

class WindowsObstacles : public TypingObstacles {
public:
    // Kalvero's own window; a window it owns (its question on closing)
    // counts as its own.
    void SetOwnWindow(HWND window) { own_ = window; }

    std::optional<Obstacle> Now() override;

private:
    HWND own_ = nullptr;
};

}  // namespace kalvero
