#include "app/qt/desktop_obstacles.h"

namespace kalvero {

// A locker first: keys typed into it are a failed log-in.
std::optional<Obstacle> DesktopObstacles::Now() {
    if (lock_.Locked() || (x_ && x_->KeyboardHeld())) return Obstacle::LockedScreen;
    if ((x_ && x_->NoWindowHasKeyboard()) || toplevels_.NoneActive()) return Obstacle::NoWindowHasKeyboard;
    if (ownWindowActive_ && ownWindowActive_()) return Obstacle::OwnWindow;
    return std::nullopt;
}

}  // namespace kalvero
