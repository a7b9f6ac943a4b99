// What the key sender knows of the X server's keyboard without asking: the
// keymap and the modifier map, fetched once and again only when the server
// says they changed, and the keyboard's group and modifiers as its state
// events report them. So a run needs no round trip before its first key.
// Also the keycodes lent to characters the layout lacks.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kalvero {

struct KeyPlace {
    KeyCode code = 0;
    bool shifted = false;
};

class X11Keyboard {
public:
    // Selects the keyboard's map and state events on `display`.
    explicit X11Keyboard(Display* display);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Reads the events that arrived, without waiting; called before each run
    // and at every tick, so they never pile up.
    void ReadEvents();

    // False when the keymap cannot be had from the server.
    bool Ready();

    int Group() const { return group_; }
    bool CapsLock() const { return lockedModifiers_ & LockMask; }
    // Modifiers held down on the keyboard (Shift, Control, Alt...).
    bool ModifiersHeld() const { return baseModifiers_ != 0; }
    const XModifierKeymap& ModifierMap() const { return *modifierMap_; }

    // The key that types `sym` in the active group, unshifted if it can;
    // keycodes lent to it earlier count too.
    std::optional<KeyPlace> Find(KeySym sym, std::uint64_t run);

    // Lends `sym` a keycode: one with no symbols, or the one lent longest
    // ago and not used in this run. Empty when none is left.
    std::optional<KeyCode> Lend(KeySym sym, std::uint64_t run);

    // Gives every lent keycode back (it has no symbols again).
    void GiveBackLent();

private:
    struct Lent {
        KeySym sym;
        KeyCode code;
        std::uint64_t lastRun;
    };

    bool IsLent(int code) const;
    void NoteMappingChange(int first, int count);

    Display* display_;
    // The keyboard XTest types on. Its keymap is the one our keys are read
    // with: on XWayland it is not the core keyboard's, which follows the
    // desktop's keyboard.
    unsigned xtestKeyboard_ = XkbUseCoreKbd;
    int xkbEventBase_ = -1;  // no event has a negative type
    // What Xlib gave us, freed the way Xlib frees each.
    struct FreeKeymap {
        void operator()(XkbDescPtr keymap) const { XkbFreeKeyboard(keymap, 0, True); }
    };
    struct FreeModifierMap {
        void operator()(XModifierKeymap* map) const { XFreeModifiermap(map); }
    };
    std::unique_ptr<XkbDescRec, FreeKeymap> keymap_;
    std::unique_ptr<XModifierKeymap, FreeModifierMap> modifierMap_;
    bool stale_ = true;
    int group_ = 0;
    unsigned lockedModifiers_ = 0;
    unsigned baseModifiers_ = 0;
    std::vector<Lent> lent_;
};

}  // namespace kalvero
