#include "platform/linux/x11/x11_key_sender.h"

#include "platform/linux/x11/key_release_guard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/portable/key_notation.h"
#include "platform/linux/keys/keysym.h"
#include "platform/linux/x11/x11_keyboard.h"
#include "platform/portable/utf8.h"

namespace kalvero {

struct X11KeySender::Connection {
    Display* display = nullptr;
    std::unique_ptr<X11Keyboard> keyboard;
    std::uint64_t runs = 0;
    // Started once armed, so an instance that never arms runs none.
    std::unique_ptr<KeyReleaseGuard> guard;

    ~Connection() {
        keyboard.reset();
        if (display) XCloseDisplay(display);
    }
};

namespace {

// Xlib reports protocol errors through one process-wide handler, whose
// default ends the program. Ours only notes them. Qt's xcb integration may
// put its own in place after we start, so a run sets ours again for its own
// requests, and gives the one before back after the round trip that brings
// their errors.
int lastXError = 0;
int RecordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

class XErrorCapture {
public:
    XErrorCapture() : previous_(XSetErrorHandler(RecordXError)) { lastXError = 0; }
    ~XErrorCapture() { XSetErrorHandler(previous_); }
    XErrorCapture(const XErrorCapture&) = delete;
    XErrorCapture& operator=(const XErrorCapture&) = delete;
    // The last error since the capture began, once a round trip has brought
    // every error of the requests before it.
    int Error() const { return lastXError; }

private:
    XErrorHandler previous_;
};

bool IsPressed(const char keys[32], KeyCode code) { return keys[code / 8] & (1 << (code % 8)); }

// No free key was left for these strokes: their count, and them as written
// ("ŋ ŧ {F13}").
KeyProblem NoKeyFor(const std::vector<KeyStroke>& strokes) {
    KeyProblem problem{.what = KeyProblem::What::NoFreeKeys, .count = static_cast<std::int64_t>(strokes.size())};
    for (const KeyStroke& stroke : strokes) {
        if (!problem.text.empty()) problem.text += ' ';
        if (stroke.named == NamedKey::Character) {
            AppendUtf8(problem.text, stroke.character);
        } else {
            problem.text += "{" + std::string(KeyName(stroke.named)) + "}";
        }
    }
    return problem;
}

// Finds a key for every stroke of a segment before any is typed, or says
// why the segment cannot be typed, and then none of it is. A character the
// layout lacks borrows a keycode. (A keycode cannot be lent again within a
// run: the receiver may not have read the character it stood for, and no X
// client tells when it has.) The modifier keys come from the cached keymap
// too: Xlib's own lookup would fetch the whole mapping again after every
// change of it.
std::optional<KeyProblem> PlanSegment(X11Keyboard& keyboard, const std::vector<KeyStroke>& strokes,
                                       std::uint64_t run, std::vector<TypingWay::PlannedKey>& presses) {
    std::vector<KeyStroke> keyless;
    for (const KeyStroke& stroke : strokes) {
        const KeySym sym = KeySymOf(stroke);
        std::optional<KeyPlace> place = keyboard.Find(sym, run);
        if (!place) {
            if (auto lent = keyboard.Lend(sym, run)) place = KeyPlace{*lent, false};
        }
        if (!place) {
            if (std::find(keyless.begin(), keyless.end(), stroke) == keyless.end()) keyless.push_back(stroke);
            continue;
        }
        TypingWay::PlannedKey press{place->code, {}, 0};
        for (std::uint32_t modifier : HeldModifiers(stroke, place->shifted)) {
            const auto key = keyboard.Find(modifier, run);
            if (!key) return KeyProblem{.what = KeyProblem::What::LayoutLacksModifier, .text = XKeysymToString(modifier)};
            press.held.push_back(key->code);
        }
        presses.push_back(std::move(press));
    }
    if (!keyless.empty()) return NoKeyFor(keyless);
    return std::nullopt;
}

// The modifier keys the user holds, and Caps Lock. Asking the server which
// keys are down costs a round trip, so it is asked only when a modifier is
// held.
TypingWay::UserHeld UserHeldKeys(Display* display, const X11Keyboard& keyboard) {
    TypingWay::UserHeld held;
    held.capsLock = keyboard.CapsLock();
    if (!keyboard.ModifiersHeld()) return held;
    char pressed[32];
    XQueryKeymap(display, pressed);
    const XModifierKeymap& modifiers = keyboard.ModifierMap();
    for (int i = 0; i < 8 * modifiers.max_keypermod; ++i) {
        const KeyCode code = modifiers.modifiermap[i];
        if (code && IsPressed(pressed, code) && std::find(held.modifiers.begin(), held.modifiers.end(), code) ==
                                                    held.modifiers.end())
            held.modifiers.push_back(code);
    }
    return held;
}

// Between two key events of a run; the server waits it out, our program
// does not.
constexpr unsigned long KeyPauseMilliseconds = 1;
// Before a modifier goes up or down right after a key was let go: a
// receiver that reads the modifier state some time after the key (mpv with
// its default video output, which under load took more than the 2 ms the
// short pauses gave it) still sees the key's own modifiers. Only keys
// typed with modifiers pay it.
constexpr unsigned long ModifierSettleMilliseconds = 20;

bool IsModifierKey(const XModifierKeymap& modifiers, std::uint32_t code) {
    for (int i = 0; i < 8 * modifiers.max_keypermod; ++i) {
        if (modifiers.modifiermap[i] && modifiers.modifiermap[i] == code) return true;
    }
    return false;
}

}  // namespace

X11KeySender::X11KeySender(X11Display display)
    : x_(std::make_unique<Connection>()), xwayland_(display == X11Display::XWayland) {
    XSetErrorHandler(RecordXError);
    x_->display = XOpenDisplay(nullptr);
    if (!x_->display) {
        SetUnavailable({KeyProblem::What::NoXDisplay});
        return;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor)) {
        SetUnavailable({KeyProblem::What::NoXTest});
        return;
    }
    int opcode, xkbEvent, xkbError, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (!XkbQueryExtension(x_->display, &opcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor)) {
        SetUnavailable({KeyProblem::What::NoXkb});
        return;
    }
    x_->keyboard = std::make_unique<X11Keyboard>(x_->display);
    // Fetched now, so the first trigger does not wait for it.
    x_->keyboard->Ready();
}

X11KeySender::~X11KeySender() { RestoreLentKeys(); }

bool X11KeySender::DisplayOpen() const { return x_->display != nullptr; }

void X11KeySender::Poll() {
    if (x_->keyboard) x_->keyboard->ReadEvents();
}

std::optional<TypingWayKind> X11KeySender::Way() const { return xwayland_ ? TypingWayKind::XTestOnXWayland : TypingWayKind::XTest; }

void X11KeySender::Tick(bool armed) {
    Poll();
    if (!armed) RestoreLentKeys();
    if (armed && !x_->guard && x_->display) x_->guard = std::make_unique<KeyReleaseGuard>();
}

void X11KeySender::RestoreLentKeys() {
    if (x_->keyboard) x_->keyboard->GiveBackLent();
}

KeyFailure X11KeySender::TypeRun(const std::vector<Segment>& segments) {
    Display* display = x_->display;
    X11Keyboard& keyboard = *x_->keyboard;
    keyboard.ReadEvents();
    if (!keyboard.Ready()) return Failure({KeyProblem::What::CannotReadLayout});
    const std::uint64_t run = ++x_->runs;

    // Whether a locker holds the keyboard was asked just before, once for
    // the trigger, by the screen lock.
    const XErrorCapture errors;

    KeyFailure failure;
    const std::vector<PlannedKey> presses = PlanRun(
        segments,
        [&](const Segment& segment, std::vector<PlannedKey>& planned) {
            return PlanSegment(keyboard, segment.strokes, run, planned);
        },
        failure);
    // Where the keys go as the run begins: a window that takes the
    // keyboard during the run (one that appears) gets the rest, which is
    // said.
    Window before = None;
    if (!presses.empty()) {
        int beforeRevert = 0;
        XGetInputFocus(display, &before, &beforeRevert);
        // What the run may leave down, should Kalvero die before its end.
        if (x_->guard) {
            std::vector<std::uint32_t> codes;
            for (const PlannedKey& press : presses) {
                codes.push_back(press.key);
                codes.insert(codes.end(), press.held.begin(), press.held.end());
            }
            x_->guard->RunBegins(codes);
        }
        // The server spaces the events, not we: the first goes at once, each
        // other after a pause that lets a receiver which reads the modifier
        // state apart from the key (mpv) see the state that goes with it,
        // the first key's modifiers included, and a modifier that changes
        // right after a key waits longer. What the user holds is let go at
        // once, before it.
        unsigned long pause = 0;
        bool keyLetGo = false;  // the event before was a key, not a modifier, going up
        const XModifierKeymap& modifiers = keyboard.ModifierMap();
        const auto key = [display, &pause, &keyLetGo, &modifiers](std::uint32_t code, bool down) {
            const bool modifier = IsModifierKey(modifiers, code);
            const unsigned long wait = keyLetGo && modifier ? ModifierSettleMilliseconds : pause;
            XTestFakeKeyEvent(display, code, down ? True : False, wait);
            keyLetGo = !down && !modifier;
        };
        TypeWithUserHeldLetGo(
            UserHeldKeys(display, keyboard), key,
            [display](bool on) { XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0); },
            [&] {
                TypePresses(presses, [&](std::uint32_t code, bool down) {
                    key(code, down);
                    pause = KeyPauseMilliseconds;
                });
                pause = 0;
            });
    }

    // A round trip to the X server (not to the window that gets the keys),
    // which also brings any error the keys caused.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (presses.empty()) {
        NoteWhereTyped(KeysWent::Elsewhere);
    } else {
        NoteWhereTyped(focus == None                        ? KeysWent::Nowhere
                       : ownWindow_ && focus == ownWindow_ ? KeysWent::OwnWindow
                       : focus != before                   ? KeysWent::PartlyElsewhere
                                                           : KeysWent::Elsewhere);
    }
    // The round trip above came after the last key: the run is whole.
    if (!presses.empty() && x_->guard) x_->guard->RunEnded();
    if (errors.Error()) {
        AddFailure(failure, KeyProblem{.what = KeyProblem::What::XServerRefused, .code = errors.Error()});
    }
    return failure;
}

}  // namespace kalvero
