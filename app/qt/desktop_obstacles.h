// What keeps keys from the TV application on a Linux desktop, from what
// each part can tell: the desktop's lock services, X's keyboard where keys
// go to an X display (a locker's grab, a focus of None, the focus on our
// window), a wlroots compositor with no window active (as while swaylock
// runs), GNOME Shell's overview, Qt's word on our own window, and the
// other instances' note of theirs.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/linux/keys/front_window_note.h"
#include "platform/linux/screen_lock/desktop_screen_lock.h"
#include "platform/linux/screen_lock/shell_overview.h"
#include "platform/linux/wayland/toplevel_activation.h"
#include "platform/linux/x11/x11_focus.h"
#include "schedule/typing_obstacles.h"

namespace kalvero {

class DesktopObstacles : public TypingObstacles {
public:
    DesktopObstacles(DesktopScreenLock& lock, ShellOverview& overview, ToplevelActivation& toplevels,
                     const FrontWindowNote& front)
        : lock_(lock), overview_(overview), toplevels_(toplevels), front_(front) {}

    // Keys go to an X display: its keyboard is looked at from now on.
    void WatchX(std::unique_ptr<X11Focus> focus) { x_ = std::move(focus); }
    X11Focus* X() const { return x_.get(); }
    // Qt's word on Kalvero's own windows: whether its question is active,
    // and whether its window is. X's focus, where keys go to X, has the
    // last word on the window.
    void SetOwnWindows(std::function<bool()> questionActive, std::function<bool()> windowActive) {
        questionActive_ = std::move(questionActive);
        windowActive_ = std::move(windowActive);
    }

    // Whether the way of typing waits for the desktop to answer whether
    // Kalvero may type (the portal's question, still open).
    void SetAsking(std::function<bool()> asking) { asking_ = std::move(asking); }
    // Taps a key that types nothing through the way of typing, so a window
    // the desktop is about to hand the keyboard back to gets it now.
    void SetNudge(std::function<void()> nudge) { nudge_ = std::move(nudge); }

    std::optional<Obstacle> Now() override;
    void AskForState() override {
        lock_.AskForState();
        overview_.AskForState();
    }

private:
    bool OwnWindowInFront() const;

    DesktopScreenLock& lock_;
    ShellOverview& overview_;
    ToplevelActivation& toplevels_;
    const FrontWindowNote& front_;
    std::unique_ptr<X11Focus> x_;
    std::function<bool()> questionActive_;
    std::function<bool()> windowActive_;
    std::function<bool()> asking_;
    std::function<void()> nudge_;
};

}  // namespace kalvero
