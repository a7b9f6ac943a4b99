// What the platform learns ahead of the keys: at arming, every key string
// the triggers may type; when the channel changes while armed, the new
// text, without asking the desktop again; and when to let go of it.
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

TEST_F(ScheduleTest, AChannelEditedWhileArmedIsRefreshedNotPreparedAgain) {
    window.channel = "1";
    schedule.ChannelEdited();  // not armed: nothing to get ready for
    EXPECT_TRUE(platform.keys.refreshed.empty());

    Enable("22:15:00", "23:00:00", "1");
    window.channel = "12";
    schedule.ChannelEdited();
    EXPECT_EQ(platform.keys.prepared.size(), 1u) << "the desktop is asked once an arming";
    EXPECT_EQ(platform.keys.refreshed, (std::vector<Keys>{{"12", "{R}", "{S}"}}));
}

// A note of what getting the keys ready found is said once, however often
// the channel is edited; a new finding is said.
TEST_F(ScheduleTest, APrepareNoteIsNeverRepeated) {
    platform.keys.prepareFailure = Failure({KeyProblem::What::PortalDeclined});
    Enable("22:15:00", "23:00:00", "1");
    for (const char* text : {"12", "123", "1234"}) {
        window.channel = text;
        schedule.ChannelEdited();
    }
    EXPECT_EQ(window.failures, (Keys{"may not be typed: declined"}));
    platform.keys.prepareFailure = Failure({.what = KeyProblem::What::LayoutLacksKey, .character = U'€'});
    schedule.ChannelEdited();
    EXPECT_EQ(window.failures.back(), "may not be typed: layout lacks €");
    EXPECT_EQ(window.failures.size(), 2u);
}

// A channel that cannot be typed is refused at Enable, as a time is: not
// armed, the reason said, every box left as typed for correcting.
TEST_F(ScheduleTest, AChannelThatCannotBeTypedDoesNotArm) {
    platform.keys.lacking = U'€';
    for (const auto& [channel, why] :
         {std::pair<std::string, std::string>{"12{BADKEY}", "unknown key name BADKEY at 4"},
          {"C++", "shift without key at 3"}, {"7€", "layout lacks €"}}) {
        SCOPED_TRACE(channel);
        window.failures.clear();
        Enable("22:15", "23:00", channel);
        EXPECT_FALSE(schedule.State().Armed);
        EXPECT_EQ(window.caption, "Enable");
        EXPECT_EQ(window.start, "22:15");
        EXPECT_EQ(window.stop, "23:00");
        ASSERT_EQ(window.failures.size(), 1u);
        EXPECT_EQ(window.failures[0], "channel untypable: " + why);
        EXPECT_TRUE(platform.keys.prepared.empty());
    }
}

// Where the desktop offers no way of typing at all (no display, no virtual
// keyboard), Enable refuses whatever the channel, an empty one included:
// nothing the triggers type could arrive.
TEST_F(ScheduleTest, NoWayOfTypingDoesNotArm) {
    platform.keys.MakeUnavailable({KeyProblem::What::NoXDisplay});
    for (const std::string channel : {"", "7"}) {
        SCOPED_TRACE(channel);
        window.failures.clear();
        Enable("22:15", "23:00", channel);
        EXPECT_FALSE(schedule.State().Armed);
        EXPECT_EQ(window.start, "22:15") << "the boxes stay as typed";
        EXPECT_EQ(window.failures, (Keys{"not armed: no X display"}));
        EXPECT_TRUE(platform.keys.prepared.empty());
    }
}

// A platform that cannot get ready (the desktop declined, a character the
// layout lacks) does not stop the recording: the user is told at once.
TEST_F(ScheduleTest, APrepareFailureIsReportedAndTheScheduleArms) {
    platform.keys.prepareFailure = Failure({KeyProblem::What::PortalDeclined});
    Enable("22:15:00", "23:00:00", "7");
    EXPECT_TRUE(schedule.State().Armed);
    EXPECT_EQ(window.failures, (Keys{"may not be typed: declined"}));
}

TEST_F(ScheduleTest, DisarmingLetsGoOnlyAfterTheStopKeyIsTyped) {
    Enable("22:15:00", "22:16:00", "7");
    TickAt(22, 15);
    EXPECT_EQ(platform.keys.released, 0);
    TickAt(22, 16);
    // The stop's tick types its keys, then disarms: only then is the
    // platform let go.
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_EQ(platform.keys.released, 1);

    Enable("22:15:00", "22:16:00");
    schedule.Click();  // Disable
    EXPECT_EQ(platform.keys.released, 2);
}

}  // namespace kalvero::testing
