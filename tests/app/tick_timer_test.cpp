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

// Waiting for a near whole second never ends before it.
TEST(TickTimer, WaitingForANearSecondEndsAfterIt) {
    using namespace std::chrono;
    for (int round = 0; round < 3; ++round) {
        const auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch());
        const auto second = (since / seconds(1) + 1) * seconds(1);
        std::this_thread::sleep_until(system_clock::time_point(
            duration_cast<system_clock::duration>(second - milliseconds(TickLeadMilliseconds))));
        WaitForTheSecond();
        EXPECT_GE(duration_cast<microseconds>(system_clock::now().time_since_epoch()), second);
    }
}

}  // namespace
}  // namespace kalvero
