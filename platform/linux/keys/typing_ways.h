// The order in which the ways of typing of a Linux desktop are tried: a
// choice of the desktop alone, apart from making the ways.
#pragma once

#include <string_view>
#include <vector>

namespace kalvero {

enum class TypingWayKind { XTest, VirtualKeyboard, KdeFakeInput, Portal, XTestOnXWayland };

// Without a Wayland display: XTest. On Wayland, the first the desktop
// offers of: a virtual keyboard, KDE's fake input, the RemoteDesktop portal,
// XTest through XWayland (X applications only; tried only where there is an
// X display). `forced` (KALVERO_KEYS: xtest, virtual-keyboard,
// kde-fake-input or portal) names the one way taken whatever the desktop
// offers; a value that names no way is no choice.
//
// The first way in the list that can type is taken; the forced way is the
// only one in it, and is taken even where it cannot type, so the user
// learns why.
std::vector<TypingWayKind> TypingWaysInOrder(std::string_view forced, bool wayland, bool x11Display);

}  // namespace kalvero
