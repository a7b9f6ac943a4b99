/*
 * Learns from a keymap which keysyms and characters it types and on which keys, and answers
 * lookups from those tables. On a live connection the events lead from Bind to Capabilities to
 * Keymap, which hands the parsed layout to Read; FromText calls Read directly. Read replaces all
 * the tables at once. KeySymFor and Lacking consider every group of the layout, while Place, KeyOf
 * and LackingKey use the first group alone.
 */
#include "platform/linux/wayland/seat_layout.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "platform/linux/keys/keysym.h"
#include "platform/linux/wayland/wayland_client.h"

namespace kalvero {

// The Wayland listeners hold a raw pointer to this object, so it must stay at one address while
// they are attached; SeatLayout keeps it behind a unique_ptr.
struct SeatLayout::Keyboard {
    std::unique_ptr<WaylandClient> client;  // none for a layout given as text
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Every keysym the layout types, and the character each types.
    std::set<std::uint32_t> keysyms;
    std::map<char32_t, std::uint32_t> characters;
    // Where each keysym of the first layout is: a key X applications can
    // get, by the fewest levels.
    std::map<std::uint32_t, LayoutKey> places;
    bool known = false;
    unsigned changes = 0;

    // The body runs before the members are destroyed, so the keyboard and seat proxies go while
    // the client still exists.
    ~Keyboard() {
        if (keyboard) wl_keyboard_destroy(keyboard);
        if (seat) wl_seat_destroy(seat);
        if (context) xkb_context_unref(context);
    }

    // Takes over the caller's reference to the keymap and drops it at the end. Null empties the
    // tables and makes the layout unknown, yet still counts as a change.
    void Read(xkb_keymap* keymap) {
        ++changes;
        keysyms.clear();
        characters.clear();
        places.clear();
        known = keymap != nullptr;
        if (!keymap) return;
        // The range may have gaps: a keycode without a key has no layouts, so the inner loops do
        // not run for it.
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
            for (xkb_layout_index_t group = 0; group < xkb_keymap_num_layouts_for_key(keymap, code); ++group) {
                for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, code, group);
                     ++level) {
                    const xkb_keysym_t* syms = nullptr;
                    const int count = xkb_keymap_key_get_syms_by_level(keymap, code, group, level, &syms);
                    for (int i = 0; i < count; ++i) {
                        keysyms.insert(syms[i]);
                        // Zero means the keysym types no character. emplace keeps the first keysym
                        // met for a character, in order of keycode, group and level.
                        if (const char32_t c = xkb_keysym_to_utf32(syms[i])) characters.emplace(c, syms[i]);
                    }
                }
            }
        }
        ReadPlaces(keymap);
        xkb_keymap_unref(keymap);
    }

    // Fills places from group 0. The keymap is borrowed, so this must run before Read drops its
    // reference.
    void ReadPlaces(xkb_keymap* keymap) {
        const auto maskOf = [keymap](const char* name) {
            const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
            return index == XKB_MOD_INVALID ? 0u : 1u << index;
        };
        const xkb_mod_mask_t shift = maskOf(XKB_MOD_NAME_SHIFT);
        const xkb_mod_mask_t level3 = maskOf("Mod5");  // where ISO_Level3_Shift sits
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
            // Codes below 8 have no input code: subtracting 8 from an unsigned value would wrap
            // around.
            if (code < 8 || xkb_keymap_num_layouts_for_key(keymap, code) == 0) continue;
            for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, code, 0); ++level) {
                xkb_mod_mask_t masks[16];
                // One level can be reached by several modifier combinations, each returned as a
                // mask.
                const std::size_t count = xkb_keymap_key_get_mods_for_level(keymap, code, 0, level, masks, 16);
                // The plainest way to reach the level with Shift and AltGr.
                std::optional<xkb_mod_mask_t> reach;
                for (std::size_t i = 0; i < count; ++i) {
                    // Masks that need another modifier, such as Caps Lock, are passed over. Of the
                    // rest the smallest number wins: with Shift as 1 and Mod5 as 128, the order is
                    // no modifier (0), Shift (1), AltGr (128), both (129).
                    if ((masks[i] & ~(shift | level3)) == 0 && (!reach || masks[i] < *reach)) reach = masks[i];
                }
                if (!reach) continue;
                // XKB keycode 38 becomes input code 30.
                const LayoutKey key{code - 8, (*reach & shift) != 0, (*reach & level3) != 0};
                const xkb_keysym_t* syms = nullptr;
                // A level with no keysym, or with several typed together, cannot stand for a
                // single keysym.
                if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms) != 1) continue;
                // X applications (on XWayland) get key codes up to 255 only;
                // then the fewer levels the better.
                const auto rank = [](const LayoutKey& k) {
                    // The 10 outweighs both levels together: keycode 255 with Shift and AltGr
                    // ranks 2 and beats keycode 256 with neither, which ranks 10.
                    return (k.code + 8 > 255 ? 10 : 0) + int{k.shift} + int{k.level3};
                };
                auto [found, added] = places.emplace(syms[0], key);
                // On equal rank the earlier entry stays, which is the lower keycode since the loop
                // goes upwards.
                if (!added && rank(key) < rank(found->second)) found->second = key;
            }
        }
    }

    void Bind(wl_registry* registry, std::uint32_t name, std::string_view interface) {
        if (interface == wl_seat_interface.name && !seat) {
            // Bound at version 1, which has no name event, so the listener's second entry can be
            // null. The listener is static because libwayland keeps the pointer to it.
            seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            static const wl_seat_listener listener = {Capabilities, nullptr};
            wl_seat_add_listener(seat, &listener, this);
        }
    }

    // A seat may have no keyboard for a while (a computer driven by a
    // remote control; GNOME gives the seat one only once the portal's
    // device types). The layout is learnt whenever a keyboard appears, and
    // the last one known stays while there is none.
    static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
        auto* self = static_cast<Keyboard*>(data);
        const bool has = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
        // The event repeats whenever any capability changes, so the keyboard is made or dropped
        // only when its presence differs from what is held.
        if (has && !self->keyboard) {
            self->keyboard = wl_seat_get_keyboard(seat);
            static const wl_keyboard_listener listener = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};
            wl_keyboard_add_listener(self->keyboard, &listener, self);
        } else if (!has && self->keyboard) {
            wl_keyboard_destroy(self->keyboard);
            self->keyboard = nullptr;
        }
    }

    // The layout comes as a file to map, at once and whenever it changes.
    static void Keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
        auto* self = static_cast<Keyboard*>(data);
        xkb_keymap* keymap = nullptr;
        // An empty file cannot be mapped, and a keymap in another format cannot be parsed here.
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                // strnlen leaves out the terminating zero and stays within the mapping if there is
                // none.
                keymap = xkb_keymap_new_from_buffer(self->context, static_cast<const char*>(text),
                                                    strnlen(static_cast<const char*>(text), size),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
                munmap(text, size);
            }
        }
        // The descriptor belongs to the receiver of the event, so it is closed whether or not the
        // layout was read.
        close(fd);
        // A layout that cannot be parsed leaves the former tables and the change count as they
        // were.
        if (keymap) self->Read(keymap);
    }
    // libwayland aborts when an event arrives for a null listener entry, so the events not needed
    // here get empty handlers.
    static void Enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void Leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
    static void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t) {}
    static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
};

SeatLayout::SeatLayout() : keyboard_(std::make_unique<Keyboard>()) {
    Keyboard& k = *keyboard_;
    k.client = std::make_unique<WaylandClient>();
    // The globals, then the seat's capabilities, then the keymap.
    k.client->ReadGlobals([&k](wl_registry* registry, std::uint32_t name, std::string_view interface,
                               std::uint32_t) { k.Bind(registry, name, interface); });
    // The first round trip brings the capabilities, whose handler asks for the keyboard; the
    // keymap answers that request, so it takes the second.
    k.client->Roundtrip();
    k.client->Roundtrip();
}

SeatLayout::SeatLayout(std::unique_ptr<Keyboard> keyboard) : keyboard_(std::move(keyboard)) {}

SeatLayout::~SeatLayout() = default;

std::unique_ptr<SeatLayout> SeatLayout::FromText(const std::string& text) {
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<SeatLayout> layout(new SeatLayout(std::make_unique<Keyboard>()));
    Keyboard& k = *layout->keyboard_;
    // Text that xkbcommon refuses gives null here, and the returned object then reports its layout
    // as not known.
    k.Read(xkb_keymap_new_from_string(k.context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                      XKB_KEYMAP_COMPILE_NO_FLAGS));
    return layout;
}

bool SeatLayout::Known() const { return keyboard_->known; }

unsigned SeatLayout::Changes() const { return keyboard_->changes; }

void SeatLayout::Poll() {
    // A layout made from text has no client and does not change.
    if (keyboard_->client) keyboard_->client->ReadWithoutWaiting();
}

std::optional<std::uint32_t> SeatLayout::KeySymFor(const KeyStroke& stroke) const {
    const Keyboard& k = *keyboard_;
    const std::uint32_t own = KeySymOf(stroke);
    if (!k.known || k.keysyms.count(own)) return own;
    // Named keys have no fallback: they must be in the layout under their own keysym.
    if (stroke.named == NamedKey::Character) {
        if (auto found = k.characters.find(stroke.character); found != k.characters.end()) return found->second;
    }
    return std::nullopt;
}

// Looks up the stroke's own keysym first and scans by character only if that fails. With no layout
// known the table is empty, so the result is nothing.
std::optional<LayoutKey> SeatLayout::Place(const KeyStroke& stroke) const {
    const Keyboard& k = *keyboard_;
    auto found = k.places.find(KeySymOf(stroke));
    if (found == k.places.end() && stroke.named == NamedKey::Character) {
        // The layout may name the character by another keysym.
        for (auto it = k.places.begin(); it != k.places.end() && found == k.places.end(); ++it) {
            // The map is ordered, so the lowest keysym that types the character is taken.
            if (xkb_keysym_to_utf32(it->first) == stroke.character) found = it;
        }
    }
    if (found == k.places.end()) return std::nullopt;
    return found->second;
}

// Returns the code alone, without the levels the keysym may need.
std::optional<std::uint32_t> SeatLayout::KeyOf(std::uint32_t keysym) const {
    auto found = keyboard_->places.find(keysym);
    if (found == keyboard_->places.end()) return std::nullopt;
    return found->second.code;
}

std::optional<KeyProblem> SeatLayout::LackingKey(const std::vector<KeyStroke>& strokes) const {
    // Place finds nothing in an unknown layout, so without this test the first stroke would be
    // reported as lacking.
    if (!keyboard_->known) return std::nullopt;
    for (const KeyStroke& stroke : strokes) {
        if (!Place(stroke)) return StrokeProblem(KeyProblem::What::LayoutLacksKey, stroke);
    }
    return std::nullopt;
}

// Needs no test for an unknown layout, since KeySymFor then returns the stroke's own keysym. The
// first stroke that fails is the one reported.
std::optional<KeyProblem> SeatLayout::Lacking(const std::vector<KeyStroke>& strokes) const {
    for (const KeyStroke& stroke : strokes) {
        if (!KeySymFor(stroke)) return StrokeProblem(KeyProblem::What::LayoutLacksKey, stroke);
    }
    return std::nullopt;
}

}  // namespace kalvero
