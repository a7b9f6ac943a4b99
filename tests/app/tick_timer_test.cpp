#include "app/tick_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kalvero {
namespace {

// Disarmed, every tick is aimed just after its whole or half second; armed,
// the whole-second tick is aimed the lead before it. Aimed from a moment
// already past the aim, the timer takes the next one.
TEST(TickTimer, AimsAtEachHalfSecondAndEarlyForAnArmedWholeSecond) {
    struct Case {
        int from;
        bool armed;
        int fires;
    };
    for (const Case c : {Case{0, false, 501}, Case{250, false, 501}, Case{499, false, 501}, Case{500, false, 1001},
                         Case{999, false, 1001}, Case{0, true, 501}, Case{499, true, 501}, Case{500, true, 997},
                         Case{996, true, 997}, Case{997, true, 1501}, Case{999, true, 1501}}) {
        EXPECT_EQ(c.from + MillisecondsToNextTick(c.from, c.armed), c.fires)
            << "aimed at ms " << c.from << (c.armed ? " armed" : "");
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
