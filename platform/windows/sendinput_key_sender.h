// Types key strings through SendInput into the foreground window.
#pragma once

#include <optional>
#include <string>

#include "platform/portable/queued_key_sender.h"

namespace kalvero {

class SendInputKeySender : public QueuedKeySender {
public:
    std::optional<std::string> Misdirected() override { return misdirected_; }

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override;

    std::optional<std::string> misdirected_;
};

}  // namespace kalvero
