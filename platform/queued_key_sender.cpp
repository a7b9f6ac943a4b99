/*
 * Send rejects a bad key string at once and queues the strokes of a good one; EndTick empties the
 * queue before typing, so a failed run is not repeated.
 */
#include "platform/queued_key_sender.h"

#include <utility>

namespace kalvero {

KeyFailure QueuedKeySender::Send(std::string_view keys) {
    const ParsedKeys parsed = ParseTypableKeys(keys);
    if (!parsed.ok()) return parsed.error->Describe();
    if (!parsed.strokes.empty()) pending_.push_back(parsed.strokes);
    return std::nullopt;
}

KeyFailure QueuedKeySender::EndTick() {
    const std::vector<Segment> segments = std::exchange(pending_, {});
    if (segments.empty()) return std::nullopt;
    return TypeRun(segments);
}

}  // namespace kalvero
