#include "app/tick_timer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kalvero {
namespace {

// A tick is aimed just after each whole second; the lead before it when a
// trigger is due then (at once, when aimed within the lead: the trigger's
// second is never skipped); at the half second too while the clock box
// holds typed text; soon after any moment while a trigger waits, whatever
// else is asked. Aimed from a moment already past the aim, the timer takes
// the next one.
TEST(TickTimer, AimsJustAfterEachSecondEarlyForATriggerAndAtTheHalfForAnEditedClock) {
    struct Case {
        int from;
        TickAim aim;
        int fires;
    };
    constexpr TickAim plain{}, trigger{true, false}, edited{false, true}, both{true, true},
        waits{false, false, true}, waitsEdited{true, true, true};
    for (const Case c : {Case{0, plain, 1001}, Case{500, plain, 1001}, Case{999, plain, 1001},
                         Case{0, trigger, 980}, Case{979, trigger, 980}, Case{980, trigger, 981}, Case{999, trigger, 1000},
                         Case{0, edited, 501}, Case{499, edited, 501}, Case{500, edited, 1001},
                         Case{999, edited, 1001}, Case{0, both, 501}, Case{500, both, 980},
                         Case{990, both, 991}, Case{0, waits, WaitingProbeMilliseconds},
                         Case{975, waits, 975 + WaitingProbeMilliseconds},
                         Case{400, waitsEdited, 400 + WaitingProbeMilliseconds}}) {
        EXPECT_EQ(c.from + MillisecondsToNextTick(c.from, c.aim), c.fires)
            << "aimed at ms " << c.from << (c.aim.triggerAhead ? ", a trigger ahead" : "")
            << (c.aim.shownStale ? ", the clock edited" : "") << (c.aim.triggerWaits ? ", a trigger waits" : "");
    }
}

// A whole second within the lead is found; from the middle of a second, or
// more than the lead before the next, none is.
TEST(TickTimer, FindsTheWholeSecondWithinTheLead) {
    using namespace std::chrono;
    const system_clock::time_point second{seconds(1'797'000'000)};
    struct Case {
        milliseconds before;
        bool found;
    };
    for (const Case c : {Case{milliseconds(1), true}, Case{milliseconds(TickLeadMilliseconds), true},
                         Case{milliseconds(TickLeadMilliseconds + 2), true},
                         Case{milliseconds(TickLeadMilliseconds + 3), false}, Case{milliseconds(500), false},
                         Case{milliseconds(1000), false}}) {
        const auto ahead = SecondAhead(second - c.before);
        EXPECT_EQ(ahead.has_value(), c.found) << c.before.count() << " ms before";
        if (ahead) {
            EXPECT_EQ(*ahead, second);
        }
    }
}

// Waiting never ends before the second; a second long past is not waited
// for again.
TEST(TickTimer, WaitingForANearSecondEndsAfterIt) {
    using namespace std::chrono;
    const auto soon = system_clock::now() + milliseconds(30);
    SystemTickClock().WaitForTheSecond(soon);
    EXPECT_GE(system_clock::now(), soon);
    const auto before = steady_clock::now();
    SystemTickClock().WaitForTheSecond(system_clock::now() - seconds(1));
    EXPECT_LT(steady_clock::now() - before, milliseconds(500));
}

}  // namespace
}  // namespace kalvero
