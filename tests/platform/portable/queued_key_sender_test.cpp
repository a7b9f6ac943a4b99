// The part every key sender shares: a tick's keys go out as one run at its
// end, and letting go of what arming got ready waits for keys already sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/portable/queued_key_sender.h"

namespace kalvero {
namespace {

class RecordingSender : public QueuedKeySender {
public:
    std::vector<std::string> events;

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override {
        events.push_back("run of " + std::to_string(segments.size()));
        return std::nullopt;
    }
    void ReleasePrepared() override { events.push_back("released"); }
};

TEST(QueuedKeySender, LetsGoAfterTheRunOfKeysSentBeforeDisarming) {
    RecordingSender keys;
    ASSERT_FALSE(keys.Send("S"));
    keys.Unprepare();  // the stop trigger disarms before the tick ends
    EXPECT_TRUE(keys.events.empty());
    EXPECT_FALSE(keys.EndTick());
    EXPECT_EQ(keys.events, (std::vector<std::string>{"run of 1", "released"}));
    EXPECT_FALSE(keys.EndTick());  // once
    EXPECT_EQ(keys.events.size(), 2u);
}

TEST(QueuedKeySender, LetsGoAtOnceWithNothingSent) {
    RecordingSender keys;
    keys.Unprepare();
    EXPECT_EQ(keys.events, (std::vector<std::string>{"released"}));
    // A refused string was never queued.
    EXPECT_TRUE(keys.Send("{NOPE}"));
    keys.Unprepare();
    EXPECT_EQ(keys.events, (std::vector<std::string>{"released", "released"}));
}

}  // namespace
}  // namespace kalvero
