// The computer is kept awake from arming until disarming, and woken for the
// next trigger.
#include "tests/schedule/schedule_fixture.h"

namespace kalvero::testing {
namespace {

using Seconds = std::vector<std::int64_t>;

TEST_F(ScheduleTest, HeldFromArmingUntilTheStopTriggerWithWakeUpsAimedAtEachTrigger) {
    platform.SetClock(20, 0);
    Enable("22:15", "23:45", "7");
    EXPECT_EQ(platform.awake.reasons, std::vector<std::string>{"Recording armed: start 22:15:00, stop 23:45:00"});
    EXPECT_TRUE(platform.awake.held);
    EXPECT_EQ(window.sleepNote, "keeps awake");
    // 20:00 to 22:15 is 8100 seconds. The fake keeps each request it gets, so this figure is still
    // first in the list when the stop's wake-up joins it below.
    EXPECT_EQ(platform.awake.wakes, Seconds{2 * 3600 + 15 * 60});

    TickAt(22, 15);
    EXPECT_TRUE(platform.awake.held) << "still held while recording";
    // 22:15 to 23:45 is 90 minutes, 5400 seconds, asked for once the start has fired.
    EXPECT_EQ(platform.awake.wakes, (Seconds{8100, 5400})) << "the next wake-up is for the stop";

    TickAt(23, 45);
    EXPECT_FALSE(platform.awake.held);
    // The count catches a second release, which `held` alone would not show, since it is false
    // after one release or several.
    EXPECT_EQ(platform.awake.releases, 1);
    EXPECT_EQ(window.sleepNote, "");
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
}

TEST_F(ScheduleTest, DisablingReleasesAndARejectedArmingAsksNothing) {
    platform.SetClock(20, 0);
    Enable("22:15", "23:45");
    schedule.Click();
    EXPECT_FALSE(platform.awake.held);
    EXPECT_EQ(window.sleepNote, "");

    // Without the separator the time does not parse: `%2d` takes 22, then the format wants ":" and
    // meets "1". The one reason counted below is from the first arming.
    Enable("2215", "23:45");
    EXPECT_EQ(platform.awake.reasons.size(), 1u) << "no request for an arming that failed";
}

TEST_F(ScheduleTest, AStartAlreadyPastIsWokenForTomorrow) {
    platform.SetClock(22, 30);
    Enable("22:15", "23:45");
    // 22:15 is 15 minutes behind the clock, so the wait is a day less 900 seconds: 85500.
    EXPECT_EQ(platform.awake.wakes, Seconds{86400 - 15 * 60});
}

TEST_F(ScheduleTest, ReArmingWhileRecordingHoldsUntilTheStop) {
    platform.SetClock(22, 0);
    Enable("22:00", "23:00");
    TickAt(22, 0);
    schedule.Click();
    window.caption = "Enable";
    platform.SetClock(22, 10);
    Enable("22:00", "23:00");
    EXPECT_EQ(platform.awake.reasons.back(), "Recording armed: start 22:00:00, stop 23:00:00");
    // From 22:10 the stop at 23:00 is 3000 seconds off. Aiming at the next start, 22:00 tomorrow,
    // would give 85800 instead.
    EXPECT_EQ(platform.awake.wakes.back(), 50 * 60);
}

TEST_F(ScheduleTest, ARefusalIsShownAndTheRecordingStillFires) {
    // With `refusal` set, the fake's Hold still records the reason but returns these problems and
    // leaves `held` false.
    platform.awake.refusal = AwakeProblems{{AwakeProblem::What::NoSessionBus}, {AwakeProblem::What::NoSystemBus}};
    platform.SetClock(22, 0);
    Enable("22:00:02", "22:00:04", "7");
    EXPECT_EQ(window.caption, "Disable");
    EXPECT_EQ(window.refusals, std::vector<std::string>{"not prevented: no session bus, no system bus"});
    EXPECT_EQ(window.sleepNote, window.refusals.back());
    TickAt(22, 0, 2);
    TickAt(22, 0, 4);
    EXPECT_EQ(Typed(), (Keys{"7", "{R}", "|", "{S}", "|"}));
}

TEST_F(ScheduleTest, ALateAnswerIsShownOnlyWhileArmed) {
    platform.SetClock(20, 0);
    Enable("22:15", "23:45");
    // Hold itself reported no problem at arming; this call plays an answer that arrives afterwards
    // and replaces the "keeps awake" note.
    schedule.KeepAwakeRefused({{AwakeProblem::What::Declined}});
    EXPECT_EQ(window.sleepNote, "not prevented: declined");
    schedule.Click();
    schedule.KeepAwakeRefused({{AwakeProblem::What::PortalCouldNot}});
    EXPECT_EQ(window.sleepNote, "") << "an answer to a request already released changes nothing";
    EXPECT_EQ(window.refusals.size(), 1u);

    // Held in a way of the desktop's own: said, as a note and not a problem.
    Enable("22:15", "23:45");
    schedule.KeepAwakeHeld({{AwakeProblem::What::IdleByDesktopSleepByLogind}});
    EXPECT_EQ(window.sleepNote, "keeps awake as: idle by desktop, sleep by logind");
    // The window adds only "not prevented" notes to `refusals`, so the one counted is still the
    // earlier "declined".
    EXPECT_EQ(window.refusals.size(), 1u);
    schedule.Click();
    schedule.KeepAwakeHeld({{AwakeProblem::What::IdleByDesktopSleepByLogind}});
    EXPECT_EQ(window.sleepNote, "");
}

}  // namespace
}  // namespace kalvero::testing
