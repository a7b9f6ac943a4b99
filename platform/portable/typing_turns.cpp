#include "platform/portable/typing_turns.h"

#include <thread>

namespace kalvero {

namespace {

// Waits until `done`, or until no other instance took the lock for as long
// as one may hold it, or the whole limit: whether `done` came.
bool WaitWhileOthersMove(const TypingLock& lock, std::chrono::milliseconds holderTimeout,
                         std::chrono::milliseconds limit, const std::function<bool()>& done,
                         const std::function<bool()>& ending, bool& interrupted) {
    const auto start = std::chrono::steady_clock::now();
    auto holderSince = start;
    std::uint64_t takes = lock.Takes();
    while (!done()) {
        // Asked every few milliseconds: the program's end is heard within
        // them.
        if (ending && ending()) {
            interrupted = true;
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (const std::uint64_t seen = lock.Takes(); seen != takes) {
            takes = seen;
            holderSince = now;
        }
        if (now - holderSince >= holderTimeout || now - start >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

bool TypingTurns::Take() {
    held_ = WaitWhileOthersMove(*lock_, holderTimeout_, limit_, [this] { return lock_->TryTake(); }, ending_,
                                interrupted_);
    return held_;
}

bool TypingTurns::Enter() {
    if (depth_++ > 0) return held_;
    interrupted_ = false;
    return Take();
}

bool TypingTurns::TryEnter() {
    if (depth_ > 0) {
        ++depth_;
        return true;
    }
    if (!lock_->TryTake()) return false;
    held_ = true;
    depth_ = 1;
    return true;
}

void TypingTurns::Leave() {
    if (depth_ == 0 || --depth_ > 0) return;
    if (held_) lock_->Release();
    held_ = false;
}

bool TypingTurns::Pause(const std::function<bool()>& until) {
    if (held_) lock_->Release();
    held_ = false;
    const bool came = WaitWhileOthersMove(*lock_, holderTimeout_, limit_, until, ending_, interrupted_);
    Take();
    return came;
}

}  // namespace kalvero
