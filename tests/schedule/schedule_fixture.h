#pragma once

#include <gtest/gtest.h>

#include "schedule/schedule.h"
#include "tests/schedule/fakes.h"

namespace kalvero::testing {

class ScheduleTest : public ::testing::Test {
protected:
    FakeWindow window;
    FakePlatform platform;
    Schedule schedule{window, window, platform};

    void SetUp() override { schedule.Load(); }

    // Types the boxes and clicks the button, as the user would.
    void Enable(const std::string& start, const std::string& stop, const std::string& channel = "") {
        window.start = start;
        window.stop = stop;
        window.channel = channel;
        // A click while armed would disarm instead, so the caption is checked first.
        ASSERT_EQ(window.caption, "Enable");
        schedule.Click();
    }

    void TickAt(int h, int m, int s = 0) {
        platform.SetClock(h, m, s);
        schedule.Timer();
    }

    const std::vector<std::string>& Typed() const { return platform.keys.typed; }
};

using Keys = std::vector<std::string>;

// A schedule with its window and platform for one row of a table, armed
// with the boxes' texts as the user typed them.
struct ScheduleRig {
    FakeWindow window;
    FakePlatform platform;
    Schedule schedule{window, window, platform};

    ScheduleRig() { schedule.Load(); }
    void Enable(const std::string& start, const std::string& stop, const std::string& channel = "") {
        window.start = start;
        window.stop = stop;
        window.channel = channel;
        schedule.Click();
    }
};

}  // namespace kalvero::testing
