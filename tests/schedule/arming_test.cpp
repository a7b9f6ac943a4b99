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
    bool startTaken;  // a readable start is kept even when the stop fails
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
    EXPECT_EQ(schedule.State().StartTime, r.startTaken ? FromSeconds(22 * 3600) : 0.0);
    EXPECT_EQ(schedule.State().StopTime, 0.0);
    EXPECT_TRUE(window.failures.empty()) << "the emptied boxes are the only answer";
}

INSTANTIATE_TEST_SUITE_P(FailureTable, RejectedArmingTest,
                         ::testing::Values(Rejection{"2215", "23:45", false},
                                           Rejection{"22:15", "2345", false},
                                           Rejection{"", "", false},
                                           Rejection{"25:00", "23:45", false},
                                           Rejection{"22:00", "23:60", true},
                                           Rejection{"22:00", "23:45 xyz", true}));

TEST_F(ScheduleTest, AnyErrorWhileArmingEmptiesTheBoxes) {
    platform.parseThrows = true;
    Enable("22:15", "23:45");
    EXPECT_EQ(window.start, "");
    EXPECT_EQ(window.stop, "");
    EXPECT_EQ(window.caption, "Enable");
    EXPECT_FALSE(schedule.State().Armed);
}

// Past the reading of the times, a failure does not reject the boxes: it
// disarms whatever was set up, keeps the rewritten times, and says why.
TEST(Arming, AFailureAfterTheTimesWereReadDisarmsCleanly) {
    struct Case {
        const char* name;
        bool keysThrow, awakeThrows;
        const char* said;
    };
    for (const Case& c : {Case{"keys", true, false, "Not armed: the keymap could not be made"},
                          Case{"keep awake", false, true, "Not armed: the session bus went away"}}) {
        SCOPED_TRACE(c.name);
        FakeWindow window;
        FakePlatform platform;
        Schedule schedule{window, platform};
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
        EXPECT_EQ(platform.lock.follows, (std::vector<bool>{true, false})) << "the lock is followed no longer";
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

TEST_F(ScheduleTest, OnlyTheExactCaptionDisableDisarms) {
    Enable("22:15", "23:45");
    window.caption = "disable";
    schedule.Click();
    EXPECT_TRUE(schedule.State().Armed);
    EXPECT_EQ(window.caption, "Disable");
}

}  // namespace
}  // namespace kalvero::testing
