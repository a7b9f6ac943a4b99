#include "app/qt/desktop_obstacles.h"

namespace kalvero {

// A locker first: keys typed into it are a failed log-in. A keyboard held
// by another program (X tells only that) may be a locker the desktop was
// not told of, or a menu or a window switcher: said as what it is known
// to be.
std::optional<Obstacle> DesktopObstacles::Now() {
    if (lock_.Locked()) return Obstacle::LockedScreen;
    // Keys before the desktop's answer go nowhere: waited for as a lock is.
    if (asking_ && asking_()) return Obstacle::Unanswered;
    if (x_ && x_->KeyboardHeld()) return Obstacle::KeyboardHeld;
    if ((x_ && x_->NoWindowHasKeyboard()) || toplevels_.NoneActive()) return Obstacle::NoWindowHasKeyboard;
    if (OwnWindowInFront()) return Obstacle::OwnWindow;
    return std::nullopt;
}

// Any Kalvero's window, this instance's or another's: keys typed there
// land in a box. X and a wlroots compositor tell every window's name; where
// Kalvero is itself an X client, X has the last word on its own window
// too. Elsewhere (GNOME, KWin) Qt tells whether ours is active, and the
// instances' note whether another's is.
bool DesktopObstacles::OwnWindowInFront() const {
    if (questionActive_ && questionActive_()) return true;
    if (x_) {
        if (x_->KalveroWindowFocused()) return true;
        if (const std::optional<bool> focused = x_->OwnWindowFocused()) return *focused;
    }
    const bool ownActive = windowActive_ && windowActive_();
    if (toplevels_.Offered()) return ownActive || toplevels_.KalveroActive();
    return ownActive || front_.OtherActive();
}

}  // namespace kalvero
