// Where an X display's keyboard is, for what may keep keys from the TV
// application: held by another client (a screen locker's grab), given to
// no window, or on a window of Kalvero's. On a connection of its own, so
// the way of typing only types.
#pragma once

#include <memory>
#include <optional>

namespace kalvero {

class X11Focus {
public:
    // Opens its own connection to the display DISPLAY names; where that
    // fails, nothing is ever told.
    X11Focus();
    ~X11Focus();
    X11Focus(const X11Focus&) = delete;
    X11Focus& operator=(const X11Focus&) = delete;

    // Kalvero's own window, once it is an X client.
    void SetOwnWindow(unsigned long window) { ownWindow_ = window; }

    // Whether another client holds the keyboard (a screen locker), asked
    // without grabbing it or moving the focus.
    bool KeyboardHeld();

    // Whether the X input focus is None: the server throws keys away then.
    // PointerRoot (keys go to the window under the pointer) is a focus.
    bool NoWindowHasKeyboard();

    // Whether the X input focus is on a window of any Kalvero (this
    // instance's, another's, a question or message box of either).
    bool KalveroWindowFocused();

    // Whether the X input focus is on Kalvero's own window; nothing when
    // that window is not known (Kalvero is not an X client here).
    std::optional<bool> OwnWindowFocused();

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
    unsigned long ownWindow_ = 0;
};

}  // namespace kalvero
