/*
 * Keeps a table of keysyms and turns it into an XKB layout. A key's code is its position in the
 * table plus one, and entries are added at the end and not removed, so a code handed out by Find
 * stays good as the table grows. Add fills the table, Source writes it as text, and Compile has
 * xkbcommon read that text and write it back with the modifier masks.
 */
#include "platform/linux/virtual_keyboard/own_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "platform/linux/keys/keysym.h"

namespace kalvero {

namespace {

// XKB keycodes are the input codes plus 8, and X reads 8 to 255.
constexpr std::uint32_t XkbOffset = 8;
// 255 - 8 = 247 keys, of which the constructor takes three.
constexpr std::uint32_t LastCode = 255 - XkbOffset;

std::string KeySymName(std::uint32_t keysym) {
    char name[64];
    if (xkb_keysym_get_name(keysym, name, sizeof name) < 0) return "NoSymbol";
    return name;
}

std::string KeyName(std::uint32_t code) { return "<K" + std::to_string(code) + ">"; }

}  // namespace

// Zero for other keysyms, so a caller can OR the result into a modifier state without a check.
std::uint32_t OwnKeymap::Compiled::MaskOf(std::uint32_t modifierKeySym) const {
    switch (modifierKeySym) {
        case ShiftKeySym: return shiftMask;
        case ControlKeySym: return controlMask;
        case AltKeySym: return altMask;
        default: return 0;
    }
}

// The order must match ShiftCode, ControlCode and AltCode (1, 2, 3), which Source uses for the
// modifier_map lines.
OwnKeymap::OwnKeymap() {
    // The Alt key as on a PC keyboard, [ Alt_L, Meta_L ], so that X
    // applications on XWayland find Meta on the modifier Alt sets.
    keys_ = {{ShiftKeySym, ShiftKeySym}, {ControlKeySym, ControlKeySym}, {AltKeySym, MetaKeySym}};
}

std::optional<OwnKeyPlace> OwnKeymap::Find(std::uint32_t keysym) const {
    for (std::uint32_t i = 0; i < keys_.size(); ++i) {
        // Lower is tested first, so a keysym without case is found unshifted. Meta, the upper half
        // of the third key, gives code 3 with Shift.
        if (keys_[i].lower == keysym) return OwnKeyPlace{i + 1, false};
        if (keys_[i].upper == keysym) return OwnKeyPlace{i + 1, true};
    }
    return std::nullopt;
}

bool OwnKeymap::Add(std::uint32_t keysym) {
    if (Find(keysym)) return true;
    if (keys_.size() >= LastCode) return false;
    // A letter and its capital share a key, so Shift with the letter gives
    // the capital, as on a real keyboard.
    const std::uint32_t lower = xkb_keysym_to_lower(keysym);
    const std::uint32_t upper = xkb_keysym_to_upper(lower);
    // A digit passes too, with lower and upper both itself. A keysym that its case pair would not
    // contain gets a key of its own, or Find would miss it.
    if (xkb_keysym_to_lower(upper) == lower && (keysym == lower || keysym == upper)) {
        keys_.push_back({lower, upper});
    } else {
        keys_.push_back({keysym, keysym});
    }
    changed_ = true;
    return true;
}

std::string OwnKeymap::Source() const {
    std::string text = "xkb_keymap {\nxkb_keycodes \"kalvero\" {\nminimum = 8;\nmaximum = 255;\n";
    // The first key becomes "<K1> = 9;".
    for (std::uint32_t i = 0; i < keys_.size(); ++i)
        text += KeyName(i + 1) + " = " + std::to_string(i + 1 + XkbOffset) + ";\n";
    text += "};\nxkb_types \"kalvero\" { include \"complete\" };\n"
            "xkb_compatibility \"kalvero\" { include \"complete\" };\nxkb_symbols \"kalvero\" {\n";
    for (std::uint32_t i = 0; i < keys_.size(); ++i) {
        text += "key " + KeyName(i + 1) + " { [ " + KeySymName(keys_[i].lower);
        if (keys_[i].upper != keys_[i].lower) text += ", " + KeySymName(keys_[i].upper);
        text += " ] };\n";
    }
    text += "modifier_map Shift { " + KeyName(ShiftCode) + " };\n";
    text += "modifier_map Control { " + KeyName(ControlCode) + " };\n";
    text += "modifier_map Mod1 { " + KeyName(AltCode) + " };\n};\n};\n";
    return text;
}

OwnKeymap::Compiled OwnKeymap::Compile() {
    changed_ = false;
    Compiled compiled;
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
    if (!context) return compiled;
    const std::string source = Source();
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_string(context.get(), source.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    if (!keymap) return compiled;
    // xkbcommon allocates this string with malloc, so free must release it.
    const std::unique_ptr<char, decltype(&free)> text(xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1),
                                                      free);
    if (!text) return compiled;
    compiled.text = text.get();
    const auto mask = [&](const char* name) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap.get(), name);
        // Shift has index 0 and gives mask 1, Control index 2 and mask 4. A name the keymap lacks
        // gives 0.
        return index == XKB_MOD_INVALID ? 0u : 1u << index;
    };
    compiled.shiftMask = mask(XKB_MOD_NAME_SHIFT);
    compiled.controlMask = mask(XKB_MOD_NAME_CTRL);
    compiled.altMask = mask(XKB_MOD_NAME_ALT);
    return compiled;
}

}  // namespace kalvero
