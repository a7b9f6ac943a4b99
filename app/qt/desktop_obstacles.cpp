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
    // GNOME's overview has the keyboard as a grab would.
    if ((x_ && x_->KeyboardHeld()) || overview_.Open()) return Obstacle::KeyboardHeld;
    if ((x_ && x_->NoWindowHasKeyboard()) || toplevels_.NoneActive()) return Obstacle::NoWindowHasKeyboard;
    if (OwnWindowInFront()) return Obstacle::OwnWindow;
    return std::nullopt;
}

// Any Kalvero's window, this instance's or another's: keys typed there
// land in a box. X and a wlroots compositor tell every window's name; where
// Kalvero is itself an X client, X has the last word on its own window
// too. Elsewhere (GNOME, KWin) Qt tells whether ours is active, and the
// instances' note whether another's is, or whether one just went out of
// front and may come straight back (the overview, a window switcher):
// that moment counts as a Kalvero window in front.
bool DesktopObstacles::OwnWindowInFront() const {
    if (questionActive_ && questionActive_()) return true;
    if (x_) {
        if (x_->KalveroWindowFocused()) return true;
        if (const std::optional<bool> focused = x_->OwnWindowFocused()) return *focused;
    }
    const bool ownActive = windowActive_ && windowActive_();
    if (toplevels_.Offered()) return ownActive || toplevels_.KalveroActive();
    if (ownActive) return true;
    const FrontNote note = front_.Look();
    // Where the keyboard goes next is not known: a tap of Shift makes the
    // desktop hand it on now, and the next look tells where it went. Not
    // while a modifier is held (the switcher's Alt): Shift would change
    // what the switcher does.
    if (note == FrontNote::Changing || overview_.ClosedWithin(SettleAfterLeaving)) {
        if (nudge_) nudge_();
        return true;
    }
    return note != FrontNote::NoneInFront;
}

}  // namespace kalvero
