// The queue every way of typing shares: a tick's keys go out as one run at
// its end, each run holding the lock that keeps instances apart, through
// one typing loop; before the way comes, the notation alone is checked, an
// arming waits to be got ready, and a trigger's keys wait for the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/portable/key_queue.h"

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
    std::optional<TypingLockHolder> Holder() const override { return holder; }
    std::optional<KeyProblem> SharedProblem() const override { return shared; }

    std::optional<TypingLockHolder> holder;
    std::optional<KeyProblem> shared;

private:
    std::vector<std::string>& events_;
    bool free_;
};

// A way that records its runs, what it got ready and let go, and keys it
// types outside a run, into the same list as the lock's events.
class RecordingWay : public TypingWay {
public:
    explicit RecordingWay(std::vector<std::string>& log) : log_(log) {}
    void Unavailable(KeyProblem why) { SetUnavailable(std::move(why)); }
    void TypeAlone() {
        TypeOutsideRun([this] { log_.push_back("keys outside a run"); });
    }
    KeyFailure getReady;
    char32_t lacking = 0;

    KeyFailure TypeRun(const std::vector<Segment>& segments) override {
        log_.push_back("run of " + std::to_string(segments.size()));
        return std::nullopt;
    }
    KeyFailure GetReady(const std::vector<std::string>& keys) override {
        log_.push_back("ready for " + std::to_string(keys.size()));
        return getReady;
    }
    KeyFailure CheckLayout(const std::vector<KeyStroke>& strokes) const override {
        for (const KeyStroke& stroke : strokes) {
            if (stroke.character == lacking) return Failure(StrokeProblem(KeyProblem::What::LayoutLacksKey, stroke));
        }
        return std::nullopt;
    }
    void ReleasePrepared() override { log_.push_back("released"); }

private:
    std::vector<std::string>& log_;
};

// A queue with a lock another instance holds (`free` false) or nobody
// does, typing through a recording way.
struct RecordingSender {
    std::vector<std::string> events;
    RecordingWay way{events};
    FakeLock* lock;
    KeyQueue keys;
    explicit RecordingSender(bool lockFree = true, bool withWay = true)
        : keys(MakeLock(lockFree), std::chrono::milliseconds(20)) {
        if (withWay) keys.SetWay(way);
    }

private:
    std::unique_ptr<TypingLock> MakeLock(bool free) {
        auto made = std::make_unique<FakeLock>(events, free);
        lock = made.get();
        return made;
    }
};

// A run holds the lock from before its first key to after its last, as do
// keys a way types outside a run. A run that waited out another instance's
// lock is typed whole all the same, and the note of the run says so.
TEST(KeyQueue, ARunAndKeysOutsideOneHoldTheTypingLockOrSayItWentWithout) {
    for (const bool free : {true, false}) {
        SCOPED_TRACE(free ? "the lock is free" : "another instance holds the lock");
        RecordingSender sender(free);
        KeyQueue& keys = sender.keys;
        ASSERT_FALSE(keys.Send("7"));
        ASSERT_FALSE(keys.Send("{R}"));
        EXPECT_FALSE(keys.EndTick()) << "typed: no failure";
        sender.way.TypeAlone();
        if (free) {
            EXPECT_EQ(sender.events, (std::vector<std::string>{"locked", "run of 2", "unlocked", "locked",
                                                               "keys outside a run", "unlocked"}));
            EXPECT_EQ(keys.Misdirected(), std::nullopt);
        } else {
            EXPECT_EQ(sender.events, (std::vector<std::string>{"run of 2", "keys outside a run"}));
            EXPECT_EQ(keys.Misdirected(), Failure({.what = KeyProblem::What::LockWaitedOut, .count = 20}));
        }
    }
}

// Who held the lock past the wait is named where it is not a Kalvero; what
// keeps the instances from sharing their recordings is said at arming.
TEST(KeyQueue, TheNotesNameWhatHeldTheLockAndWhatKeepsTheRecordingsUnshared) {
    using What = KeyProblem::What;
    struct Case {
        std::optional<TypingLockHolder> holder;
        KeyProblem said;
    };
    for (const Case& c : {
             Case{std::nullopt, {.what = What::LockWaitedOut, .count = 20}},
             Case{TypingLockHolder{.process = 42, .program = "Kalvero", .kalvero = true, .user = 1001},
                  {.what = What::LockWaitedOut, .count = 20}},
             Case{TypingLockHolder{.process = 42, .program = "sleep", .user = 1001},
                  {.what = What::LockHeldByOther, .text = "sleep", .count = 20, .limit = 1001, .code = 42}},
         }) {
        RecordingSender sender(false);
        sender.lock->holder = c.holder;
        ASSERT_FALSE(sender.keys.Send("7"));
        EXPECT_FALSE(sender.keys.EndTick());
        EXPECT_EQ(sender.keys.Misdirected(), Failure(c.said));
    }
    RecordingSender sender;
    const KeyProblem unshared{.what = What::SharedFileUnusable, .text = "/tmp/kalvero-typing-x0.lock"};
    sender.lock->shared = unshared;
    EXPECT_EQ(sender.keys.Prepare({"7", "{R}"}), Failure(unshared));
    sender.way.getReady = Failure({.what = What::LayoutLacksKey, .character = U'ä'});
    EXPECT_EQ(sender.keys.Prepare({"ä"}), (KeyProblems{{.what = What::LayoutLacksKey, .character = U'ä'}, unshared}));
}

// A string the notation refuses is never queued, so the run holds only the
// rest.
TEST(KeyQueue, ARefusedStringIsNotTyped) {
    RecordingSender sender;
    KeyQueue& keys = sender.keys;
    EXPECT_TRUE(keys.Send("{NOPE}"));
    EXPECT_FALSE(keys.EndTick());
    EXPECT_TRUE(sender.events.empty());
    ASSERT_FALSE(keys.Send("{R}"));
    EXPECT_TRUE(keys.Send("{NOPE}"));
    EXPECT_FALSE(keys.EndTick());
    EXPECT_EQ(sender.events, (std::vector<std::string>{"locked", "run of 1", "unlocked"}));
}

// A way that cannot type says why at every run and every arming, and the
// keys sent meanwhile are dropped, not typed later.
TEST(KeyQueue, UnavailableRefusesEveryRunAndArming) {
    RecordingSender sender;
    KeyQueue& keys = sender.keys;
    const KeyProblem noXTest{KeyProblem::What::NoXTest};
    sender.way.Unavailable(noXTest);
    ASSERT_FALSE(keys.Send("7{R}"));
    EXPECT_EQ(keys.EndTick(), Failure(noXTest));
    EXPECT_EQ(keys.Prepare({"7", "{R}"}), Failure(noXTest));
    EXPECT_EQ(keys.Check("7"), Failure(noXTest));
    EXPECT_FALSE(keys.EndTick()) << "nothing was sent since";
    EXPECT_TRUE(sender.events.empty());
}

// Where the desktop is still asked which way it offers: a channel is
// checked for its notation alone, an arming is got ready once the way
// comes (what that finds is said then), and a trigger's keys ask for the
// way and wait for it.
TEST(KeyQueue, BeforeTheWayComesNothingIsLost) {
    RecordingSender sender(true, false);
    KeyQueue& keys = sender.keys;
    sender.way.lacking = U'€';
    sender.way.getReady = Failure({KeyProblem::What::PortalDeclined});
    std::vector<KeyProblems> late;
    keys.WhenLateNote([&](const KeyProblems& why) { late.push_back(why); });
    EXPECT_EQ(keys.Check("{NOPE}")->front().what, KeyProblem::What::UnknownKeyName);
    EXPECT_FALSE(keys.Check("7€")) << "the layout is not known yet";
    EXPECT_FALSE(keys.Prepare({"7", "{R}", "{S}"}));
    EXPECT_TRUE(sender.events.empty());

    int asked = 0;
    keys.WhenWayNeeded([&] {
        ++asked;
        keys.SetWay(sender.way);
    });
    ASSERT_FALSE(keys.Send("7{R}"));
    EXPECT_FALSE(keys.EndTick());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sender.events, (std::vector<std::string>{"ready for 3", "locked", "run of 1", "unlocked"}));
    EXPECT_EQ(late, (std::vector<KeyProblems>{{{KeyProblem::What::PortalDeclined}}}));
    EXPECT_TRUE(keys.Check("7€")) << "the way's layout, once it came";
    keys.Unprepare();
    EXPECT_EQ(sender.events.back(), "released");
}

// The one loop every way types through: held keys down in order, the key
// down and up, held keys up in reverse; the state around them where a way
// sends it.
TEST(TypingWay, TypePressesHoldsModifiersAroundEachKey) {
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
    TypingWay::TypePresses({{10, {1, 2}, 5}, {11, {}, 0}}, key, state);
    EXPECT_EQ(sent, (std::vector<std::string>{"+1", "+2", "state 5", "+10", "-10", "-2", "-1", "state 0", "+11",
                                              "-11"}));
    sent.clear();
    TypingWay::TypePresses({{10, {1}, 5}}, key);
    EXPECT_EQ(sent, (std::vector<std::string>{"+1", "+10", "-10", "-1"}));
}

// What the user holds is let go around a run and held again after it:
// modifiers come up and Caps Lock goes off first, Caps Lock goes on and
// the modifiers down again last; with nothing held, the run alone.
TEST(TypingWay, WhatTheUserHoldsIsLetGoAroundARunAndGivenBack) {
    std::vector<std::string> sent;
    const auto key = [&](std::uint32_t code, bool down) { sent.push_back((down ? "+" : "-") + std::to_string(code)); };
    const auto caps = [&](bool on) { sent.push_back(on ? "caps on" : "caps off"); };
    const auto run = [&] { sent.push_back("run"); };
    TypingWay::TypeWithUserHeldLetGo({{50, 62}, true}, key, caps, run);
    EXPECT_EQ(sent, (std::vector<std::string>{"-50", "-62", "caps off", "run", "caps on", "+50", "+62"}));
    sent.clear();
    TypingWay::TypeWithUserHeldLetGo({}, key, caps, run);
    EXPECT_EQ(sent, (std::vector<std::string>{"run"}));
}

}  // namespace
}  // namespace kalvero
