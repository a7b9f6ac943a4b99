#include "app/tick_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kalvero {
namespace {

// A tick is aimed just after each whole second; the lead before it when a
// trigger is due then; at the half second too while the clock box holds
// typed text. Aimed from a moment already past the aim, the timer takes
// the next one.
TEST(TickTimer, AimsJustAfterEachSecondEarlyForATriggerAndAtTheHalfForAnEditedClock) {
    struct Case {
        int from;
        TickAim aim;
        int fires;
    };
    constexpr TickAim plain{}, trigger{true, false}, edited{false, true}, both{true, true};
    for (const Case c : {Case{0, plain, 1001}, Case{500, plain, 1001}, Case{999, plain, 1001},
                         Case{0, trigger, 980}, Case{979, trigger, 980}, Case{980, trigger, 1980},
                         Case{0, edited, 501}, Case{499, edited, 501}, Case{500, edited, 1001},
                         Case{999, edited, 1001}, Case{0, both, 501}, Case{500, both, 980},
                         Case{980, both, 1501}}) {
        EXPECT_EQ(c.from + MillisecondsToNextTick(c.from, c.aim), c.fires)
            << "aimed at ms " << c.from << (c.aim.triggerAhead ? ", a trigger ahead" : "")
            << (c.aim.shownStale ? ", the clock edited" : "");
    }
}

// A near whole second is found, and waiting for it never ends before it;
// a second long past is not waited for again.
TEST(TickTimer, WaitingForANearSecondEndsAfterIt) {
    using namespace std::chrono;
    for (int round = 0; round < 3; ++round) {
        const auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch());
        const auto second = system_clock::time_point(
            duration_cast<system_clock::duration>((since / seconds(1) + 1) * seconds(1)));
        std::this_thread::sleep_until(second - milliseconds(TickLeadMilliseconds));
        const auto ahead = SecondAhead();
        // A loaded machine may have slept past the second itself.
        if (system_clock::now() < second) {
            ASSERT_TRUE(ahead.has_value());
            EXPECT_EQ(*ahead, second);
        }
        WaitForTheSecond(second);
        EXPECT_GE(system_clock::now(), second);
    }
    const auto before = steady_clock::now();
    WaitForTheSecond(system_clock::now() - seconds(1));
    EXPECT_LT(steady_clock::now() - before, milliseconds(500));
}

TEST(TickTimer, NoSecondAheadInTheMiddleOfASecond) {
    using namespace std::chrono;
    const auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    const auto middle = system_clock::time_point(
        duration_cast<system_clock::duration>((since / seconds(1) + 1) * seconds(1) + milliseconds(500)));
    std::this_thread::sleep_until(middle);
    // Unless the machine stalled for most of a second after waking.
    if (system_clock::now() - middle < milliseconds(400)) {
        EXPECT_FALSE(SecondAhead().has_value());
    }
}

}  // namespace
}  // namespace kalvero
