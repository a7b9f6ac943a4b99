#include "platform/portable/key_queue.h"

#include <utility>

namespace kalvero {

void KeyQueue::SetWay(TypingWay& way) {
    way_ = &way;
    way.LendLock([this](const std::function<void()>& keys) {
        const TypingHold hold(*turns_);
        keys();
    });
    if (!toPrepare_) return;
    const std::vector<std::string> keys = *std::exchange(toPrepare_, std::nullopt);
    if (const KeyFailure failure = Prepare(keys); failure && lateNote_) lateNote_(*failure);
}

KeyFailure KeyQueue::Send(std::string_view keys) {
    ParsedKeys parsed = ParseTypableKeys(keys);
    if (!parsed.ok()) return Failure(*parsed.error);
    if (!parsed.strokes.empty()) pending_.push_back({std::string(keys), std::move(parsed.strokes)});
    return std::nullopt;
}

// A trigger's keys before the way came wait for it: typed late beats not
// typed.
KeyFailure KeyQueue::EndTick() {
    const std::vector<TypingWay::Segment> segments = std::exchange(pending_, {});
    if (segments.empty()) return std::nullopt;
    if (!way_ && wayNeeded_) wayNeeded_();
    if (!way_) return Failure({KeyProblem::What::NoWayOfTyping});
    if (way_->Unavailable()) return way_->Unavailable();
    const TypingHold hold(*turns_);
    // The program was told to end while the run waited: nothing more is
    // typed.
    if (turns_->Interrupted()) return Failure({KeyProblem::What::Ending});
    lockWaitedOut_ = !hold.Held();
    // Asked while it still holds on: who kept the run waiting.
    holder_ = lockWaitedOut_ ? turns_->Lock().Holder() : std::nullopt;
    return way_->TypeRun(segments);
}

KeyFailure KeyQueue::Misdirected() {
    KeyFailure problems;
    if (way_ && way_->WentAstray()) TypingWay::AddFailure(problems, *way_->WentAstray());
    if (lockWaitedOut_) {
        const std::int64_t waited = turns_->HolderTimeout().count();
        if (holder_ && !holder_->kalvero) {
            TypingWay::AddFailure(problems, {.what = KeyProblem::What::LockHeldByOther,
                                             .text = holder_->program,
                                             .count = waited,
                                             .limit = holder_->user,
                                             .code = holder_->process});
        } else {
            TypingWay::AddFailure(problems, {.what = KeyProblem::What::LockWaitedOut, .count = waited});
        }
    }
    return problems;
}

KeyFailure KeyQueue::Check(std::string_view keys) const {
    const ParsedKeys parsed = ParseTypableKeys(keys);
    if (!parsed.ok()) return Failure(*parsed.error);
    // Before the way came, the notation alone. A way the desktop does not
    // offer types nothing; one still waiting for the desktop's answer (a
    // portal's question) is not that.
    if (!way_) return std::nullopt;
    if (way_->Unavailable()) return way_->Unavailable();
    return way_->CheckLayout(parsed.strokes);
}

// What keeps the instances from telling each other of this recording is
// said with what the way found.
KeyFailure KeyQueue::Prepare(const std::vector<std::string>& keys) {
    KeyFailure found;
    if (!way_) {
        toPrepare_ = keys;
    } else if (way_->Unavailable()) {
        found = way_->Unavailable();
    } else {
        found = way_->GetReady(keys);
    }
    if (const std::optional<KeyProblem> shared = turns_->Lock().SharedProblem())
        TypingWay::AddFailure(found, *shared);
    return found;
}

KeyFailure KeyQueue::Refresh(const std::vector<std::string>& keys) {
    if (!way_) {
        if (toPrepare_) toPrepare_ = keys;
        return std::nullopt;
    }
    if (way_->Unavailable()) return std::nullopt;
    return way_->Refresh(keys);
}

void KeyQueue::KeysComing() {
    if (way_ && !way_->Unavailable()) way_->KeysComing();
}

// A tick types its keys before it disarms, so nothing is pending here.
void KeyQueue::Unprepare() {
    toPrepare_.reset();
    if (way_) way_->ReleasePrepared();
}

}  // namespace kalvero
