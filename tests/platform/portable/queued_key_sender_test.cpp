// The part every key sender shares: a tick's keys go out as one run at its
// end, each run holding the lock that keeps instances apart, and through
// one typing loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/portable/queued_key_sender.h"

namespace kalvero {
namespace {

// A lock another instance holds (`free` false) or nobody does; it records
// what this instance did with it into the same list as the runs.
class FakeLock : public TypingLock {
public:
    FakeLock(std::vector<std::string>& events, bool free) : events_(events), free_(free) {}
    bool TryTake() override {
        if (free_) events_.push_back("locked");
        return free_;
    }
    void Release() override { events_.push_back("unlocked"); }

private:
    std::vector<std::string>& events_;
    bool free_;
};

class RecordingSender : public QueuedKeySender {
public:
    RecordingSender() = default;
    RecordingSender(std::vector<std::string>& log, bool lockFree)
        : QueuedKeySender(std::make_unique<FakeLock>(log, lockFree), std::chrono::milliseconds(20)), log_(&log) {}
    std::vector<std::string> events;
    void Unavailable(KeyProblem why) { SetUnavailable(std::move(why)); }

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override {
        log_->push_back("run of " + std::to_string(segments.size()));
        return std::nullopt;
    }
    void ReleasePrepared() override { log_->push_back("released"); }
    std::vector<std::string>* log_ = &events;
};

// A run holds the lock from before its first key to after its last. One
// that waited out another instance's lock is typed whole all the same, and
// the note of the run says so.
TEST(QueuedKeySender, ARunHoldsTheTypingLockOrSaysItWentWithout) {
    for (const bool free : {true, false}) {
        SCOPED_TRACE(free ? "the lock is free" : "another instance holds the lock");
        std::vector<std::string> events;
        RecordingSender keys(events, free);
        ASSERT_FALSE(keys.Send("7"));
        ASSERT_FALSE(keys.Send("{R}"));
        EXPECT_FALSE(keys.EndTick()) << "typed: no failure";
        if (free) {
            EXPECT_EQ(events, (std::vector<std::string>{"locked", "run of 2", "unlocked"}));
            EXPECT_EQ(keys.Misdirected(), std::nullopt);
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"run of 2"}));
            EXPECT_EQ(keys.Misdirected(), Failure({.what = KeyProblem::What::LockWaitedOut, .count = 20}));
        }
    }
}

// A string the notation refuses is never queued, so the run holds only the
// rest.
TEST(QueuedKeySender, ARefusedStringIsNotTyped) {
    RecordingSender keys;
    EXPECT_TRUE(keys.Send("{NOPE}"));
    EXPECT_FALSE(keys.EndTick());
    EXPECT_TRUE(keys.events.empty());
    ASSERT_FALSE(keys.Send("{R}"));
    EXPECT_TRUE(keys.Send("{NOPE}"));
    EXPECT_FALSE(keys.EndTick());
    EXPECT_EQ(keys.events, (std::vector<std::string>{"run of 1"}));
}

// A way that cannot type says why at every run and every arming, and the
// keys sent meanwhile are dropped, not typed later.
TEST(QueuedKeySender, UnavailableRefusesEveryRunAndArming) {
    RecordingSender keys;
    const KeyProblem noXTest{KeyProblem::What::NoXTest};
    keys.Unavailable(noXTest);
    ASSERT_FALSE(keys.Send("7{R}"));
    EXPECT_EQ(keys.EndTick(), Failure(noXTest));
    EXPECT_EQ(keys.Prepare({"7", "{R}"}), Failure(noXTest));
    EXPECT_FALSE(keys.EndTick()) << "nothing was sent since";
    EXPECT_TRUE(keys.events.empty());
}

// The one loop every way types through: held keys down in order, the key
// down and up, held keys up in reverse; the state around them where a way
// sends it.
TEST(QueuedKeySender, TypePressesHoldsModifiersAroundEachKey) {
    std::vector<std::string> sent;
    const auto key = [&](std::uint32_t code, bool down) {
        std::string event = down ? "+" : "-";
        event += std::to_string(code);
        sent.push_back(event);
    };
    const auto state = [&](std::uint32_t mask) {
        std::string event = "state ";
        event += std::to_string(mask);
        sent.push_back(event);
    };
    QueuedKeySender::TypePresses({{10, {1, 2}, 5}, {11, {}, 0}}, key, state);
    EXPECT_EQ(sent, (std::vector<std::string>{"+1", "+2", "state 5", "+10", "-10", "-2", "-1", "state 0", "+11",
                                              "-11"}));
    sent.clear();
    QueuedKeySender::TypePresses({{10, {1}, 5}}, key);
    EXPECT_EQ(sent, (std::vector<std::string>{"+1", "+10", "-10", "-1"}));
}

}  // namespace
}  // namespace kalvero
