// What every platform's key sender does alike: check each key string when it
// is sent, hold the keys back, and type all of a tick's keys as one run at
// its end.
#pragma once

#include <vector>

#include "platform/key_notation.h"
#include "schedule/key_sender.h"

namespace kalvero {

class QueuedKeySender : public KeySender {
public:
    KeyFailure Send(std::string_view keys) final;
    KeyFailure EndTick() final;

protected:
    // Types the strokes as one uninterrupted run; called only with some.
    virtual KeyFailure TypeRun(const std::vector<KeyStroke>& strokes) = 0;

private:
    std::vector<KeyStroke> pending_;
};

}  // namespace kalvero
