// Types key strings through SendInput into the foreground window.
#pragma once

#include <vector>

#include "platform/key_notation.h"
#include "platform/key_sender.h"

namespace kalvero {

class SendInputKeySender : public KeySender {
public:
    KeyFailure Send(std::string_view keys) override;
    KeyFailure EndTick() override;

private:
    std::vector<KeyStroke> pending_;
};

}  // namespace kalvero
