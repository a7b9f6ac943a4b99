#include <tuple>

#include "tests/schedule/schedule_fixture.h"

namespace kalvero::testing {
namespace {

TEST_F(ScheduleTest, EnableRewritesBothTimesAndArms) {
    Enable("22:15", "23:45");
    EXPECT_EQ(window.start, "22:15:00");
    EXPECT_EQ(window.stop, "23:45:00");
    EXPECT_EQ(window.caption, "Disable");
    EXPECT_EQ(window.title, "Kalvero");
    EXPECT_TRUE(schedule.State().Armed);
    EXPECT_FALSE(schedule.State().Recording);
    EXPECT_EQ(schedule.State().StartTime, FromSeconds(22 * 3600 + 15 * 60));
    EXPECT_EQ(schedule.State().StopTime, FromSeconds(23 * 3600 + 45 * 60));
    EXPECT_TRUE(Typed().empty());
}

TEST_F(ScheduleTest, EnableAcceptsStartAfterStopAndEqualTimes) {
    Enable("22:00", "06:00");
    EXPECT_EQ(window.caption, "Disable");
    schedule.Click();
    window.caption = "Enable";
    Enable("06:00", "06:00");
    EXPECT_EQ(window.caption, "Disable");
}

struct Rejection {
    const char* start;
    const char* stop;
};

void PrintTo(const Rejection& r, std::ostream* os) { *os << '"' << r.start << "\" to \"" << r.stop << '"'; }

class RejectedArmingTest : public ScheduleTest, public ::testing::WithParamInterface<Rejection> {};

TEST_P(RejectedArmingTest, EmptiesBothBoxesAndStaysDisarmed) {
    const Rejection r = GetParam();
    Enable(r.start, r.stop, "7");
    EXPECT_EQ(window.start, "");
    EXPECT_EQ(window.stop, "");
    EXPECT_EQ(window.channel, "7");
    EXPECT_EQ(window.caption, "Enable");
    EXPECT_EQ(window.title, "Kalvero");
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_EQ(schedule.State().StartTime, 0.0) << "both times are taken, or neither";
    EXPECT_EQ(schedule.State().StopTime, 0.0);
    EXPECT_TRUE(window.failures.empty()) << "the emptied boxes are the only answer";
}

INSTANTIATE_TEST_SUITE_P(FailureTable, RejectedArmingTest,
                         ::testing::Values(Rejection{"2215", "23:45"}, Rejection{"22:15", "2345"},
                                           Rejection{"", ""}, Rejection{"25:00", "23:45"},
                                           Rejection{"22:00", "23:60"}, Rejection{"22:00", "23:45 xyz"}));

// Each refused box says why, with examples; a box that read says nothing.
// Examples this platform cannot read back are given in the form it writes.
TEST_F(ScheduleTest, EachRefusedBoxSaysWhy) {
    const std::vector<std::string> examples{"22:15", "22:15:30", "day 46369 22:15:00"};
    platform.dated["15.12.2025 22:15"] = 46005 + FromSeconds(22 * 3600 + 15 * 60);
    platform.dated["12.12.2569 22:15"] = 46368 + 543 * 365 + FromSeconds(22 * 3600 + 15 * 60);
    using Kind = TimeRefusal::Kind;
    struct Case {
        const char* start;
        const char* stop;
        Kind startWhy, stopWhy;
    };
    for (const Case& c : {
             Case{"25:00", "23:45", Kind::Unreadable, Kind::None},
             Case{"22:00", "2345", Kind::None, Kind::Unreadable},
             Case{" ", "", Kind::Empty, Kind::Empty},
             Case{"15.12.2025 22:15", "23:45", Kind::Passed, Kind::None},
             Case{"22:00", "12.12.2569 22:15", Kind::None, Kind::TooFarAhead},
         }) {
        SCOPED_TRACE(c.start);
        Enable(c.start, c.stop);
        EXPECT_EQ(window.caption, "Enable");
        for (const auto& [refusal, kind, text] :
             {std::tuple{window.startRefusal, c.startWhy, c.start}, std::tuple{window.stopRefusal, c.stopWhy, c.stop}}) {
            EXPECT_EQ(refusal.kind, kind) << text;
            if (kind == Kind::None) continue;
            EXPECT_EQ(refusal.text, text);
            EXPECT_EQ(refusal.examples, examples);
        }
    }
    EXPECT_EQ(window.stopRefusal.daysAhead, 543 * 365);
    Enable("22:15", "23:45");
    EXPECT_EQ(window.caption, "Disable");
    EXPECT_FALSE(window.startRefusal.Refused());
    EXPECT_FALSE(window.stopRefusal.Refused());
}

// A dated time is taken up to 366 days ahead (a year, with a leap day in
// it), and not a second further.
TEST_F(ScheduleTest, ADatedTimeIsTakenUpTo366DaysAhead) {
    using Kind = TimeRefusal::Kind;
    platform.SetClock(22, 10);
    const TimeValue now = platform.date + FromSeconds(22 * 3600 + 10 * 60);
    for (const auto& [seconds, refused] : {std::pair<std::int64_t, bool>{365 * SecondsPerDay, false},
                                           {366 * SecondsPerDay - 1, false},
                                           {366 * SecondsPerDay, false},
                                           {366 * SecondsPerDay + 1, true},
                                           {367 * SecondsPerDay, true}}) {
        SCOPED_TRACE(seconds);
        platform.dated["12.12.2027 22:10"] = now + FromSeconds(seconds);
        Enable("22:15", "12.12.2027 22:10");
        EXPECT_EQ(window.stopRefusal.kind, refused ? Kind::TooFarAhead : Kind::None);
        EXPECT_EQ(window.caption, refused ? "Enable" : "Disable");
        if (!refused) schedule.Click();
    }
}

// Examples are the platform's short forms where it reads them back.
TEST_F(ScheduleTest, RefusalExamplesAreTheShortFormsThatReadBack) {
    platform.dated["day 46369 22:15"] = 46369 + FromSeconds(22 * 3600 + 15 * 60);
    Enable("8 PM", "23:45");
    EXPECT_EQ(window.startRefusal.examples, (std::vector<std::string>{"22:15", "22:15:30", "day 46369 22:15"}));
}

// A platform that throws while reading a time has a fault, not a time it
// cannot read: the fault is not hidden as a refusal, and nothing is armed.
TEST_F(ScheduleTest, AFaultWhileReadingIsNotTakenForARefusal) {
    platform.parseThrows = true;
    window.start = "22:15";
    window.stop = "23:45";
    EXPECT_THROW(schedule.Click(), std::runtime_error);
    EXPECT_EQ(window.start, "22:15");
    EXPECT_EQ(window.caption, "Enable");
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_FALSE(window.startRefusal.Refused());
}

// Past the reading of the times, a failure does not reject the boxes: it
// disarms whatever was set up, keeps the rewritten times, and says why.
TEST(Arming, AFailureAfterTheTimesWereReadDisarmsCleanly) {
    struct Case {
        const char* name;
        bool keysThrow, awakeThrows;
        const char* said;
    };
    for (const Case& c : {Case{"keys", true, false, "not armed: fault the keymap could not be made"},
                          Case{"keep awake", false, true, "not armed: fault the session bus went away"}}) {
        SCOPED_TRACE(c.name);
        FakeWindow window;
        FakePlatform platform;
        Schedule schedule{window, window, platform};
        schedule.Load();
        platform.keys.prepareThrows = c.keysThrow;
        platform.awake.holdThrows = c.awakeThrows;
        window.start = "22:15";
        window.stop = "23:45";
        schedule.Click();
        EXPECT_EQ(window.caption, "Enable");
        EXPECT_FALSE(schedule.State().Armed);
        EXPECT_EQ(schedule.State().StartTime, 0);
        EXPECT_EQ(window.start, "22:15:00") << "the times were read, and stay as written";
        EXPECT_EQ(window.stop, "23:45:00");
        EXPECT_EQ(window.failures, Keys{c.said});
        EXPECT_FALSE(platform.awake.held);
        EXPECT_EQ(platform.obstacles.stateAskedFor, 1);
        platform.SetClock(22, 15);
        schedule.Timer();
        EXPECT_TRUE(platform.keys.typed.empty());
    }
}

TEST_F(ScheduleTest, TimesWrittenWithTheLocaleSeparatorAreAcceptedAgain) {
    platform.separator = ".";
    Enable("22.15", "23.45");
    EXPECT_EQ(window.start, "22.15.00");
    EXPECT_EQ(window.caption, "Disable");
    schedule.Click();
    schedule.Click();
    EXPECT_EQ(window.caption, "Disable") << "re-armed from its own rewritten texts";
    EXPECT_EQ(window.stop, "23.45.00");

    schedule.Click();
    platform.separator = ":";
    window.start = "22.15";
    schedule.Click();
    EXPECT_EQ(window.start, "") << "without the locale's separator a dot is no time";
}

// The countdown reads as hours, minutes and seconds: a separator that is
// punctuation joins its fields, one with letters or spaces does not.
TEST_F(ScheduleTest, TheCountdownJoinsWithPunctuationOnly) {
    struct Case {
        const char* separator;
        const char* title;
    };
    for (const Case& c : {Case{".", "Start in 00.15.00"}, Case{" h ", "Start in 00:15:00"}, Case{"時", "Start in 00:15:00"}}) {
        SCOPED_TRACE(c.separator);
        platform.separator = c.separator;
        platform.SetClock(22, 0);
        window.caption = "Enable";
        Enable(std::string("22") + c.separator + "15", std::string("23") + c.separator + "45");
        schedule.Timer();
        EXPECT_EQ(window.title, c.title);
        schedule.Disarm();
    }
}

TEST_F(ScheduleTest, DisableClearsTheScheduleButKeepsTheBoxes) {
    Enable("22:15", "23:45", "7");
    schedule.Click();
    EXPECT_EQ(window.caption, "Enable");
    EXPECT_EQ(window.title, "Ostrami");
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_EQ(schedule.State().StartTime, 0.0);
    EXPECT_EQ(schedule.State().StopTime, 0.0);
    EXPECT_EQ(window.start, "22:15:00");
    EXPECT_EQ(window.channel, "7");

    schedule.Click();
    EXPECT_EQ(window.caption, "Disable");
    EXPECT_EQ(schedule.State().StartTime, FromSeconds(22 * 3600 + 15 * 60));
}

// Disable during a recording, stopping it: S waits for a window that is not
// Kalvero's (the user just clicked in Kalvero's), is typed then, and the
// schedule disarms; nothing is said to be late.
TEST_F(ScheduleTest, StoppingARecordingAtDisableTypesSOnceAnotherWindowIsActive) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:45", "7");
    TickAt(22, 15);
    platform.obstacles.inFront = true;
    schedule.StopRecordingNow();
    TickAt(22, 20);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|"}));
    EXPECT_EQ(window.title, "stop waits: own window");
    platform.obstacles.inFront = false;
    TickAt(22, 20, 1);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_FALSE(schedule.State().Recording);
    EXPECT_EQ(window.raised.back(), "stop typed late: own window at 22:20:01");
    Enable("22:30", "23:45", "8");
    TickAt(22, 30);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|", "8", "{R}", "|"})) << "Enable arms the times as typed";
}

// Disable during a recording, leaving it: disarmed and forgotten, so the
// next Enable starts a recording of the times as typed.
TEST_F(ScheduleTest, LeavingARecordingAtDisableForgetsIt) {
    platform.SetClock(22, 0);
    Enable("22:15", "23:45", "7");
    TickAt(22, 15);
    schedule.LeaveRecording();
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_FALSE(schedule.State().Recording);
    EXPECT_EQ(window.sleepNote, "left recording");
    EXPECT_EQ(window.title, "Ostrami");
    Enable("22:30", "23:45", "8");
    TickAt(22, 30);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "8", "{R}", "|"}));
}

TEST_F(ScheduleTest, OnlyTheExactCaptionDisableDisarms) {
    Enable("22:15", "23:45");
    window.caption = "disable";
    schedule.Click();
    EXPECT_TRUE(schedule.State().Armed);
    EXPECT_EQ(window.caption, "Disable");
}

// Enable again right after a recording ended arms it for the next day: both
// its times lie behind, within their windows, and nothing is typed twice.
TEST_F(ScheduleTest, EnableAgainAfterARecordingEndedDoesNotReplayIt) {
    platform.SetClock(21, 59, 55);
    Enable("22:00:00", "22:00:05", "7");
    TickAt(22, 0);
    TickAt(22, 0, 5);
    const Keys once{"7", "{R}", "|", "{S}", "|"};
    ASSERT_EQ(Typed(), once);
    schedule.Click();  // in the second the stop was typed
    EXPECT_TRUE(schedule.State().Armed);
    TickAt(22, 0, 5);
    TickAt(22, 0, 9);
    EXPECT_EQ(Typed(), once);
    EXPECT_EQ(window.title, "Start in 23:59:51");
    schedule.Click();  // Disable, and Enable seconds later
    platform.SetClock(22, 0, 10);
    schedule.Click();
    TickAt(22, 0, 11);
    EXPECT_EQ(Typed(), once);
    TickAt(22, 0);  // the next day
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|", "7", "{R}", "|"}));
}

// A recording whose start is its stop types all its keys in one second;
// Enable in that second arms the next day's, and types nothing again.
TEST_F(ScheduleTest, EnableInTheSecondAStartEqualsStopRecordingWentDoesNotReplayIt) {
    platform.SetClock(21, 59, 58);
    Enable("22:00:00", "22:00:00", "7");
    TickAt(22, 0);
    const Keys once{"7", "{R}", "{S}", "|"};
    ASSERT_EQ(Typed(), once);
    ASSERT_FALSE(schedule.State().Armed);
    schedule.Click();  // in the second the keys went
    EXPECT_TRUE(schedule.State().Armed);
    TickAt(22, 0);
    TickAt(22, 0, 1);
    EXPECT_EQ(Typed(), once);
    EXPECT_EQ(window.title, "Start in 23:59:59");
}

// What Enable does with times behind it, within their windows.
TEST(EnableBehind, TimesJustBehindWithinTheirWindows) {
    struct Case {
        const char* what;
        const char* start;
        const char* stop;
        Keys typed;  // at the first tick, 22:06:01
    };
    for (const Case& c : {
             Case{"the start passed, the stop ahead: starts at once", "22:00", "23:00", {"{R}", "|"}},
             Case{"start then stop both passed: the next day's", "22:00", "22:05", {}},
             Case{"the stop passed first: as a trigger compares them, both at once", "22:05", "22:00",
                  {"{R}", "{S}", "|"}},
             Case{"the stop at this second is due, not passed", "22:00", "22:06:01", {"{R}", "{S}", "|"}},
         }) {
        SCOPED_TRACE(c.what);
        FakeWindow window;
        FakePlatform platform;
        Schedule schedule{window, window, platform};
        schedule.Load();
        platform.SetClock(22, 6, 1);
        window.start = c.start;
        window.stop = c.stop;
        schedule.Click();
        ASSERT_TRUE(schedule.State().Armed);
        schedule.Timer();
        EXPECT_EQ(platform.keys.typed, c.typed);
    }
}

// A dated recording wholly behind has no next day: refused.
TEST_F(ScheduleTest, ADatedRecordingThatEndedIsRefused) {
    platform.dated["12.12.2026 22:00"] = 46368 + FromSeconds(22 * 3600);
    platform.SetClock(22, 6);
    Enable("12.12.2026 22:00", "22:05");
    EXPECT_FALSE(schedule.State().Armed);
    EXPECT_EQ(window.startRefusal.kind, TimeRefusal::Kind::Passed);
    EXPECT_EQ(window.stopRefusal.kind, TimeRefusal::Kind::None);
}

}  // namespace
}  // namespace kalvero::testing
