#include "platform/linux/x11/x11_focus.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/sync.h>

#include <cstdint>
#include <string_view>

#include "platform/linux/keys/kalvero_window_names.h"

namespace kalvero {

namespace {

// The X server's SYNC counter of its own clock, in milliseconds.
XSyncCounter ServerTimeCounter(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XSyncQueryExtension(display, &event, &error) || !XSyncInitialize(display, &major, &minor)) return None;
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
    XSyncCounter found = None;
    for (int i = 0; i < count; ++i) {
        if (std::string_view(counters[i].name) == "SERVERTIME") found = counters[i].counter;
    }
    if (counters) XSyncFreeSystemCounterList(counters);
    return found;
}

Window FocusedWindow(Display* display) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

// Whether `window`, or the nearest of its ancestors that names a class
// (a focus on a child window), is Kalvero's. A window that went meanwhile
// is an error the key sender's handler takes, and answers no.
bool IsKalveroWindow(Display* display, Window window) {
    for (int depth = 0; window != None && depth < 16; ++depth) {
        XClassHint hint{};
        if (XGetClassHint(display, window, &hint)) {
            const bool kalvero = hint.res_class && std::string_view(hint.res_class) == KalveroWindowClass;
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
            return kalvero;
        }
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root) return false;
        window = parent;
    }
    return false;
}

}  // namespace

struct X11Focus::Connection {
    Display* display = nullptr;
    // The X server's clock, which a look at the keyboard reads.
    XSyncCounter serverTime = None;

    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

X11Focus::X11Focus() : x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(nullptr);
    if (x_->display) x_->serverTime = ServerTimeCounter(x_->display);
}

X11Focus::~X11Focus() = default;

// Asked without grabbing: a grab request timed after the server's current
// time is refused as AlreadyGrabbed while another client holds the
// keyboard, and as GrabInvalidTime, which grabs nothing, while none does.
// So neither another instance looking at the same moment nor the focused
// window (no focus-out, no focus-in) can tell we looked.
bool X11Focus::KeyboardHeld() {
    XSyncValue now;
    if (!x_->display || x_->serverTime == None || !XSyncQueryCounter(x_->display, x_->serverTime, &now)) return false;
    // Half a month ahead: X compares its 32-bit times within half of their
    // range, so this is later than now whatever the server's count.
    const Time later = static_cast<Time>(static_cast<std::uint32_t>(XSyncValueLow32(now) + (1u << 30)));
    const int result =
        XGrabKeyboard(x_->display, DefaultRootWindow(x_->display), False, GrabModeAsync, GrabModeAsync, later);
    // Never expected; a server that took it anyway gets it back at once.
    if (result == GrabSuccess) XUngrabKeyboard(x_->display, CurrentTime);
    return result == AlreadyGrabbed;
}

bool X11Focus::NoWindowHasKeyboard() { return x_->display && FocusedWindow(x_->display) == None; }

bool X11Focus::KalveroWindowFocused() {
    if (!x_->display) return false;
    const Window focus = FocusedWindow(x_->display);
    return focus != None && focus != PointerRoot && IsKalveroWindow(x_->display, focus);
}

std::optional<bool> X11Focus::OwnWindowFocused() {
    if (!x_->display || !ownWindow_) return std::nullopt;
    return FocusedWindow(x_->display) == ownWindow_;
}

}  // namespace kalvero
