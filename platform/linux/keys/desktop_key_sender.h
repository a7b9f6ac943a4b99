// A way of typing on a Linux desktop, as the window sees it whichever way
// was chosen: whether it can type, how it types, and its share of each tick.
#pragma once

#include <optional>
#include <string>

#include "platform/linux/keys/typing_lock.h"
#include "platform/linux/keys/typing_ways.h"
#include "platform/portable/queued_key_sender.h"

namespace kalvero {

class DesktopKeySender : public QueuedKeySender {
public:
    DesktopKeySender() : QueuedKeySender(std::make_unique<FileTypingLock>()) {}

    // How keys are typed (nothing where they cannot be), for the window to
    // tell the user, with what the keys cannot reach that way.
    virtual std::optional<TypingWay> Way() const = 0;
    // Whether the desktop is asking the user now to let Kalvero type.
    virtual bool Asking() const { return false; }

    // At the start of every tick: reads what the display server sent, so
    // nothing piles up between runs. `armed` tells whether the schedule is.
    virtual void Tick(bool armed) { (void)armed; }
};

}  // namespace kalvero
