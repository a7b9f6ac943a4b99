// How keys are typed on this Linux desktop, chosen when the program starts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/linux/keys/desktop_key_sender.h"

namespace kalvero {

// Without WAYLAND_DISPLAY: XTest. On Wayland, the first the desktop offers
// of: a virtual keyboard, KDE's fake input, the RemoteDesktop portal, XTest
// through XWayland (X applications only). KALVERO_KEYS (xtest,
// virtual-keyboard, kde-fake-input or portal) picks one whatever the
// desktop offers, to try another way when the chosen one does not reach the
// TV application. `refused` hears of a refusal that comes after the arming
// (the user declined the portal's question); `wayChanged`, that the chosen
// way's Way says something new (the portal's question is open, or not).
std::unique_ptr<DesktopKeySender> ChooseKeySender(std::function<void(const std::string&)> refused,
                                                  std::function<void()> wayChanged = {});

}  // namespace kalvero
