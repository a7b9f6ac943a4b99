/*
 * Drives the schedule tick by tick against a fake window and platform, and checks countdown
 * titles, typed keys and state from arming to disarming. A test sets the clock, clicks Enable,
 * then calls Timer; no real time passes. The times are taken at arming and the channel when the
 * start fires, so the order of edits, click and tick decides the outcome. In the typed keys, "|"
 * closes what one tick typed, which shows whether keys went out together or in separate ticks.
 */
#include "tests/schedule/schedule_fixture.h"

namespace kalvero::testing {
namespace {

TEST_F(ScheduleTest, OneRecordingFromCountdownToStop) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:45", "7");
    EXPECT_EQ(window.title, "Kalvero") << "arming leaves the title to the next tick";

    TickAt(22, 0);
    EXPECT_EQ(window.title, "Start in 00:15:00");
    EXPECT_EQ(window.clock, "22:00:00");
    EXPECT_TRUE(Typed().empty());

    TickAt(22, 15);
    EXPECT_EQ(window.title, "Start in 00:00:00");
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_TRUE(schedule.State().Recording);

    TickAt(22, 15, 1);
    EXPECT_EQ(window.title, "Stop in 01:29:59");
    EXPECT_EQ(Typed().size(), 3u) << "the start fires once";

    // Emptied so that the next check sees this tick's titles alone: the countdown reaches zero
    // first, then disarming sets the plain title.
    window.titles.clear();
    TickAt(23, 45);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(window.titles, (Keys{"Stop in 00:00:00", "Ostrami"}));
    EXPECT_EQ(window.caption, "Enable");
    EXPECT_EQ(window.changes, 3) << "armed, recording, disarmed: each said once";
    const ScheduleState& state = schedule.State();
    EXPECT_FALSE(state.Armed);
    EXPECT_FALSE(state.Recording);
    EXPECT_EQ(state.StartTime, 0.0);
    EXPECT_EQ(state.StopTime, 0.0);
    // The boxes were typed without seconds; a successful arming leaves them in full hh:mm:ss form,
    // while a refused one leaves them as typed.
    EXPECT_EQ(window.start, "22:15:00") << "the boxes keep their texts";
    EXPECT_EQ(window.stop, "23:45:00");
    EXPECT_EQ(window.channel, "7");

    TickAt(23, 45, 1);
    EXPECT_EQ(window.title, "Ostrami") << "no countdown once disarmed";
    EXPECT_EQ(window.clock, "23:45:01");

    // Clicking again schedules the same recording for the next day.
    schedule.Click();
    // From 23:45:02 it is 14:58 to midnight, plus 22:15:00 of the next day: 22:29:58.
    TickAt(23, 45, 2);
    EXPECT_EQ(window.title, "Start in 22:29:58");
}

// One moment relative to a 22:00 start. A negative offset lies before the start; title is what
// that single tick must show.
struct WindowCase {
    int secondsAfterStart;
    bool fires;
    const char* title;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowCase; without it a failing case is printed as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.secondsAfterStart << " s after the start"; }

// ScheduleTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TriggerWindowTest : public ScheduleTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TriggerWindowTest, StartFiresOnlyWithinFourteenMinutes24SecondsAfterItsTime) {
    const WindowCase c = GetParam();
    // Set directly because the offset may be negative or run past an hour: -1 gives 21:59:59, 1200
    // gives 22:20:00.
    platform.now = FromSeconds(22 * 3600 + c.secondsAfterStart);
    Enable("22:00", "23:00", "5");
    schedule.Timer();
    EXPECT_EQ(window.title, c.title);
    EXPECT_EQ(schedule.State().Recording, c.fires);
    EXPECT_EQ(Typed(), c.fires ? (Keys{"5", "{R}", "|"}) : Keys{});
}

// The limit is 864 s, a hundredth of a day, and is exclusive. At 863 s (22:14:23) the start still
// fires and the stop is 45:37 away; at 864 s (22:14:24) the count goes to tomorrow's start, 86400
// - 864 = 85536 s, or 23:45:36.
INSTANTIATE_TEST_SUITE_P(Edges, TriggerWindowTest,
                         ::testing::Values(WindowCase{-1, false, "Start in 00:00:01"},
                                           WindowCase{0, true, "Start in 00:00:00"},
                                           WindowCase{300, true, "Stop in 00:55:00"},
                                           WindowCase{863, true, "Stop in 00:45:37"},
                                           WindowCase{864, false, "Start in 23:45:36"},
                                           WindowCase{1200, false, "Start in 23:40:00"}));

TEST_F(ScheduleTest, ArmedFiveMinutesLateStartsAtOnceAndThenCountsToTheStop) {
    platform.SetClock(22, 20);
    Enable("22:15", "23:45", "7");
    schedule.Timer();
    // Typed late, it counts down to the stop at once, never to tomorrow's
    // start.
    EXPECT_EQ(window.titles, (Keys{"Stop in 01:25:00"}));
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    TickAt(22, 20, 1);
    EXPECT_EQ(window.title, "Stop in 01:24:59");
}

// Twenty minutes is 1200 s, past the 864 s limit, so today's start is missed. The ticks run
// through 23:45, where the stop types nothing because no recording is running. At 23:59 the next
// start is one minute plus 22:15 away.
TEST_F(ScheduleTest, ArmedTwentyMinutesLateWaitsForTomorrowAndIgnoresTodaysStop) {
    platform.SetClock(22, 35);
    Enable("22:15", "23:45", "7");
    for (int minute = 35; minute < 60; ++minute) TickAt(22, minute);
    for (int minute = 0; minute < 60; ++minute) TickAt(23, minute);
    EXPECT_TRUE(Typed().empty());
    EXPECT_TRUE(schedule.State().Armed);
    EXPECT_EQ(window.title, "Start in 22:16:00");
}

TEST_F(ScheduleTest, RecordingRunsAcrossMidnight) {
    platform.SetClock(21, 0);
    Enable("23:00", "01:00");
    TickAt(23, 0);
    EXPECT_EQ(Typed(), (Keys{"{R}", "|"})) << "an empty channel types nothing";
    TickAt(23, 0, 1);
    EXPECT_EQ(window.title, "Stop in 01:59:59");
    TickAt(0, 30);
    EXPECT_EQ(window.title, "Stop in 00:30:00");
    TickAt(1, 0);
    EXPECT_EQ(Typed(), (Keys{"{R}", "|", "{S}", "|"}));
    EXPECT_FALSE(schedule.State().Armed);
}

// The start is handled before the stop within a tick, so the stop already finds a recording
// running. The single "|" shows that all the keys went out in one run.
TEST_F(ScheduleTest, EqualStartAndStopTypeAllThreeInOneRun) {
    platform.SetClock(20, 0);
    Enable("21:30", "21:30", "12");
    TickAt(21, 30);
    EXPECT_EQ(Typed(), (Keys{"12", "{R}", "{S}", "|"}));
    EXPECT_EQ(window.title, "Ostrami");
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_FALSE(schedule.State().Recording);
}

// The stop needs a running recording, so 22:00 passes without keys. At 22:05 the start sets
// Recording, and the stop, only five minutes past, is still due and fires in the same tick.
TEST_F(ScheduleTest, StopShortlyBeforeStartFiresRightAfterTheStart) {
    platform.SetClock(21, 0);
    Enable("22:05", "22:00", "3");
    TickAt(22, 0);
    EXPECT_TRUE(Typed().empty()) << "nothing is recording yet at the stop time";
    TickAt(22, 5);
    EXPECT_EQ(Typed(), (Keys{"3", "{R}", "{S}", "|"}));
    EXPECT_FALSE(schedule.State().Armed);
}

TEST_F(ScheduleTest, ChannelIsReadWhenTheStartFires) {
    platform.SetClock(21, 0);
    Enable("21:10", "22:00", "7");
    // Changed after arming without calling ChannelEdited, so the new text can only come from the
    // box being read at the start.
    window.channel = "+(a)~";
    TickAt(21, 10);
    EXPECT_EQ(Typed(), (Keys{"+(a)~", "{R}", "|"}));
}

TEST_F(ScheduleTest, EditingTheBoxesWhileArmedChangesNothing) {
    platform.SetClock(21, 0);
    Enable("21:10", "22:00");
    // Unlike the channel, the times are fixed at arming: neither 21:05 nor 21:06 triggers
    // anything, and 21:10 still does.
    window.start = "21:05";
    window.stop = "21:06";
    TickAt(21, 5);
    TickAt(21, 6);
    EXPECT_TRUE(Typed().empty());
    TickAt(21, 10);
    EXPECT_EQ(Typed(), (Keys{"{R}", "|"}));
}

TEST_F(ScheduleTest, DisarmedWhileRecordingThenRearmedOnlyStops) {
    platform.SetClock(21, 0);
    Enable("21:00", "22:00", "7");
    schedule.Timer();
    ASSERT_TRUE(schedule.State().Recording);

    schedule.Click();  // "Disable"
    EXPECT_EQ(window.caption, "Enable");
    EXPECT_EQ(window.title, "Ostrami");
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_TRUE(schedule.State().Recording) << "disarming by hand types nothing and keeps Recording";

    TickAt(21, 30);
    EXPECT_EQ(window.title, "Ostrami");

    // At 21:30 the 21:00 start is too old to fire again, yet Recording survived the disarming, so
    // the countdown goes to the 22:00 stop instead of tomorrow's start.
    schedule.Click();  // "Enable" again with the boxes as they stand
    EXPECT_TRUE(schedule.State().Armed);
    EXPECT_TRUE(schedule.State().Recording);
    TickAt(21, 30, 1);
    EXPECT_EQ(window.title, "Stop in 00:29:59");
    TickAt(22, 0);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_FALSE(schedule.State().Recording);
}

TEST_F(ScheduleTest, ClockRunsWhetherArmedOrNot) {
    EXPECT_EQ(window.clock, "");
    TickAt(9, 5, 7);
    EXPECT_EQ(window.clock, "09:05:07");
    EXPECT_EQ(window.title, "Kalvero");
    // Each tick writes the clock box anew, so whatever stood there lasts until the next tick at
    // most.
    window.clock = "typed by the user";
    TickAt(9, 5, 8);
    EXPECT_EQ(window.clock, "09:05:08");
}

// When keys cannot be typed the program carries on: a recording on the
// current channel beats none, and the window learns why. Bad notation
// (edited in after the arming, which refuses it) is refused when sent;
// what the platform cannot type, when the run is typed.
TEST_F(ScheduleTest, ChannelTextThatCannotBeTypedStillStartsTheRecording) {
    struct Case {
        std::string channel;
        std::string reported;
    };
    for (const Case& c : {Case{"{FOO}", "channel not typed: unknown key name FOO at 2"},
                         Case{"refused by the platform", "run not typed: layout lacks refused by the platform"}}) {
        SCOPED_TRACE(c.channel);
        // Both cases share one fixture, and the first ends armed and recording. Keys, failures and
        // caption are reset and the schedule loaded again, so that Enable finds its expected
        // caption and the start can fire a second time.
        platform.keys.typed.clear();
        platform.keys.refused = {"refused by the platform"};
        window.failures.clear();
        window.caption = "Enable";
        schedule.Load();

        platform.SetClock(21, 0);
        Enable("21:00", "22:00");
        // Set only after arming with an empty channel, since Enable would refuse bad notation and
        // the start would never be reached. The position reported for {FOO} counts from 1, so the
        // name begins at 2.
        window.channel = c.channel;
        schedule.Timer();
        EXPECT_EQ(Typed(), (Keys{"{R}", "|"})) << "the record key is typed in the same tick";
        EXPECT_TRUE(schedule.State().Recording);
        ASSERT_EQ(window.failures.size(), 1u);
        EXPECT_EQ(window.failures[0], c.reported);
    }
}

TEST_F(ScheduleTest, KeysThatWentToKalverosOwnWindowAreReported) {
    platform.SetClock(21, 0);
    Enable("21:00", "22:00", "7");
    platform.keys.misdirected = KeyProblem{KeyProblem::What::OwnWindow};
    schedule.Timer();
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"})) << "typed all the same";
    EXPECT_EQ(window.failures, Keys{"misdirected: own window"});
}

TEST_F(ScheduleTest, KeysLostAtTheEndOfTheTickAreReportedAndTheStateMovesOn) {
    platform.SetClock(21, 0);
    // Equal times make one tick both start and stop, so the loss at its end meets a schedule that
    // has already finished. The state is not rolled back and the keys are not tried again.
    Enable("21:00", "21:00", "7");
    platform.keys.failEndTick = true;
    schedule.Timer();
    EXPECT_EQ(window.failures, (Keys{"run not typed: compositor closed"}));
    EXPECT_TRUE(window.failureShown);
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_FALSE(schedule.State().Recording);

    // The report stays until the next successful arming.
    TickAt(21, 0, 1);
    EXPECT_TRUE(window.failureShown);
    schedule.Click();
    EXPECT_FALSE(window.failureShown);
}

}  // namespace
}  // namespace kalvero::testing
