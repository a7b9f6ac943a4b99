// What the platform learns ahead of the keys: at arming, every key string
// the triggers may type; again when the channel changes while armed; and
// when to let go of it.
#include "tests/schedule/schedule_fixture.h"

namespace kalvero::testing {

TEST_F(ScheduleTest, ArmingPreparesTheChannelAndBothKeys) {
    Enable("22:15:00", "23:00:00", "7ü");
    EXPECT_EQ(platform.keys.prepared, (std::vector<Keys>{{"7ü", "{R}", "{S}"}}));

    // Without a channel there is nothing of it to prepare.
    schedule.Click();
    Enable("22:15:00", "23:00:00");
    EXPECT_EQ(platform.keys.prepared.back(), (Keys{"{R}", "{S}"}));
}

TEST_F(ScheduleTest, AChannelEditedWhileArmedIsPreparedAgain) {
    window.channel = "1";
    schedule.ChannelEdited();  // not armed: nothing to get ready for
    EXPECT_TRUE(platform.keys.prepared.empty());

    Enable("22:15:00", "23:00:00", "1");
    window.channel = "12";
    schedule.ChannelEdited();
    EXPECT_EQ(platform.keys.prepared.back(), (Keys{"12", "{R}", "{S}"}));
}

// A platform that cannot get ready (the desktop declined, a character the
// layout lacks) does not stop the recording: the user is told at once.
TEST_F(ScheduleTest, APrepareFailureIsReportedAndTheScheduleArms) {
    platform.keys.prepareFailure = "the desktop declined";
    Enable("22:15:00", "23:00:00", "7");
    EXPECT_TRUE(schedule.State().Armed);
    EXPECT_EQ(window.failures, (Keys{"Keys may not be typed: the desktop declined"}));
}

TEST_F(ScheduleTest, DisarmingLetsGoOnlyAfterTheStopKeyIsTyped) {
    Enable("22:15:00", "22:16:00", "7");
    TickAt(22, 15);
    EXPECT_EQ(platform.keys.released, 0);
    TickAt(22, 16);
    // The stop trigger disarms before its tick's keys go out; the keys are
    // typed all the same, and only then is the platform let go.
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(platform.keys.released, 1);

    Enable("22:15:00", "22:16:00");
    schedule.Click();  // Disable
    EXPECT_EQ(platform.keys.released, 2);
}

}  // namespace kalvero::testing
