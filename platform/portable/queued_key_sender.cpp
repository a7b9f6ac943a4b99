#include "platform/portable/queued_key_sender.h"

#include <utility>

namespace kalvero {

KeyFailure QueuedKeySender::Send(std::string_view keys) {
    ParsedKeys parsed = ParseTypableKeys(keys);
    if (!parsed.ok()) return parsed.error->Describe();
    if (!parsed.strokes.empty()) pending_.push_back({std::string(keys), std::move(parsed.strokes)});
    return std::nullopt;
}

KeyFailure QueuedKeySender::EndTick() {
    const std::vector<Segment> segments = std::exchange(pending_, {});
    KeyFailure failure;
    if (!segments.empty()) failure = unavailable_.empty() ? TypeRun(segments) : unavailable_;
    return failure;
}

KeyFailure QueuedKeySender::Check(std::string_view keys) const {
    const ParsedKeys parsed = ParseTypableKeys(keys);
    if (!parsed.ok()) return parsed.error->Describe();
    return CheckLayout(keys);
}

KeyFailure QueuedKeySender::Prepare(const std::vector<std::string>& keys) {
    if (!unavailable_.empty()) return unavailable_;
    return GetReady(keys);
}

// A tick types its keys before it disarms, so nothing is pending here.
void QueuedKeySender::Unprepare() { ReleasePrepared(); }

void QueuedKeySender::TypePresses(const std::vector<PlannedKey>& presses,
                                  const std::function<void(std::uint32_t, bool)>& key,
                                  const std::function<void(std::uint32_t)>& state) {
    for (const PlannedKey& press : presses) {
        for (std::uint32_t held : press.held) key(held, true);
        if (state && press.state) state(press.state);
        key(press.key, true);
        key(press.key, false);
        for (auto it = press.held.rbegin(); it != press.held.rend(); ++it) key(*it, false);
        if (state && press.state) state(0);
    }
}

void QueuedKeySender::NoteWhereTyped(KeysWent where, std::optional<std::string> dropped) {
    if (where == KeysWent::Nowhere) {
        misdirected_ = "no window had the keyboard focus";
    } else if (dropped) {
        misdirected_ = std::move(dropped);
    } else if (where == KeysWent::OwnWindow) {
        misdirected_ = "the keys went to Kalvero's own window";
    } else {
        misdirected_.reset();
    }
}

void QueuedKeySender::AddFailure(KeyFailure& failure, const std::string& reason) {
    failure = failure ? *failure + "; " + reason : reason;
}

std::vector<QueuedKeySender::PlannedKey> QueuedKeySender::PlanRun(const std::vector<Segment>& segments,
                                                                const Planner& plan, KeyFailure& failure) {
    std::vector<PlannedKey> presses;
    for (const Segment& segment : segments) {
        std::vector<PlannedKey> planned;
        if (auto refused = plan(segment, planned)) {
            AddFailure(failure, *refused);
        } else {
            presses.insert(presses.end(), planned.begin(), planned.end());
        }
    }
    return presses;
}

}  // namespace kalvero
