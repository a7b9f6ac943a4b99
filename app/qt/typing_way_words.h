// How keys are typed on this Linux desktop, in the words the channel box's
// tooltip and standard error give the user.
#pragma once

#include <string>

#include "platform/linux/keys/desktop_key_sender.h"

namespace kalvero {

std::string TypingWayWords(const DesktopKeySender& way);

}  // namespace kalvero
