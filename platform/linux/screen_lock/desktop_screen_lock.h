// Whether the Linux desktop's screen is locked, asked at a trigger: another
// program holding the keyboard (what the way of typing can tell: on X11 a
// locker's grab), logind's LockedHint for our session, and the screen
// saver interfaces of GNOME and of freedesktop desktops (KDE and others).
// Lockers that tell none of these (swaylock, which Wayland's session lock
// protocol keeps from clients) cannot be seen.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "schedule/screen_lock.h"

namespace kalvero {

class DesktopScreenLock : public ScreenLock {
public:
    // `keyboardHeld` tells whether another program holds the keyboard.
    explicit DesktopScreenLock(std::function<std::optional<std::string>()> keyboardHeld = {})
        : keyboardHeld_(std::move(keyboardHeld)) {}

    std::optional<std::string> Locked() override;

private:
    std::function<std::optional<std::string>()> keyboardHeld_;
};

}  // namespace kalvero
