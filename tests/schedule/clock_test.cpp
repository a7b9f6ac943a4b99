// Times with a date, and a wall clock that runs on while the computer
// sleeps. Midnight, daylight saving, a clock set and a new zone are in
// calendar_test.cpp.
#include "tests/schedule/schedule_fixture.h"

namespace kalvero::testing {
namespace {

constexpr TimeValue December12 = 46368;  // the fake clock's first day

TimeValue On(TimeValue day, int h, int m) { return day + FromSeconds(h * 3600 + m * 60); }

TEST_F(ScheduleTest, ADatedStartFiresAtItsDateAndCountsDaysUntilThen) {
    platform.dated["14.12.2026 22:15"] = On(December12 + 2, 22, 15);
    platform.SetClock(20, 0);
    Enable("14.12.2026 22:15", "23:00", "7");
    EXPECT_EQ(window.start, "day 46370 22:15:00");
    TickAt(20, 0);
    EXPECT_EQ(window.title, "Start in 2d 02:15:00");
    TickAt(22, 15);
    EXPECT_TRUE(Typed().empty()) << "the same time of day two days early";
    TickAt(22, 0);  // the next day
    EXPECT_EQ(window.title, "Start in 1d 00:15:00");
    TickAt(22, 14, 59);
    EXPECT_EQ(window.title, "Start in 1d 00:00:01");
    TickAt(22, 0);  // the day itself
    EXPECT_EQ(window.title, "Start in 00:15:00");
    TickAt(22, 15);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    TickAt(23, 0);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
}

// The tick before a dated trigger is aimed at its second on its own day
// only.
TEST_F(ScheduleTest, ADatedTriggerIsForeseenOnItsDayOnly) {
    platform.dated["13.12.2026 22:15"] = On(December12 + 1, 22, 15);
    platform.SetClock(20, 0);
    Enable("13.12.2026 22:15", "23:00");
    TickAt(22, 14, 59);
    EXPECT_FALSE(schedule.TriggerAtNextSecond()) << "a day early";
    TickAt(22, 0);  // the day itself
    TickAt(22, 14, 59);
    EXPECT_TRUE(schedule.TriggerAtNextSecond());
}

TEST_F(ScheduleTest, TodaysDateFiresTodayAndAPassedDateIsRefused) {
    platform.dated["12.12.2026 22:15"] = On(December12, 22, 15);
    platform.dated["12.12.2026 21:00"] = On(December12, 21, 0);
    platform.SetClock(22, 0);
    Enable("12.12.2026 22:15", "23:00");
    TickAt(22, 0);
    EXPECT_EQ(window.title, "Start in 00:15:00");
    TickAt(22, 15, 1);
    EXPECT_EQ(Typed(), (Keys{"{R}", "|"}));

    schedule.Click();
    window.caption = "Enable";
    Enable("12.12.2026 21:00", "23:00");
    EXPECT_EQ(window.start, "") << "a time with a date whose window has passed can never fire";
    EXPECT_EQ(window.stop, "");
    EXPECT_EQ(window.caption, "Enable");
}

// A sleeping computer's boot clock runs on with the wall clock: a trigger
// missed by more than 14 minutes 24 seconds waits for the next day.
TEST_F(ScheduleTest, ATriggerMissedWhileAsleepWaitsForTheNextDay) {
    platform.SetClock(21, 0);
    Enable("22:00", "23:00", "7");
    TickAt(21, 0);
    TickAt(22, 30);  // woke up
    EXPECT_TRUE(Typed().empty());
    EXPECT_EQ(window.title, "Start in 23:30:00");
    EXPECT_EQ(window.raised, (Keys{"start missed: not running at 22:30:00"})) << "said, with when it ran again";
    TickAt(22, 30, 1);
    EXPECT_EQ(window.raised.size(), 1u) << "said once";
    TickAt(22, 5);  // the next day, within the window
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
}

// A stop whose window passed while Kalvero could not run would leave the
// TV application recording for a day: it is typed at the first tick, late,
// and said so.
TEST_F(ScheduleTest, AStopMissedWhileAsleepIsTypedLate) {
    platform.SetClock(21, 0);
    Enable("22:00", "23:00", "7");
    TickAt(22, 0);
    TickAt(23, 20);  // woke up
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(window.raised, (Keys{"stop typed late: not running at 23:20:00"}));
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_FALSE(schedule.State().Recording);
    EXPECT_EQ(window.title, "Ostrami");
}

// Late, it still waits for what is in the way, however long that takes.
TEST_F(ScheduleTest, ALateStopWaitsForTheUnlock) {
    platform.SetClock(21, 0);
    Enable("22:00", "23:00", "7");
    TickAt(22, 0);
    platform.obstacles.locked = true;
    TickAt(23, 20);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_EQ(window.raised, (Keys{"stop waits: locked screen at 23:20:00"}));
    EXPECT_EQ(window.title, "stop waits: locked screen");
    TickAt(23, 50);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"})) << "past any window, still waiting";
    platform.obstacles.locked = false;
    TickAt(23, 50, 1);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(window.raised.back(), "stop typed late: not running at 23:50:01");
    EXPECT_FALSE(schedule.State().Armed);
}

// What was and was not missed across a gap between two ticks.
TEST(ScheduleGap, MissesOnlyWhatsWholeWindowItSpans) {
    struct Case {
        const char* what;
        int h, m, s;  // the first tick after the gap, from 21:00
        Keys typed;
        size_t raised;
    };
    for (const Case& c : {
             Case{"woken within the window: typed late, as any tick in it", 22, 14, 23, {"{R}", "|"}, 0},
             Case{"woken at the window's end", 22, 14, 24, {}, 1},
             Case{"woken the next morning", 7, 0, 0, {}, 1},
             Case{"woken before the start", 21, 59, 0, {}, 0},
         }) {
        SCOPED_TRACE(c.what);
        ScheduleRig rig;
        rig.platform.SetClock(21, 0);
        rig.Enable("22:00", "23:30");
        rig.schedule.Timer();
        rig.platform.SetClock(c.h, c.m, c.s);
        rig.schedule.Timer();
        EXPECT_EQ(rig.platform.keys.typed, c.typed);
        EXPECT_EQ(rig.window.raised.size(), c.raised);
    }
}

// A dated start that passed unseen can never fire: said, and disarmed
// rather than counting down to nothing.
TEST_F(ScheduleTest, ADatedStartMissedWhileAsleepDisarms) {
    platform.dated["12.12.2026 22:00"] = On(December12, 22, 0);
    platform.SetClock(21, 0);
    Enable("12.12.2026 22:00", "23:00", "7");
    TickAt(21, 0);
    TickAt(22, 30);
    EXPECT_TRUE(Typed().empty());
    EXPECT_EQ(window.raised, (Keys{"start missed: not running at 22:30:00"}));
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_EQ(window.title, "Ostrami");
}

// Armed in a Kalvero the desktop restarted: a start whose window passed
// after the one before stopped running is said to be missed; one before it
// was the one before's to fire.
TEST_F(ScheduleTest, ARestartedKalveroSaysWhatPassedMeanwhile) {
    platform.SetClock(22, 30);
    Enable("22:00", "23:00", "7");
    schedule.ResumedAfter(On(December12, 21, 50));
    schedule.Timer();
    EXPECT_EQ(window.raised, (Keys{"start missed: not running at 22:30:00, restarted"}))
        << "known to have passed while Kalvero was not running";
    schedule.Timer();
    EXPECT_EQ(window.raised.size(), 1u) << "said once";

    schedule.Click();
    Enable("22:00:00", "23:00:00", "7");
    schedule.ResumedAfter(On(December12, 22, 5));
    schedule.Timer();
    EXPECT_EQ(window.raised.size(), 1u) << "passed before the restart: nothing to say";
    EXPECT_TRUE(Typed().empty());

    // Only the first step after the restart knows: a sleep later is not it.
    platform.SetClock(23, 10);
    schedule.Click();
    Enable("23:20", "23:50", "7");
    schedule.ResumedAfter(On(December12, 23, 5));
    schedule.Timer();
    platform.SetClock(23, 40);
    schedule.Timer();
    EXPECT_EQ(window.raised.back(), "start missed: not running at 23:40:00");
}

}  // namespace
}  // namespace kalvero::testing
