// Where the schedule meets the calendar: midnight, daylight saving, a wall
// clock set by hand, a new time zone, and a recording that passed wholly
// while Kalvero could not run.
#include <chrono>

#include "schedule/calendar.h"
#include "tests/schedule/schedule_fixture.h"

namespace kalvero::testing {
namespace {

using namespace std::chrono;
// Seconds, held in 64 bits so that sums with seconds since 1970 stay in one type.
constexpr std::int64_t Hour = 3600;

// A moment is the count of seconds since 1970 in UTC. The days since then are multiplied out and
// the time of day added, with no zone consulted, so expected values built here do not depend on
// the conversions under test.
Moment Utc(year_month_day date, int h, int m = 0, int s = 0) {
    return Moment{sys_days(date).time_since_epoch().count() * SecondsPerDay + h * Hour + m * 60 + s};
}

// A wall time is a day number plus the fraction of the day gone by: noon adds 0.5. It carries no
// zone, and so cannot say by itself which pass of a repeated hour it means.
TimeValue Wall(year_month_day date, int h, int m = 0, int s = 0) {
    return static_cast<TimeValue>(DayNumber(sys_days(date))) + FromSeconds(h * Hour + m * 60 + s);
}

// New York in 2027: UTC-5 until the clocks go forward at 2:00 on 14 March,
// UTC-4 until they go back at 2:00 on 7 November.
class NewYork : public Zone {
public:
    // The changes are given in UTC: 2:00 at UTC-5 is 7:00, and 2:00 at UTC-4 is 6:00. Each range
    // takes in its first second, so the second of a change already has the new offset.
    std::int64_t UtcOffsetAt(Moment m) const override {
        return m >= Utc(2027y / March / 14, 7) && m < Utc(2027y / November / 7, 6) ? -4 * Hour : -5 * Hour;
    }
};

// UTC all year.
class Utc0 : public Zone {
public:
    std::int64_t UtcOffsetAt(Moment) const override { return 0; }
};

// Gives the fake platform the rules of NewYork above: the offset before the first change, then
// each change with the offset that holds from it on. The expected moments below rest on both, so a
// change to one needs the same change in the other.
void UseNewYork(FakePlatform& platform) {
    platform.zoneBase = -5 * Hour;
    platform.changes = {{Utc(2027y / March / 14, 7), -4 * Hour}, {Utc(2027y / November / 7, 6), -5 * Hour}};
}

TEST(Calendar, AWallTimeIsTheMomentTheClockShowsIt) {
    const NewYork zone;
    struct Case {
        const char* what;
        TimeValue wall;
        Moment real;
    };
    for (const Case& c : {
             // In winter the moment is the wall time plus 5 hours, so 22:15 is 3:15 UTC on the
             // next day; in summer it is plus 4, so noon is 16:00. Between 2:00 and 3:00 on 14
             // March neither offset gives a time the clock showed. Each skipped time therefore
             // maps to the change itself, 7:00 UTC, which is also 3:00 on the new clock: 2:00,
             // 2:30 and 3:00 share one moment.
             Case{"winter", Wall(2027y / January / 5, 22, 15), Utc(2027y / January / 6, 3, 15)},
             Case{"the last second before the spring change", Wall(2027y / March / 14, 1, 59, 59),
                  Utc(2027y / March / 14, 6, 59, 59)},
             Case{"a time the spring change skips: the change", Wall(2027y / March / 14, 2, 30), Utc(2027y / March / 14, 7)},
             Case{"the first skipped second: the change", Wall(2027y / March / 14, 2, 0), Utc(2027y / March / 14, 7)},
             Case{"the clock's first reading after it", Wall(2027y / March / 14, 3, 0), Utc(2027y / March / 14, 7)},
             Case{"summer", Wall(2027y / July / 1, 12, 0), Utc(2027y / July / 1, 16)},
             Case{"a time the autumn change repeats: its first pass", Wall(2027y / November / 7, 1, 30),
                  Utc(2027y / November / 7, 5, 30)},
             Case{"after the repeated hour", Wall(2027y / November / 7, 2, 0), Utc(2027y / November / 7, 7)},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RealOf(WallTime::Of(c.wall), zone), c.real);
    }
    // Going from moment to wall time loses the pass: 5:30 and 6:30 UTC both read 1:30.
    EXPECT_EQ(WallOf(Utc(2027y / November / 7, 6, 30), zone), WallTime::Of(Wall(2027y / November / 7, 1, 30)))
        << "the second pass reads the same";
    // The last argument asks for the second pass, an hour after the 5:30 UTC that the table above
    // expects without it.
    EXPECT_EQ(RealOf(WallTime::Of(Wall(2027y / November / 7, 1, 30)), zone, true), Utc(2027y / November / 7, 6, 30));

    // Between the two passes, the next occurrence is the second; after it,
    // the next day's.
    const TriggerTime half = TriggerTime::Of(FromSeconds(Hour + 1800));
    const std::int64_t day = DayNumber(sys_days(2027y / November / 7));
    // At 6:00 UTC the clock has just gone back to 1:00. The first 1:30 was at 5:30 UTC and the
    // second comes at 6:30, both on the same day number, so the flag in the occurrence is what
    // tells them apart.
    EXPECT_EQ(half.Next(Utc(2027y / November / 7, 6), zone), (Occurrence{day, true}));
    EXPECT_EQ(half.Last(Utc(2027y / November / 7, 6), zone), (Occurrence{day, false}));
    // One minute after the second pass both of the day's occurrences are behind, so the next one
    // has the following day's number and the flag is false again.
    EXPECT_EQ(half.Next(Utc(2027y / November / 7, 6, 31), zone), (Occurrence{day + 1, false}));
    EXPECT_EQ(half.Last(Utc(2027y / November / 7, 6, 31), zone), (Occurrence{day, true}));
}

TEST(Calendar, ATimeOfDayRecursAcrossMidnight) {
    const Utc0 utc;
    // A value under one day has no date, so it recurs daily; the dated one further down has a day
    // number in its whole part.
    const TriggerTime late = TriggerTime::Of(FromSeconds(23 * Hour + 59 * 60));
    const Moment fivePast = Utc(2027y / January / 5, 0, 5);
    const std::int64_t today = DayNumber(sys_days(2027y / January / 5));
    EXPECT_EQ(late.Last(fivePast, utc), (Occurrence{today - 1})) << "yesterday's 23:59 was six minutes ago";
    EXPECT_EQ(late.Next(fivePast, utc), (Occurrence{today}));
    // At gives an optional: a time of day has a moment on any day asked for here, while the dated
    // time below gives none for a day other than its own.
    EXPECT_EQ(*late.At({today - 1}, utc), Utc(2027y / January / 4, 23, 59));

    const TriggerTime dated = TriggerTime::Of(Wall(2027y / January / 5, 0, 5));
    // The moment asked about is the very second of the dated time, and Next counts it. With the
    // last argument true that second is left out, and a dated time has nothing after it.
    EXPECT_EQ(dated.Next(fivePast, utc), (Occurrence{today}));
    EXPECT_FALSE(dated.Next(fivePast, utc, true)) << "a dated time occurs once";
    EXPECT_FALSE(dated.At({today + 1}, utc));
}

// Ticks every second from the clock's time up to and including h:m:s.
void TickEachSecondUntil(FakePlatform& platform, Schedule& schedule, int h, int m, int s) {
    // The target must lie within one day, 0 to 86399, or the loop would not end.
    const std::int64_t until = h * Hour + m * 60 + s;
    do {
        // The second after 86399 wraps to 0, and the fake clock, set to an earlier time of day,
        // moves on to the next day. The step comes before the tick, so the second the clock stands
        // at on entry gets no tick here.
        const std::int64_t next = (SecondOfDay(platform.now) + 1) % SecondsPerDay;
        platform.SetClock(static_cast<int>(next / Hour), static_cast<int>(next / 60 % 60), static_cast<int>(next % 60));
        schedule.Timer();
    } while (SecondOfDay(platform.now) != until);
}

// The stop falls due at 23:59:50 and is held for 18 seconds, over the change of day. It must stay
// the same pending stop rather than turn into the next day's 23:59:50. The first message bears the
// second the wait began, the other the second of typing.
TEST_F(ScheduleTest, AStopHeldPastMidnightIsTypedAfterIt) {
    platform.SetClock(23, 59, 20);
    Enable("23:59:40", "23:59:50", "7");
    TickEachSecondUntil(platform, schedule, 23, 59, 44);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    platform.obstacles.noKeyboard = true;
    TickEachSecondUntil(platform, schedule, 0, 0, 7);
    EXPECT_EQ(window.title, "stop waits: no keyboard");
    platform.obstacles.noKeyboard = false;
    TickAt(0, 0, 8);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(window.title, "Ostrami");
    EXPECT_EQ(window.raised, (Keys{"stop waits: no keyboard at 23:59:50", "stop typed late: no keyboard at 00:00:08"}));
}

// Unlocked at 0:01:00, the start is 70 seconds late and still within its window. The countdown
// then runs to the stop at 0:30, 29 minutes on.
TEST_F(ScheduleTest, AStartHeldAcrossMidnightIsTypedAfterIt) {
    platform.SetClock(23, 59);
    Enable("23:59:50", "00:30", "7");
    TickAt(23, 59, 49);
    platform.obstacles.locked = true;
    TickAt(23, 59, 50);
    TickAt(0, 0, 30);
    EXPECT_TRUE(Typed().empty());
    platform.obstacles.locked = false;
    TickAt(0, 1, 0);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_EQ(window.title, "Stop in 00:29:00");
    EXPECT_EQ(window.raised.back(), "start typed late: locked screen at 00:01:00");
}

// The tick at 0:02 comes 7 minutes after the start, less than the 14 minutes 24 seconds allowed,
// and the stop at 1:00 is still 58 minutes ahead.
TEST_F(ScheduleTest, ASleepAcrossMidnightTypesAStartStillInItsWindow) {
    platform.SetClock(23, 50);
    Enable("23:55", "01:00", "7");
    TickAt(23, 50);
    TickAt(0, 2);  // woke up
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_EQ(window.title, "Stop in 00:58:00");
}

// A time of day that passed less than 14 minutes 24 seconds ago is due at
// arming, on whichever side of midnight it fell.
TEST(ArmedAfterTheStart, IsDueWithinItsWindowAcrossMidnight) {
    struct Case {
        int h, m;  // armed and ticked then
        const char* start;
        bool typed;
        const char* title;
    };
    for (const Case& c : {
             // The window is 864 seconds and its end is outside it. At 0:13 a start at 23:59 is
             // 840 seconds old and is typed; at 0:14 one at 23:59:36 is exactly 864 seconds old
             // and waits for the next evening, 23:45:36 away. The last case is 6 minutes late
             // without a midnight between, as a comparison.
             Case{0, 5, "23:59", true, "Stop in 00:55:00"},
             Case{0, 13, "23:59", true, "Stop in 00:47:00"},
             Case{0, 14, "23:59:36", false, "Start in 23:45:36"},
             Case{0, 15, "23:59", false, "Start in 23:44:00"},
             Case{22, 5, "21:59", true, "Stop in 02:55:00"},
         }) {
        SCOPED_TRACE(c.start);
        ScheduleRig rig;
        rig.platform.SetClock(c.h, c.m);
        rig.Enable(c.start, "01:00");
        rig.schedule.Timer();
        EXPECT_EQ(!rig.platform.keys.typed.empty(), c.typed);
        EXPECT_EQ(rig.window.title, c.title);
    }
}

TEST_F(ScheduleTest, EnableRightAfterAMidnightStopArmsTheNextDay) {
    platform.SetClock(23, 50);
    Enable("23:55", "00:00", "7");
    TickAt(23, 55);
    TickAt(0, 0);
    ASSERT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    // The fields still hold 23:55 and 00:00, so this click arms the same recording again. At 0:03
    // that start is only 8 minutes old and would count as due by its window alone; the schedule
    // has to know it was already used and count to the next 23:55.
    schedule.Click();  // in the second the stop was typed
    schedule.Timer();
    TickAt(0, 3);
    EXPECT_EQ(Typed().size(), 5u) << "the recording just ended is not typed again";
    EXPECT_EQ(window.title, "Start in 23:52:00");
}

TEST_F(ScheduleTest, TheCountdownIsTheRealTimeLeftAcrossDaylightSaving) {
    UseNewYork(platform);
    // The fake platform reads a text with a date by looking it up here, so each dated text a case
    // enables needs its entry first.
    platform.dated["14.3.2027 03:15"] = Wall(2027y / March / 14, 3, 15);
    platform.dated["7.11.2027 03:15"] = Wall(2027y / November / 7, 3, 15);
    struct Case {
        const char* what;
        Moment now;
        const char* start;
        const char* title;
    };
    for (const Case& c : {
             // The countdown subtracts moments, not clock readings. From 3:00:02 to 3:15 the next
             // day the clocks differ by 24:14:58; the spring change makes that 23:14:58 and the
             // autumn change 25:14:58, shown with a day split off. In the second pass at 1:10 the
             // first 1:30 is 40 minutes old, out of its window, so the second one is counted to.
             Case{"20 s before the spring change, 3:00 is 20 s away",
                  platform.MomentOf(Wall(2027y / March / 14, 1, 59, 40)), "3:00", "Start in 00:00:20"},
             Case{"a time it skips comes at the change", platform.MomentOf(Wall(2027y / March / 14, 1, 59, 40)), "2:30",
                  "Start in 00:00:20"},
             Case{"a day ahead across the spring change is 23 hours",
                  platform.MomentOf(Wall(2027y / March / 13, 3, 0, 2)), "14.3.2027 03:15", "Start in 23:14:58"},
             Case{"a day ahead across the autumn change is 25 hours",
                  platform.MomentOf(Wall(2027y / November / 6, 3, 0, 2)), "7.11.2027 03:15", "Start in 1d 01:14:58"},
             Case{"a time of day across the autumn change", platform.MomentOf(Wall(2027y / November / 7, 0, 30)),
                  "03:00", "Start in 03:30:00"},
             Case{"in the repeated hour's first pass", Utc(2027y / November / 7, 5, 10), "01:30", "Start in 00:20:00"},
             Case{"in its second pass, the second 1:30 is next", Utc(2027y / November / 7, 6, 10), "01:30",
                  "Start in 00:20:00"},
         }) {
        SCOPED_TRACE(c.what);
        // One schedule serves all the cases. A click on an armed one disarms it, so the recording
        // of the case before has to go first, or the click in Enable would disarm instead of arm.
        if (window.caption == "Disable") schedule.Click();
        platform.LiveUntil(c.now);
        Enable(c.start, "05:00");
        schedule.Timer();
        EXPECT_EQ(window.title, c.title);
    }
}

TEST_F(ScheduleTest, ATimeTheClocksSkipFallsDueAtTheChangeAndWaitsAsAnyTrigger) {
    UseNewYork(platform);
    platform.LiveUntil(platform.MomentOf(Wall(2027y / March / 14, 1, 59, 50)));
    Enable("02:30", "04:00", "7");
    platform.obstacles.inFront = true;
    // Live passes real seconds, so the tenth tick reads 3:00:00 straight after 1:59:59. No tick
    // ever reads 2:30, and the start must fall due all the same.
    for (int second = 0; second < 10; ++second) {
        platform.Live(1);
        schedule.Timer();
    }
    EXPECT_EQ(window.title, "start waits: own window") << "due at 3:00, the change";
    EXPECT_EQ(window.raised, (Keys{"start waits: own window at 03:00:00"}));
    platform.Live(300);
    schedule.Timer();
    platform.obstacles.inFront = false;
    // Typed at 3:05:01, five minutes and a second after the change, so within the window counted
    // from there. The stop at 4:00 is then 54:59 away.
    platform.Live(1);
    schedule.Timer();
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_EQ(window.title, "Stop in 00:54:59");
}

TEST_F(ScheduleTest, ATimeTheClocksRepeatFiresOnce) {
    UseNewYork(platform);
    platform.LiveUntil(platform.MomentOf(Wall(2027y / November / 7, 1, 0)));
    Enable("01:30", "02:30", "7");
    // The start is the first 1:30, 5:30 UTC, and the stop at 2:30 is 7:30 UTC.
    EXPECT_EQ(schedule.RecordingSeconds(), 2 * Hour) << "an hour longer than its clock times say";
    std::vector<std::string> titles;
    while (platform.CurrentMoment() < Utc(2027y / November / 7, 7, 35)) {
        platform.Live(60);
        schedule.Timer();
        // Ticks fall on whole minutes from 5:00 UTC, so this equality is met exactly once, at the
        // second 1:30. The loop runs on past the stop at 7:30 UTC, so a start typed twice would
        // show in the keys.
        if (platform.CurrentMoment() == Utc(2027y / November / 7, 6, 30)) titles.push_back(window.title);
    }
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(titles, (Keys{"Stop in 01:00:00"})) << "the second 1:30 counts on to the stop";
}

TEST_F(ScheduleTest, TheRecordingsLengthIsRealTime) {
    UseNewYork(platform);
    platform.LiveUntil(platform.MomentOf(Wall(2027y / March / 14, 0, 30)));
    Enable("01:00", "03:00");
    // 1:00 is 6:00 UTC and 3:00 is 7:00 UTC, though the clock times lie two hours apart.
    EXPECT_EQ(schedule.RecordingSeconds(), Hour) << "the spring change takes an hour";
    schedule.Click();
    Enable("23:00", "01:00");
    EXPECT_EQ(schedule.RecordingSeconds(), 2 * Hour);
}

// However Kalvero came not to see it, a recording that went by whole is
// said, never typed as an empty one; the next day's is armed.
TEST(WhollyPassedUnseen, TypesNothingAndSaysIt) {
    struct Case {
        const char* what;
        void (*pass)(FakePlatform&);
        const char* at;
        const char* title;
    };
    for (const Case& c : {
             // SetClock lets time pass, JumpClock moves the wall clock alone, and ChangeZone moves
             // what it reads by the new offset. In each case the clock ends beyond 10:00:09. The
             // title counts from there to the next 10:00:04: 23:59:50 from 10:00:14, and 23:00:02
             // from 11:00:02.
             Case{"stopped 12 s", [](FakePlatform& p) { p.SetClock(10, 0, 14); }, "10:00:14", "Start in 23:59:50"},
             Case{"the wall clock set 12 s on", [](FakePlatform& p) { p.JumpClock(10, 0, 14); }, "10:00:14",
                  "Start in 23:59:50"},
             Case{"the wall clock set a day on", [](FakePlatform& p) { p.JumpClock(10, 0, 14, 1); }, "10:00:14",
                  "Start in 23:59:50"},
             Case{"UTC to Berlin's winter time", [](FakePlatform& p) { p.ChangeZone(Hour); }, "11:00:02",
                  "Start in 23:00:02"},
         }) {
        SCOPED_TRACE(c.what);
        ScheduleRig rig;
        FakePlatform& platform = rig.platform;
        platform.SetClock(10, 0, 0);
        // The recording is five seconds long, so at 10:00:14 its start is still well within its
        // window. What rules it out is that its stop has passed too.
        rig.Enable("10:00:04", "10:00:09", "7");
        platform.SetClock(10, 0, 2);
        // This tick, two seconds before the start, shows that the recording was still ahead when
        // Kalvero last ran.
        rig.schedule.Timer();
        c.pass(platform);
        rig.schedule.Timer();
        EXPECT_TRUE(platform.keys.typed.empty());
        EXPECT_EQ(rig.window.raised, (Keys{std::string("start missed: not running at ") + c.at + ", the whole recording"}));
        EXPECT_TRUE(rig.schedule.State().Armed);
        EXPECT_EQ(rig.window.title, c.title);
        // 36004 is 10:00:04 as seconds of the day. The day is taken from the platform's date after
        // the gap, as one case has moved it on.
        platform.LiveUntil(platform.MomentOf(platform.date + 1 + FromSeconds(36004)));
        rig.schedule.Timer();
        EXPECT_EQ(platform.keys.typed, (Keys{"7", "{R}", "|"})) << "the next day's";
    }
}

TEST_F(ScheduleTest, ADatedRecordingPassedWhollyWhileAsleepDisarms) {
    platform.dated["12.12.2026 22:00"] = 46368 + FromSeconds(22 * Hour);
    platform.SetClock(21, 59, 50);
    Enable("12.12.2026 22:00", "22:00:05", "7");
    schedule.Timer();
    // The start is only 20 seconds late, but the stop at 22:00:05 has passed as well. A dated
    // start has no next day to wait for, so the schedule disarms.
    TickAt(22, 0, 20);
    EXPECT_TRUE(Typed().empty());
    EXPECT_EQ(window.raised, (Keys{"start missed: not running at 22:00:20, the whole recording"}));
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_EQ(window.title, "Ostrami");
}

// A day set on from within a start's window, to that start's very second:
// yesterday's was missed, and today's is due now, not tomorrow.
TEST_F(ScheduleTest, AStartMissedOnTheDayBeforeLeavesTodaysDue) {
    platform.SetClock(22, 20);
    Enable("22:15", "23:59:59", "7");
    // No tick comes between arming and the jump, so the start that was due at 22:20 has not been
    // typed when the day changes.
    platform.JumpClock(22, 15, 0, 1);
    schedule.Timer();
    EXPECT_EQ(window.raised, (Keys{"start missed: not running at 22:15:00, the whole recording"}));
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    // A start typed in its own second leaves the countdown at zero for that tick.
    EXPECT_EQ(window.title, "Start in 00:00:00");
}

// What comes late after a span Kalvero could not see, with the stop still
// ahead: the start within its window, as any tick in it; after it, missed.
TEST(StartUnseenStopAhead, KeepsTheWindowsRule) {
    struct Case {
        const char* what;
        void (*pass)(FakePlatform&);
        Keys typed;
        Keys raised;
    };
    for (const Case& c : {
             // Typed 9 minutes late, the start raises no message. At 22:29 it is 29 minutes late
             // and missed, but as the stop at 23:30 is still ahead, the message does not speak of
             // the whole recording.
             Case{"stopped 10 min", [](FakePlatform& p) { p.SetClock(22, 9); }, {"{R}", "|"}, {}},
             Case{"the clock set 10 min on", [](FakePlatform& p) { p.JumpClock(22, 9); }, {"{R}", "|"}, {}},
             Case{"the clock set 30 min on", [](FakePlatform& p) { p.JumpClock(22, 29); }, {},
                  {"start missed: not running at 22:29:00"}},
             Case{"a zone 30 min ahead", [](FakePlatform& p) { p.ChangeZone(1800); }, {},
                  {"start missed: not running at 22:29:00"}},
         }) {
        SCOPED_TRACE(c.what);
        ScheduleRig rig;
        rig.platform.SetClock(21, 59);
        rig.Enable("22:00", "23:30");
        rig.schedule.Timer();
        c.pass(rig.platform);
        rig.schedule.Timer();
        EXPECT_EQ(rig.platform.keys.typed, c.typed);
        EXPECT_EQ(rig.window.raised, c.raised);
    }
}

TEST_F(ScheduleTest, AClockSetBackIsSaidAndTheStopComesThatMuchLater) {
    platform.SetClock(21, 0);
    Enable("22:00", "23:00", "7");
    TickAt(22, 0);
    TickAt(22, 30);
    // The clock goes back over the start at 22:00 while the recording runs. The schedule must keep
    // to the stop and not type the start again when 22:00 passes a second time, which the count of
    // three keys at 22:59:59 checks.
    platform.JumpClock(21, 30);
    schedule.Timer();
    EXPECT_EQ(window.clockNotes, (Keys{"clock back 3600 s: stop at 23:00:00 later"}));
    EXPECT_EQ(window.title, "Stop in 01:30:00");
    TickAt(22, 59, 59);
    EXPECT_EQ(Typed().size(), 3u);
    TickAt(23, 0);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(window.clockNotes.size(), 1u) << "said once";
}

TEST_F(ScheduleTest, AClockSetBackDaysCountsToTheTimesNextOccurrence) {
    platform.SetClock(21, 0);
    Enable("22:00", "23:00", "7");
    TickAt(21, 0);
    // Two days back is 172800 seconds. A countdown tied to the day of arming would show over two
    // days; a time of day takes its next occurrence on the clock's new day, an hour ahead, and is
    // typed there.
    platform.JumpClock(21, 0, 0, -2);
    schedule.Timer();
    EXPECT_EQ(window.title, "Start in 01:00:00") << "a time of day, not the day it was armed on";
    EXPECT_EQ(window.clockNotes, (Keys{"clock back 172800 s: start at 22:00:00 later"}));
    TickAt(22, 0);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
}

}  // namespace
}  // namespace kalvero::testing
