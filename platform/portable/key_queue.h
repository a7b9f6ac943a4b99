// The one key sender every platform types through: it checks each key
// string when it is sent, holds a tick's keys back, and types them as one
// run at the tick's end, under the lock that keeps instances apart, through
// the way of typing it is given. The way supplies only what is its own
// (TypingWay); where the desktop is still being asked which way it offers,
// the queue checks the notation alone, keeps an arming to get ready once
// the way comes, and a trigger's keys wait for it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/typing_lock.h"
#include "platform/portable/typing_way.h"
#include "schedule/key_sender.h"

namespace kalvero {

// How long a run waits for another instance's to end. A run takes
// milliseconds; one held longer belongs to an instance that hangs, and the
// run goes ahead without the lock: late keys are worse than mixed ones.
inline constexpr std::chrono::milliseconds TypingLockTimeout{2000};

class KeyQueue final : public KeySender {
public:
    // `lock` keeps this instance's runs apart from other instances'.
    // (`lockTimeout` is shorter only in tests.)
    explicit KeyQueue(std::unique_ptr<TypingLock> lock = std::make_unique<NoTypingLock>(),
                      std::chrono::milliseconds lockTimeout = TypingLockTimeout)
        : lock_(std::move(lock)), lockTimeout_(lockTimeout) {}
    // The way keeps no hold on a lock that is gone.
    ~KeyQueue() override {
        if (way_) way_->LendLock({});
    }
    KeyQueue(const KeyQueue&) = delete;
    KeyQueue& operator=(const KeyQueue&) = delete;

    // The way keys are typed through from now on; it outlives the queue,
    // or its use by it. An arming made before it came is got ready now,
    // and what that finds goes to the late note.
    void SetWay(TypingWay& way);
    TypingWay* Way() const { return way_; }
    // Called where keys must be typed before a way was given, to give one
    // (the desktop's answer is then waited for).
    void WhenWayNeeded(std::function<void()> needed) { wayNeeded_ = std::move(needed); }
    // Hears why keys may not be typed, found when an arming made before the
    // way came was got ready.
    void WhenLateNote(std::function<void(const KeyProblems&)> note) { lateNote_ = std::move(note); }

    KeyFailure Send(std::string_view keys) override;
    KeyFailure EndTick() override;
    // The notation first, then what the way of typing can tell.
    KeyFailure Check(std::string_view keys) const override;
    KeyFailure Prepare(const std::vector<std::string>& keys) override;
    KeyFailure Refresh(const std::vector<std::string>& keys) override;
    void KeysComing() override;
    void Unprepare() override;
    // Where the last run went, as the way noted it, and whether it had to
    // go ahead without waiting any longer for another instance's.
    KeyFailure Misdirected() override;

private:
    // Holds the typing lock for as long as it lives, once taken or waited
    // for as long as the timeout.
    class TypingHold {
    public:
        TypingHold(TypingLock& lock, std::chrono::milliseconds timeout);
        ~TypingHold();
        TypingHold(const TypingHold&) = delete;
        TypingHold& operator=(const TypingHold&) = delete;
        bool Held() const { return held_; }

    private:
        TypingLock& lock_;
        bool held_ = false;
    };

    std::unique_ptr<TypingLock> lock_;
    std::chrono::milliseconds lockTimeout_;
    TypingWay* way_ = nullptr;
    std::function<void()> wayNeeded_;
    std::function<void(const KeyProblems&)> lateNote_;
    std::optional<std::vector<std::string>> toPrepare_;  // armed before the way came
    bool lockWaitedOut_ = false;                          // the last run went ahead without the lock
    std::vector<TypingWay::Segment> pending_;
};

}  // namespace kalvero
