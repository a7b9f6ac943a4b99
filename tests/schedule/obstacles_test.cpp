// Nothing is typed into a lock screen or into Kalvero's own window: a
// trigger that falls due while the screen is locked, or while Kalvero is in
// front, waits within its window, is said once, and is missed after it; the
// display is kept on around each trigger.
#include "tests/schedule/schedule_fixture.h"

namespace kalvero::testing {
namespace {

TEST_F(ScheduleTest, AStartLockedOutFiresAtTheUnlockWithinItsWindow) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    platform.obstacles.locked = true;
    TickAt(22, 15);
    TickAt(22, 17);
    EXPECT_EQ(Typed(), Keys{}) << "nothing typed into the locker";
    EXPECT_FALSE(schedule.State().Recording);
    EXPECT_EQ(window.failures, Keys{"start waits: locked screen at 22:15:00"})
        << "said once";

    platform.obstacles.locked = false;
    TickAt(22, 20);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_TRUE(schedule.State().Recording);
    EXPECT_EQ(window.failures.back(), "start typed late: locked screen at 22:20:00");

    TickAt(23, 40);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(window.failures.size(), 2u) << "an unlocked stop says nothing";
}

// What keeps a trigger waiting, and what the schedule reports of it.
struct Obstacle {
    const char* name;
    bool locked, noKeyboard, inFront;
    const char* waits;    // said at 22:15:00
    const char* title;    // while it waits
    const char* typed;    // said when typed at 22:20:00
    const char* missed;
};

const Obstacle Obstacles[] = {
    {"locked screen", true, false, false, "start waits: locked screen at 22:15:00", "start waits: locked screen",
     "start typed late: locked screen at 22:20:00", "start missed: locked screen"},
    {"no window has the keyboard", false, true, false, "start waits: no keyboard at 22:15:00",
     "start waits: no keyboard", "start typed late: no keyboard at 22:20:00", "start missed: no keyboard"},
    {"own window", false, false, true, "start waits: own window at 22:15:00", "start waits: own window",
     "start typed late: own window at 22:20:00", "start missed: own window"},
};

class WaitingTrigger : public ScheduleTest {
protected:
    void Block(const Obstacle& o, bool on) {
        platform.obstacles.locked = on && o.locked;
        platform.obstacles.noKeyboard = on && o.noKeyboard;
        platform.obstacles.inFront = on && o.inFront;
    }
    // Armed for 22:15 with a fresh window, and the start due behind `o`.
    void StartDueBehind(const Obstacle& o) {
        window = FakeWindow{};
        platform.SetClock(22, 0);
        Enable("22:15", "23:40", "7");
        Block(o, true);
        TickAt(22, 15);
    }
};

TEST_F(WaitingTrigger, FiresOnceTheObstacleIsGoneAndSaysWhen) {
    for (const Obstacle& o : Obstacles) {
        SCOPED_TRACE(o.name);
        platform.keys.typed.clear();
        StartDueBehind(o);
        TickAt(22, 17);
        EXPECT_EQ(Typed(), Keys{});
        EXPECT_TRUE(schedule.TriggerWaits());
        EXPECT_EQ(window.failures, Keys{o.waits}) << "said once";
        EXPECT_EQ(window.title, o.title) << "due now, not counting to tomorrow";
        Block(o, false);
        TickAt(22, 20);
        EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
        EXPECT_FALSE(schedule.TriggerWaits());
        EXPECT_EQ(window.failures.back(), o.typed);
        EXPECT_EQ(window.raised, (Keys{o.waits, o.typed})) << "a user away learns both";
        TickAt(22, 20, 1);
        EXPECT_EQ(window.title, "Stop in 01:19:59");
        schedule.Click();  // Disable, with Recording left true: the next test starts afresh
        schedule.Load();
    }
}

TEST_F(WaitingTrigger, IsMissedPastItsWindow) {
    for (const Obstacle& o : Obstacles) {
        SCOPED_TRACE(o.name);
        StartDueBehind(o);
        TickAt(22, 29, 23);  // the last second of the window
        TickAt(22, 29, 24);
        EXPECT_EQ(window.failures.back(), o.missed);
        EXPECT_EQ(window.raised.back(), o.missed);
        EXPECT_FALSE(schedule.TriggerWaits());
        Block(o, false);
        TickAt(22, 31);
        EXPECT_EQ(Typed(), Keys{}) << "nothing typed after the window";
        EXPECT_TRUE(schedule.State().Armed) << "the trigger waits for the next day, as after a sleep";
        schedule.Click();
    }
}

// A screen locked while Kalvero was in front: the lock is said, then the
// window once the lock is gone; the stop waits for Kalvero too.
TEST_F(WaitingTrigger, EachObstacleIsSaidAsItComes) {
    platform.SetClock(22, 0);
    Enable("22:15", "22:15", "7");
    platform.obstacles.inFront = true;
    TickAt(22, 15);
    platform.obstacles.locked = true;
    TickAt(22, 16);
    platform.obstacles.locked = false;
    TickAt(22, 17);
    EXPECT_EQ(window.failures,
              (Keys{"start waits: own window at 22:15:00",
                    "start waits: locked screen at 22:16:00",
                    "start waits: own window at 22:17:00"}));
    platform.obstacles.inFront = false;
    TickAt(22, 18);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "{S}", "|"})) << "start and stop at once, as without waiting";
    EXPECT_FALSE(schedule.State().Armed);
}

// Where the keys went once typed, when the sender can tell only then, is
// said after the run.
TEST_F(WaitingTrigger, KeysMisdirectedAtTheRunAreSaid) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    platform.keys.misdirected = KeyProblem{KeyProblem::What::NoFocus};
    TickAt(22, 15);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_EQ(window.failures, Keys{"misdirected: no focus"});
}

TEST_F(WaitingTrigger, AWaitingStopSaysSoInTheTitle) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    TickAt(22, 15);
    platform.obstacles.locked = true;
    TickAt(23, 40);
    EXPECT_EQ(window.title, "stop waits: locked screen");
    platform.obstacles.locked = false;
    TickAt(23, 41);
    EXPECT_EQ(window.title, "Ostrami");
}

// Locks the screen from the trigger's tick until past its window.
class LockedPastTheWindow : public ScheduleTest {
protected:
    void Expect(int hour, int minute, const std::string& missed) {
        const Keys before = Typed();
        platform.obstacles.locked = true;
        TickAt(hour, minute);
        TickAt(hour, minute + 14, 23);  // the last second of the window
        EXPECT_EQ(Typed(), before);
        TickAt(hour, minute + 14, 24);
        EXPECT_EQ(window.failures.back(), missed);
        platform.obstacles.locked = false;
        TickAt(hour, minute + 16);
        EXPECT_EQ(Typed(), before) << "nothing typed after the window";
        EXPECT_TRUE(schedule.State().Armed) << "the trigger waits for the next day, as after a sleep";
    }
};

TEST_F(LockedPastTheWindow, TheStartIsMissed) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    Expect(22, 15, "start missed: locked screen");
    EXPECT_FALSE(schedule.State().Recording);
}

TEST_F(LockedPastTheWindow, TheStopIsMissed) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    TickAt(22, 15);
    Expect(23, 40, "stop missed: locked screen");
    EXPECT_TRUE(schedule.State().Recording);
}

TEST_F(ScheduleTest, TheLockIsAskedOnlyWhenATriggerIsDue) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40");
    TickAt(22, 10);
    EXPECT_EQ(platform.obstacles.asked, 0);
    TickAt(22, 15);
    EXPECT_EQ(platform.obstacles.asked, 1);
}

// The tick just before a trigger's second asks what may keep the keys from
// the TV application, and that answer serves the second's tick; it serves
// no other second.
TEST_F(ScheduleTest, ObstaclesAreAskedAheadOfATriggersSecond) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    TickAt(22, 14, 59);
    ASSERT_TRUE(schedule.TriggerAtNextSecond());
    schedule.AskObstaclesAhead();
    EXPECT_EQ(platform.obstacles.asked, 1);
    EXPECT_EQ(platform.keys.coming, 1) << "the way of typing gets ready for the keys";
    platform.obstacles.locked = true;  // locked since: the answer ahead stands
    TickAt(22, 15);
    EXPECT_EQ(platform.obstacles.asked, 1);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    platform.obstacles.locked = false;

    TickAt(23, 39, 59);
    platform.obstacles.inFront = true;
    schedule.AskObstaclesAhead();
    EXPECT_EQ(platform.keys.coming, 1) << "nothing to get ready for keys that will wait";
    platform.obstacles.inFront = false;
    TickAt(23, 40, 1);
    EXPECT_EQ(platform.obstacles.asked, 3) << "the answer for 23:40:00 is asked again at 23:40:01";
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_TRUE(window.failures.empty());
}

TEST_F(ScheduleTest, TheDisplayIsKeptOnFromAMinuteBeforeEachTriggerUntilItsKeys) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40");
    TickAt(22, 13, 59);
    EXPECT_FALSE(platform.awake.displayHeld);
    TickAt(22, 14, 0);
    EXPECT_TRUE(platform.awake.displayHeld) << "a minute before the start";
    TickAt(22, 15);
    EXPECT_FALSE(platform.awake.displayHeld) << "let go once the start is typed";
    TickAt(23, 39);
    EXPECT_TRUE(platform.awake.displayHeld) << "a minute before the stop";
    TickAt(23, 40);
    EXPECT_FALSE(platform.awake.displayHeld) << "let go with the computer at the stop";
    EXPECT_EQ(platform.awake.displayChanges, (std::vector<bool>{true, false, true}));
}

TEST_F(WaitingTrigger, DisablingForgetsIt) {
    for (const Obstacle& o : Obstacles) {
        SCOPED_TRACE(o.name);
        StartDueBehind(o);
        schedule.Click();
        EXPECT_FALSE(schedule.TriggerWaits());
        Block(o, false);
        TickAt(22, 40);
        EXPECT_EQ(window.failures.size(), 1u) << "no word of a missed start once disarmed";
        EXPECT_FALSE(platform.awake.displayHeld);
        EXPECT_EQ(Typed(), Keys{});
    }
    EXPECT_EQ(platform.obstacles.stateAskedFor, 3) << "once at each arming";
}

}  // namespace
}  // namespace kalvero::testing
