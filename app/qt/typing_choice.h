// How keys are typed on this Linux desktop, chosen when the program starts
// (where it waits for the desktop portal, as its answer comes).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/qt/key_sender_choice.h"

namespace kalvero {

// Without WAYLAND_DISPLAY: XTest. On Wayland, the first the desktop offers
// of: a virtual keyboard, KDE's fake input, the RemoteDesktop portal, XTest
// through XWayland (X applications only). KALVERO_KEYS (xtest,
// virtual-keyboard, kde-fake-input or portal) picks one whatever the
// desktop offers, to try another way when the chosen one does not reach the
// TV application. `refused` hears of a refusal that comes after the arming
// (the user declined the portal's question); `wayChanged`, that the chosen
// way's Way says something new (the portal's question is open, or not) or
// that the layout it types in changed.
std::unique_ptr<KeySenderChoice> ChooseKeySender(std::function<void(const std::string&)> refused,
                                                 std::function<void()> wayChanged = {});

}  // namespace kalvero
