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
#include "platform/portable/typing_turns.h"
#include "platform/portable/typing_way.h"
#include "schedule/key_sender.h"

namespace kalvero {

class KeyQueue final : public KeySender {
public:
    // `turns` keep this instance's runs apart from other instances', and
    // are shared with what else holds the desktop's typing lock.
    explicit KeyQueue(std::shared_ptr<TypingTurns> turns = std::make_shared<TypingTurns>())
        : turns_(std::move(turns)) {}
    // (`lockTimeout` is shorter only in tests.)
    explicit KeyQueue(std::unique_ptr<TypingLock> lock, std::chrono::milliseconds lockTimeout = TypingLockTimeout)
        : turns_(std::make_shared<TypingTurns>(std::move(lock), lockTimeout, lockTimeout)) {}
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
    std::shared_ptr<TypingTurns> turns_;
    TypingWay* way_ = nullptr;
    std::function<void()> wayNeeded_;
    std::function<void(const KeyProblems&)> lateNote_;
    std::optional<std::vector<std::string>> toPrepare_;  // armed before the way came
    bool lockWaitedOut_ = false;                          // the last run went ahead without the lock
    std::optional<TypingLockHolder> holder_;              // who held it then, where that can be told
    std::vector<TypingWay::Segment> pending_;
};

}  // namespace kalvero
