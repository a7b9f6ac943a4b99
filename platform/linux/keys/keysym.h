// The X keysym of a key stroke: the number X11, xkbcommon (every Wayland
// keymap) and the RemoteDesktop portal all name keys by.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/portable/key_notation.h"

namespace kalvero {

std::uint32_t KeySymOf(const KeyStroke& stroke);

// The modifier keys typed around a stroke.
inline constexpr std::uint32_t ShiftKeySym = 0xffe1;    // Shift_L
inline constexpr std::uint32_t ControlKeySym = 0xffe3;  // Control_L
inline constexpr std::uint32_t AltKeySym = 0xffe9;      // Alt_L
// Meta_L, which a PC layout puts beside Alt_L on the Alt key: X terminals
// send their Escape prefix for the modifier that carries it.
inline constexpr std::uint32_t MetaKeySym = 0xffe7;
inline constexpr std::uint32_t Level3ShiftKeySym = 0xfe03;  // ISO_Level3_Shift, AltGr

// The modifier keys to hold down around a stroke, in the order they are
// pressed: Shift (also when the key's place needs it, `shifted`), AltGr
// (when it needs that, `level3`), Control, Alt.
std::vector<std::uint32_t> HeldModifiers(const KeyStroke& stroke, bool shifted, bool level3 = false);

}  // namespace kalvero
