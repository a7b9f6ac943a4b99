#include "app/tick_timer.h"

#include <gtest/gtest.h>

namespace kalvero {
namespace {

// The tick lands just after the next whole or half second, wherever in the
// second the timer is aimed from, including from a tick that came early.
TEST(TickTimer, AimsJustAfterTheNextHalfSecond) {
    struct Case {
        int from;
        int lands;
    };
    for (const Case c : {Case{0, 501}, Case{1, 501}, Case{250, 501}, Case{499, 501}, Case{500, 1001},
                         Case{501, 1001}, Case{999, 1001}}) {
        EXPECT_EQ(c.from + MillisecondsToNextTick(c.from), c.lands) << "aimed at ms " << c.from;
    }
}

}  // namespace
}  // namespace kalvero
