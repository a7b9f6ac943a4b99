#include "app/qt/desktop_obstacles.h"

namespace kalvero {

// A locker first: keys typed into it are a failed log-in.
std::optional<Obstacle> DesktopObstacles::Now() {
    if (lock_.Locked() || (x_ && x_->KeyboardHeld())) return Obstacle::LockedScreen;
    if ((x_ && x_->NoWindowHasKeyboard()) || toplevels_.NoneActive()) return Obstacle::NoWindowHasKeyboard;
    if (OwnWindowInFront()) return Obstacle::OwnWindow;
    return std::nullopt;
}

bool DesktopObstacles::OwnWindowInFront() const {
    if (questionActive_ && questionActive_()) return true;
    if (x_) {
        if (const std::optional<bool> focused = x_->OwnWindowFocused()) return *focused;
    }
    return windowActive_ && windowActive_();
}

}  // namespace kalvero
