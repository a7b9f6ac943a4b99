#include "platform/queued_key_sender.h"

#include <utility>

namespace kalvero {

KeyFailure QueuedKeySender::Send(std::string_view keys) {
    const ParsedKeys parsed = ParseTypableKeys(keys);
    if (!parsed.ok()) return parsed.error->Describe();
    pending_.insert(pending_.end(), parsed.strokes.begin(), parsed.strokes.end());
    return std::nullopt;
}

KeyFailure QueuedKeySender::EndTick() {
    const std::vector<KeyStroke> strokes = std::exchange(pending_, {});
    if (strokes.empty()) return std::nullopt;
    return TypeRun(strokes);
}

}  // namespace kalvero
