/*
 * Types a run of keystrokes through XTest, as fake key events that X delivers like those of a real
 * keyboard. TypeRun grabs the server, plans a key for each stroke, lets go of the modifiers the
 * user holds, types, and puts the modifiers back. A character without a usable key is bound to an
 * empty keycode, and `lent` keeps such codes across runs until RestoreLentKeys clears them. X
 * errors arrive late and through `lastXError`, so TypeRun resets it at the start and reads it only
 * after a sync.
 */
#include "platform/x11/x11_key_sender.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <optional>
#include <variant>

#include "platform/key_notation.h"

namespace kalvero {

struct X11KeySender::Connection {
    Display* display = nullptr;
    // Keycodes lent to characters the layout lacks, to be given back.
    std::vector<KeyCode> lent;

    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

namespace {

// Xlib reports protocol errors through one process-wide handler; the key
// sender is the only Xlib user in the program (Qt speaks xcb).
int lastXError = 0;
// Takes the place of Xlib's default handler, which ends the program on a protocol error. Only the
// last error's code is kept; an earlier one in the same run is overwritten.
int RecordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

KeySym NamedKeySym(NamedKey key) {
    switch (key) {
        case NamedKey::Enter: return XK_Return;
        case NamedKey::Tab: return XK_Tab;
        case NamedKey::Escape: return XK_Escape;
        case NamedKey::Backspace: return XK_BackSpace;
        case NamedKey::Delete: return XK_Delete;
        case NamedKey::Insert: return XK_Insert;
        case NamedKey::Home: return XK_Home;
        case NamedKey::End: return XK_End;
        case NamedKey::PageUp: return XK_Prior;
        case NamedKey::PageDown: return XK_Next;
        case NamedKey::Up: return XK_Up;
        case NamedKey::Down: return XK_Down;
        case NamedKey::Left: return XK_Left;
        case NamedKey::Right: return XK_Right;
        case NamedKey::Space: return XK_space;
        case NamedKey::F1: return XK_F1;
        case NamedKey::F2: return XK_F2;
        case NamedKey::F3: return XK_F3;
        case NamedKey::F4: return XK_F4;
        case NamedKey::F5: return XK_F5;
        case NamedKey::F6: return XK_F6;
        case NamedKey::F7: return XK_F7;
        case NamedKey::F8: return XK_F8;
        case NamedKey::F9: return XK_F9;
        case NamedKey::F10: return XK_F10;
        case NamedKey::F11: return XK_F11;
        case NamedKey::F12: return XK_F12;
        case NamedKey::F13: return XK_F13;
        case NamedKey::F14: return XK_F14;
        case NamedKey::F15: return XK_F15;
        case NamedKey::F16: return XK_F16;
        case NamedKey::Character: break;
    }
    return NoSymbol;
}

// Latin-1 characters are their own keysyms; every other Unicode character
// has one at 0x1000000 plus its code point.
KeySym KeySymOf(const KeyStroke& stroke) {
    if (stroke.named != NamedKey::Character) return NamedKeySym(stroke.named);
    const char32_t c = stroke.character;
    if (c <= 0xFF) return c;
    // No code point goes above 0x10FFFF, so the OR adds without overlap: U+0436 gives 0x1000436.
    return 0x01000000 | c;
}

struct KeyPlace {
    KeyCode code = 0;
    bool shifted = false;
};

// Finds the key that gives `sym` in the active group, unshifted if it can.
std::optional<KeyPlace> FindKey(XkbDescPtr xkb, int group, KeySym sym) {
    // Levels are the outer loop, so an unshifted match on a late keycode wins over a shifted one
    // on an early keycode. Characters on higher levels, such as those typed with AltGr, are not
    // found here, and PlanKeys lends them a keycode.
    for (int level = 0; level < 2; ++level) {
        for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
            const int groups = XkbKeyNumGroups(xkb, code);
            if (groups == 0) continue;
            // A key that lacks the active group is looked up in its first: with group 1 active, a
            // key with a single group uses group 0.
            const int g = group < groups ? group : 0;
            if (level >= XkbKeyGroupWidth(xkb, code, g)) continue;
            if (XkbKeySymEntry(xkb, code, level, g) == sym)
                return KeyPlace{static_cast<KeyCode>(code), level == 1};
        }
    }
    return std::nullopt;
}

// The X server reports the keyboard as 256 bits, one for each keycode: code 37 is bit 5 of byte 4.
bool IsPressed(const char keys[32], KeyCode code) { return keys[code / 8] & (1 << (code % 8)); }

}  // namespace

X11KeySender::X11KeySender(const char* displayName) : x_(std::make_unique<Connection>()) {
    XSetErrorHandler(RecordXError);
    x_->display = XOpenDisplay(displayName);
    // The sender is still built without a usable display: `unavailable_` keeps the reason, and
    // TypeRun returns it before it sends anything.
    if (!x_->display) {
        unavailable_ = "there is no X display to type into (keys reach X applications only)";
        return;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor)) {
        unavailable_ = "the X display has no XTest extension, so keys cannot be typed";
        return;
    }
    int opcode, xkbEvent, xkbError, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (!XkbQueryExtension(x_->display, &opcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor)) {
        unavailable_ = "the X display has no XKB extension, so keys cannot be typed";
    }
}

// This runs before `x_` is destroyed, so the display is still open for giving the keycodes back.
// The server would otherwise keep the changed mapping after the program ends.
X11KeySender::~X11KeySender() { RestoreLentKeys(); }

bool X11KeySender::DisplayOpen() const { return x_->display != nullptr; }

void X11KeySender::RestoreLentKeys() {
    if (!x_->display || x_->lent.empty()) return;
    KeySym none = NoSymbol;
    // A single NoSymbol makes the keycode empty again, which is how PlanKeys recognises a spare
    // one.
    for (KeyCode code : x_->lent) XChangeKeyboardMapping(x_->display, code, 1, &none, 1);
    x_->lent.clear();
    XFlush(x_->display);
}

namespace {

// Finds a key for every stroke before any is typed, so a run is typed whole
// or not at all. A character the layout lacks borrows a keycode that has no
// symbols; the borrowed codes are recorded in `lent` to be given back.
std::variant<std::vector<KeyPlace>, std::string> PlanKeys(Display* display, XkbDescPtr xkb, int group,
                                                          const std::vector<KeyStroke>& strokes,
                                                          std::vector<KeyCode>& lent) {
    std::vector<KeyPlace> places;
    // `xkb` is a copy read before this run lends anything, so a new binding does not show in it.
    // `borrowed` finds it instead: a missing character typed twice uses one keycode, not two.
    std::map<KeySym, KeyCode> borrowed;
    int spare = xkb->min_key_code;
    for (const KeyStroke& stroke : strokes) {
        const KeySym sym = KeySymOf(stroke);
        if (auto place = FindKey(xkb, group, sym)) {
            places.push_back(*place);
            continue;
        }
        if (auto it = borrowed.find(sym); it != borrowed.end()) {
            places.push_back({it->second, false});
            continue;
        }
        while (spare <= xkb->max_key_code && XkbKeyNumGroups(xkb, spare) != 0) ++spare;
        if (spare > xkb->max_key_code) return "no free key left to type " + DescribeStroke(stroke);
        const auto code = static_cast<KeyCode>(spare++);
        // The symbol goes on both levels, so that a Shift held with the stroke does not change it.
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(display, code, 2, syms, 1);
        lent.push_back(code);
        borrowed[sym] = code;
        places.push_back({code, false});
    }
    return places;
}

// Modifier keys the user holds, and Caps Lock, would change what arrives.
struct UserModifiers {
    std::vector<KeyCode> held;
    bool capsLock = false;
};

UserModifiers ReleaseUserModifiers(Display* display, const XkbStateRec& state) {
    UserModifiers user;
    char pressed[32];
    XQueryKeymap(display, pressed);
    XModifierKeymap* modifiers = XGetModifierMapping(display);
    // There are eight modifiers with `max_keypermod` places each, and a 0 is an empty place. A key
    // listed under two modifiers is taken once, so it is released and pressed again only once.
    for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
        const KeyCode code = modifiers->modifiermap[i];
        if (code && IsPressed(pressed, code) && std::find(user.held.begin(), user.held.end(), code) == user.held.end())
            user.held.push_back(code);
    }
    XFreeModifiermap(modifiers);
    for (KeyCode code : user.held) XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Caps Lock is a locked state, not a held key, so releasing the keys above would leave it on.
    user.capsLock = state.locked_mods & LockMask;
    if (user.capsLock) XkbLockModifiers(display, XkbUseCoreKbd, LockMask, 0);
    return user;
}

void RestoreUserModifiers(Display* display, const UserModifiers& user) {
    if (user.capsLock) XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
    for (KeyCode code : user.held) XTestFakeKeyEvent(display, code, True, CurrentTime);
}

void TypeStrokes(Display* display, const std::vector<KeyStroke>& strokes, const std::vector<KeyPlace>& places) {
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        std::vector<KeyCode> hold;
        // Shift is held once even when both the key's level and the stroke ask for it.
        if (places[i].shifted || (strokes[i].modifiers & ShiftModifier)) hold.push_back(shift);
        if (strokes[i].modifiers & ControlModifier) hold.push_back(control);
        if (strokes[i].modifiers & AltModifier) hold.push_back(alt);
        for (KeyCode code : hold) XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, places[i].code, True, CurrentTime);
        XTestFakeKeyEvent(display, places[i].code, False, CurrentTime);
        for (auto it = hold.rbegin(); it != hold.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
    }
}

}  // namespace

KeyFailure X11KeySender::TypeRun(const std::vector<KeyStroke>& strokes) {
    if (!unavailable_.empty()) return unavailable_;
    Display* display = x_->display;

    // Nobody else's requests, another instance's keys among them, are
    // handled between our first key and our last.
    XGrabServer(display);
    // Cleared so that an error recorded in an earlier run is not taken for one of this run.
    lastXError = 0;

    KeyFailure failure;
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    if (XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd)) {
        // Planning comes before the user's modifiers are touched, so a run that cannot be typed
        // leaves them alone. Lent keycodes stay bound after the run, because the receiving program
        // may look up a key's symbol only after this returns.
        auto plan = PlanKeys(display, xkb, state.group, strokes, x_->lent);
        XkbFreeKeyboard(xkb, 0, True);
        if (const auto* places = std::get_if<std::vector<KeyPlace>>(&plan)) {
            const UserModifiers user = ReleaseUserModifiers(display, state);
            TypeStrokes(display, strokes, *places);
            RestoreUserModifiers(display, user);
        } else {
            failure = std::get<std::string>(plan);
        }
    } else {
        failure = "cannot read the keyboard layout";
    }

    XUngrabServer(display);
    // A round trip to the X server, not to the window that gets the keys.
    XSync(display, False);
    // Typing and mapping requests return before the server has handled them, so `lastXError` can
    // be relied on only after the sync. A failure found earlier, such as in planning, is reported
    // in place of an X error.
    if (!failure && lastXError) failure = "the X server refused the keys (error " + std::to_string(lastXError) + ")";
    return failure;
}

}  // namespace kalvero
