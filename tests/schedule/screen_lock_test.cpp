// Nothing is typed into a lock screen: a trigger that falls due while the
// screen is locked waits for the unlock within its window, is said once,
// and is missed after it; the display is kept on around each trigger.
#include "tests/schedule/schedule_fixture.h"

namespace kalvero::testing {
namespace {

// The reason the fake lock gives while locked; none of the reports expected below repeats it.
constexpr const char* LockedScreen = "another program holds the keyboard";

// The unlock at 22:20 comes 300 seconds after the start time, inside the 864-second window, so the
// start is late but not lost. Two locked ticks give one report, and the unlock gives a second,
// which carries the time of the tick that typed the keys.
TEST_F(ScheduleTest, AStartLockedOutFiresAtTheUnlockWithinItsWindow) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    platform.lock.locked = LockedScreen;
    TickAt(22, 15);
    TickAt(22, 17);
    EXPECT_EQ(Typed(), Keys{}) << "nothing typed into the locker";
    EXPECT_FALSE(schedule.State().Recording);
    EXPECT_EQ(window.failures, Keys{"The screen was locked at 22:15:00: the start waits for it to be unlocked"})
        << "said once";

    platform.lock.locked.reset();
    TickAt(22, 20);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_TRUE(schedule.State().Recording);
    EXPECT_EQ(window.failures.back(), "The screen was unlocked at 22:20:00: the start was typed then");

    TickAt(23, 40);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(window.failures.size(), 2u) << "an unlocked stop says nothing";
}

// Locks the screen from the trigger's tick until past its window.
class LockedPastTheWindow : public ScheduleTest {
protected:
    // Needs an armed schedule whose next trigger is at the given time. The minute must be 43 or
    // less, since 16 is added to it without a carry into the hour.
    void Expect(int hour, int minute, const std::string& missed) {
        // A copy, because Typed returns a reference to the list that later ticks add to.
        const Keys before = Typed();
        platform.lock.locked = LockedScreen;
        TickAt(hour, minute);
        TickAt(hour, minute + 14, 23);  // the last second of the window
        EXPECT_EQ(Typed(), before);
        // 14 minutes 24 seconds is 864 seconds, the first second outside the window: the wait ends
        // here and the miss is reported, still under the lock.
        TickAt(hour, minute + 14, 24);
        EXPECT_EQ(window.failures.back(), missed);
        platform.lock.locked.reset();
        TickAt(hour, minute + 16);
        EXPECT_EQ(Typed(), before) << "nothing typed after the window";
        EXPECT_TRUE(schedule.State().Armed) << "the trigger waits for the next day, as after a sleep";
    }
};

TEST_F(LockedPastTheWindow, TheStartIsMissed) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    Expect(22, 15, "The screen stayed locked past the start's window: the start was missed");
    EXPECT_FALSE(schedule.State().Recording);
}

TEST_F(LockedPastTheWindow, TheStopIsMissed) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    TickAt(22, 15);
    // The start was typed at 22:15 with the screen unlocked. As the stop never goes out, Recording
    // stays true: the state follows the keys that were typed, not the times that passed.
    Expect(23, 40, "The screen stayed locked past the stop's window: the stop was missed");
    EXPECT_TRUE(schedule.State().Recording);
}

// The count of questions shows that a tick with nothing due, five minutes early, leaves the lock
// alone.
TEST_F(ScheduleTest, TheLockIsAskedOnlyWhenATriggerIsDue) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40");
    TickAt(22, 10);
    EXPECT_EQ(platform.lock.asked, 0);
    TickAt(22, 15);
    EXPECT_EQ(platform.lock.asked, 1);
}

// The tick just before a trigger's second asks the lock once, and its
// answer serves that second's tick; it serves no other.
TEST_F(ScheduleTest, TheLockIsAskedAheadOfATriggersSecond) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    TickAt(22, 14, 58);
    // Two seconds ahead is too early: the next second is 22:14:59, which has no trigger.
    EXPECT_FALSE(schedule.TriggerAtNextSecond());
    TickAt(22, 14, 59);
    ASSERT_TRUE(schedule.TriggerAtNextSecond());
    schedule.AskLockAhead();
    EXPECT_EQ(platform.lock.asked, 1);
    platform.lock.locked = LockedScreen;  // locked since: the answer ahead stands
    TickAt(22, 15);
    // Still one question: the tick at 22:15:00 used the unlocked answer from 22:14:59, so the
    // start fires although the lock has closed since.
    EXPECT_EQ(platform.lock.asked, 1);
    EXPECT_TRUE(schedule.State().Recording);

    TickAt(23, 0);
    schedule.AskLockAhead();
    EXPECT_EQ(platform.lock.asked, 1) << "no trigger at 23:00:01";
    TickAt(23, 39, 59);
    EXPECT_TRUE(schedule.TriggerAtNextSecond()) << "the stop, once recording";
    schedule.AskLockAhead();
    platform.lock.locked.reset();
    // The second question, at 23:39:59, was answered with "locked", but for 23:40:00 alone. This
    // tick is one second later and asks a third time, finds the screen unlocked and types the
    // stop, which also disarms.
    TickAt(23, 40, 1);
    EXPECT_EQ(platform.lock.asked, 3) << "an answer for 23:40:00 is asked again at 23:40:01";
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_FALSE(schedule.TriggerAtNextSecond());
}

// The opposite of the case above: the answer taken ahead says locked, and it holds the start back
// even though the screen is free again by 22:15:00.
TEST_F(ScheduleTest, ALockSeenAheadHoldsTheTrigger) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    TickAt(22, 14, 59);
    platform.lock.locked = LockedScreen;
    schedule.AskLockAhead();
    platform.lock.locked.reset();
    TickAt(22, 15);
    EXPECT_TRUE(Typed().empty());
    EXPECT_EQ(window.failures, Keys{"The screen was locked at 22:15:00: the start waits for it to be unlocked"});
}

TEST_F(ScheduleTest, TheDisplayIsKeptOnFromAMinuteBeforeEachTriggerUntilItsKeys) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40");
    // 61 seconds before the start, one second too early; the next tick is exactly 60 seconds
    // before it.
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
    // The release at the stop is absent from this list: there the display goes together with the
    // hold on the computer, not by a display change of its own.
    EXPECT_EQ(platform.awake.displayChanges, (std::vector<bool>{true, false, true}));
}

TEST_F(ScheduleTest, DisablingForgetsATriggerWaitingForTheUnlock) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:40", "7");
    platform.lock.locked = LockedScreen;
    TickAt(22, 15);
    schedule.Click();
    platform.lock.locked.reset();
    // 25 minutes after the start, well past its window. A schedule that was still waiting would
    // report the miss here, making two failures.
    TickAt(22, 40);
    EXPECT_EQ(window.failures.size(), 1u) << "no word of a missed start once disarmed";
    EXPECT_FALSE(platform.awake.displayHeld);
}

}  // namespace
}  // namespace kalvero::testing
