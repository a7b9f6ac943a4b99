/*
 * Queues parsed keys during a tick and types them together when it ends. Send fills pending_;
 * EndTick empties it, takes the typing lock and hands the segments to the derived TypeRun.
 * PlanRun, TypePresses and NoteWhereTyped are pieces such a run can be built from. What a run
 * notes about its target and the lock is kept for Misdirected to report after EndTick.
 */
#include "platform/portable/queued_key_sender.h"

#include <thread>
#include <utility>

namespace kalvero {

// Bad notation is reported at once and queues nothing. The text is copied because the view may not
// outlive the call.
KeyFailure QueuedKeySender::Send(std::string_view keys) {
    ParsedKeys parsed = ParseTypableKeys(keys);
    if (!parsed.ok()) return Failure(*parsed.error);
    if (!parsed.strokes.empty()) pending_.push_back({std::string(keys), std::move(parsed.strokes)});
    return std::nullopt;
}

KeyFailure QueuedKeySender::EndTick() {
    // The queue is emptied first, so keys refused because typing is unavailable are dropped, not
    // typed in a later tick. A tick without keys returns before the lock and leaves the last run's
    // findings standing.
    const std::vector<Segment> segments = std::exchange(pending_, {});
    if (segments.empty()) return std::nullopt;
    if (unavailable_) return unavailable_;
    // Must live until TypeRun has returned, since its destructor releases the lock.
    const TypingHold hold = HoldTyping();
    lockWaitedOut_ = !hold.Held();
    return TypeRun(segments);
}

KeyFailure QueuedKeySender::Misdirected() {
    KeyFailure problems;
    if (misdirected_) AddFailure(problems, *misdirected_);
    if (lockWaitedOut_) AddFailure(problems, KeyProblem{.what = KeyProblem::What::LockWaitedOut, .count = lockTimeout_.count()});
    return problems;
}

QueuedKeySender::TypingHold::TypingHold(TypingLock& lock, std::chrono::milliseconds timeout) : lock_(lock) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The lock is tried at least once, even with a zero timeout, then after pauses of at least a
    // millisecond until the deadline.
    while (!(held_ = lock_.TryTake()) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

QueuedKeySender::TypingHold::~TypingHold() {
    if (held_) lock_.Release();
}

KeyFailure QueuedKeySender::Check(std::string_view keys) const {
    const ParsedKeys parsed = ParseTypableKeys(keys);
    if (!parsed.ok()) return Failure(*parsed.error);
    // A way of typing the desktop does not offer types nothing. One still
    // waiting for the desktop's answer (a portal's question) is not this.
    if (unavailable_) return unavailable_;
    return CheckLayout(parsed.strokes);
}

KeyFailure QueuedKeySender::Prepare(const std::vector<std::string>& keys) {
    if (unavailable_) return unavailable_;
    return GetReady(keys);
}

// A tick types its keys before it disarms, so nothing is pending here.
void QueuedKeySender::Unprepare() { ReleasePrepared(); }

void QueuedKeySender::TypePresses(const std::vector<PlannedKey>& presses,
                                  const std::function<void(std::uint32_t, bool)>& key,
                                  const std::function<void(std::uint32_t)>& state) {
    for (const PlannedKey& press : presses) {
        for (std::uint32_t held : press.held) key(held, true);
        // A press with state 0 sends none; the press before it has already set the state back to
        // 0.
        if (state && press.state) state(press.state);
        key(press.key, true);
        key(press.key, false);
        for (auto it = press.held.rbegin(); it != press.held.rend(); ++it) key(*it, false);
        if (state && press.state) state(0);
    }
}

void QueuedKeySender::TypeWithUserHeldLetGo(const UserHeld& held,
                                            const std::function<void(std::uint32_t, bool)>& key,
                                            const std::function<void(bool)>& capsLock,
                                            const std::function<void()>& run) {
    // Caps Lock is set both times while these modifiers are up, so they cannot combine with it.
    for (std::uint32_t modifier : held.modifiers) key(modifier, false);
    if (held.capsLock) capsLock(false);
    run();
    if (held.capsLock) capsLock(true);
    for (std::uint32_t modifier : held.modifiers) key(modifier, true);
}

// The order decides which reason wins: no focus, then dropped keys, then the own window. Keys that
// went elsewhere with nothing dropped clear the earlier finding.
void QueuedKeySender::NoteWhereTyped(KeysWent where, std::optional<KeyProblem> dropped) {
    if (where == KeysWent::Nowhere) {
        misdirected_ = KeyProblem{KeyProblem::What::NoFocus};
    } else if (dropped) {
        misdirected_ = std::move(dropped);
    } else if (where == KeysWent::OwnWindow) {
        misdirected_ = KeyProblem{KeyProblem::What::OwnWindow};
    } else {
        misdirected_.reset();
    }
}

void QueuedKeySender::AddFailure(KeyFailure& failure, KeyProblem reason) {
    if (!failure) failure.emplace();
    failure->push_back(std::move(reason));
}

std::vector<QueuedKeySender::PlannedKey> QueuedKeySender::PlanRun(const std::vector<Segment>& segments,
                                                                const Planner& plan, KeyFailure& failure) {
    std::vector<PlannedKey> presses;
    for (const Segment& segment : segments) {
        // Fresh for each segment, so presses planned before a refusal are thrown away: if the
        // second of three segments fails halfway, the result holds the first and the third.
        std::vector<PlannedKey> planned;
        if (auto refused = plan(segment, planned)) {
            AddFailure(failure, std::move(*refused));
        } else {
            presses.insert(presses.end(), planned.begin(), planned.end());
        }
    }
    return presses;
}

}  // namespace kalvero
