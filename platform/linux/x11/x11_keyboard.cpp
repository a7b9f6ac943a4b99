#include "platform/linux/x11/x11_keyboard.h"

#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cstring>

namespace kalvero {

namespace {

// The XTest keyboard attached to the core keyboard, found through XInput 2;
// the core keyboard itself where there is none.
unsigned FindXTestKeyboard(Display* display) {
    int opcode, event, error, major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return XkbUseCoreKbd;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    unsigned found = XkbUseCoreKbd;
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XISlaveKeyboard && std::strstr(devices[i].name, "XTEST") &&
            std::strstr(devices[i].name, "Virtual core"))
            found = static_cast<unsigned>(devices[i].deviceid);
    }
    XIFreeDeviceInfo(devices);
    return found;
}

}  // namespace

X11Keyboard::X11Keyboard(Display* display) : display_(display), xtestKeyboard_(FindXTestKeyboard(display)) {
    int opcode, error, major = XkbMajorVersion, minor = XkbMinorVersion;
    // Without XKB no keyboard event is ours; the key sender says so.
    if (!XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor)) xkbEventBase_ = -1;
    // The group and the locks are the core keyboard's; the keymap is the
    // XTest keyboard's.
    XkbSelectEvents(display_, XkbUseCoreKbd, XkbStateNotifyMask, XkbStateNotifyMask);
    const unsigned mapEvents = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
    XkbSelectEvents(display_, xtestKeyboard_, mapEvents, mapEvents);
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    group_ = state.group;
    lockedModifiers_ = state.locked_mods;
    baseModifiers_ = state.base_mods;
}

X11Keyboard::~X11Keyboard() = default;

bool X11Keyboard::IsLent(int code) const {
    return std::any_of(lent_.begin(), lent_.end(), [code](const Lent& l) { return l.code == code; });
}

// Our own lending changes the mapping too; only a change to other keys
// makes the cached keymap stale.
void X11Keyboard::NoteMappingChange(int first, int count) {
    for (int code = first; code < first + count; ++code) {
        if (!IsLent(code)) {
            stale_ = true;
            return;
        }
    }
}

void X11Keyboard::ReadEvents() {
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        // A change of the keymap comes as an XKB event from the XTest
        // keyboard; the core one's also tells when the core keyboard
        // switches between devices with different keymaps (XWayland).
        if (event.type == MappingNotify) {
            if (event.xmapping.request == MappingModifier) stale_ = true;
            continue;
        }
        if (event.type != xkbEventBase_) continue;
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type != XkbStateNotify && xkb.any.device != xtestKeyboard_ &&
            xtestKeyboard_ != XkbUseCoreKbd)
            continue;
        switch (xkb.any.xkb_type) {
            case XkbStateNotify:
                group_ = xkb.state.group;
                lockedModifiers_ = xkb.state.locked_mods;
                baseModifiers_ = xkb.state.base_mods;
                break;
            case XkbMapNotify:
                NoteMappingChange(xkb.map.first_key_sym, xkb.map.num_key_syms);
                if (xkb.map.changed & XkbModifierMapMask) stale_ = true;
                break;
            case XkbNewKeyboardNotify:
                stale_ = true;
                break;
        }
    }
}

bool X11Keyboard::Ready() {
    if (!stale_ && keymap_) return true;
    keymap_.reset(XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, xtestKeyboard_));
    modifierMap_.reset(XGetModifierMapping(display_));
    // Whatever we lent is in the fresh keymap; what another client changed
    // there is no longer ours to give back.
    std::erase_if(lent_, [this](const Lent& l) {
        return !keymap_ || XkbKeyNumGroups(keymap_.get(), l.code) == 0 || XkbKeySymEntry(keymap_.get(), l.code, 0, 0) != l.sym;
    });
    stale_ = !keymap_ || !modifierMap_;
    return !stale_;
}

std::optional<KeyPlace> X11Keyboard::Find(KeySym sym, std::uint64_t run) {
    for (Lent& l : lent_) {
        if (l.sym == sym) {
            l.lastRun = run;
            return KeyPlace{l.code, false};
        }
    }
    for (int level = 0; level < 2; ++level) {
        for (int code = keymap_->min_key_code; code <= keymap_->max_key_code; ++code) {
            const int groups = XkbKeyNumGroups(keymap_.get(), code);
            if (groups == 0 || IsLent(code)) continue;
            const int g = group_ < groups ? group_ : 0;
            if (level >= XkbKeyGroupWidth(keymap_.get(), code, g)) continue;
            if (XkbKeySymEntry(keymap_.get(), code, level, g) == sym)
                return KeyPlace{static_cast<KeyCode>(code), level == 1};
        }
    }
    return std::nullopt;
}

std::optional<KeyCode> X11Keyboard::Lend(KeySym sym, std::uint64_t run) {
    std::optional<KeyCode> code;
    for (int c = keymap_->min_key_code; c <= keymap_->max_key_code && !code; ++c) {
        if (XkbKeyNumGroups(keymap_.get(), c) == 0 && !IsLent(c)) code = static_cast<KeyCode>(c);
    }
    if (code) {
        lent_.push_back({sym, *code, run});
    } else {
        // A slow receiver may still be reading a key lent a while ago, so
        // the one lent longest ago goes first, and none used in this run.
        auto oldest = std::min_element(lent_.begin(), lent_.end(),
                                       [](const Lent& a, const Lent& b) { return a.lastRun < b.lastRun; });
        if (oldest == lent_.end() || oldest->lastRun == run) return std::nullopt;
        *oldest = {sym, oldest->code, run};
        code = oldest->code;
    }
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(display_, *code, 2, syms, 1);
    return code;
}

void X11Keyboard::GiveBackLent() {
    if (lent_.empty()) return;
    KeySym none = NoSymbol;
    for (const Lent& l : lent_) XChangeKeyboardMapping(display_, l.code, 1, &none, 1);
    lent_.clear();
    XFlush(display_);
}

}  // namespace kalvero
