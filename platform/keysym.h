// The X keysym of a key stroke: the number X11, xkbcommon (every Wayland
// keymap) and the RemoteDesktop portal all name keys by.
#pragma once

#include <cstdint>

#include "platform/key_notation.h"

namespace kalvero {

std::uint32_t KeySymOf(const KeyStroke& stroke);

// The modifier keys typed around a stroke.
inline constexpr std::uint32_t ShiftKeySym = 0xffe1;    // Shift_L
inline constexpr std::uint32_t ControlKeySym = 0xffe3;  // Control_L
inline constexpr std::uint32_t AltKeySym = 0xffe9;      // Alt_L

}  // namespace kalvero
