#include "platform/portable/queued_key_sender.h"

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
    KeyFailure failure;
    if (!segments.empty()) failure = TypeRun(segments);
    if (std::exchange(releaseAfterRun_, false)) ReleasePrepared();
    return failure;
}

void QueuedKeySender::AddFailure(KeyFailure& failure, const std::string& reason) {
    failure = failure ? *failure + "; " + reason : reason;
}

std::vector<KeyStroke> QueuedKeySender::TypableStrokes(const std::vector<Segment>& segments, const Refusal& refuse,
                                                       KeyFailure& failure) {
    std::vector<KeyStroke> strokes;
    for (const Segment& segment : segments) {
        if (auto refused = refuse(segment)) {
            AddFailure(failure, *refused);
        } else {
            strokes.insert(strokes.end(), segment.begin(), segment.end());
        }
    }
    return strokes;
}

// The stop trigger disarms before its tick's keys are typed.
void QueuedKeySender::Unprepare() {
    if (pending_.empty()) {
        ReleasePrepared();
    } else {
        releaseAfterRun_ = true;
    }
}

}  // namespace kalvero
