// Types key strings through SendInput into the foreground window.
#pragma once

#include "platform/queued_key_sender.h"

namespace kalvero {

class SendInputKeySender : public QueuedKeySender {
private:
    KeyFailure TypeRun(const std::vector<KeyStroke>& strokes) override;
};

}  // namespace kalvero
