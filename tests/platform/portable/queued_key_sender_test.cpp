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
    void Unavailable(std::string why) { SetUnavailable(std::move(why)); }

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override {
        events.push_back("run of " + std::to_string(segments.size()));
        return std::nullopt;
    }
    void ReleasePrepared() override { events.push_back("released"); }
};

TEST(QueuedKeySender, LetsGoAtOnceWithNothingSent) {
    RecordingSender keys;
    keys.Unprepare();
    EXPECT_EQ(keys.events, (std::vector<std::string>{"released"}));
    // A refused string was never queued.
    EXPECT_TRUE(keys.Send("{NOPE}"));
    keys.Unprepare();
    EXPECT_EQ(keys.events, (std::vector<std::string>{"released", "released"}));
}

// A way that cannot type says why at every run and every arming, and the
// keys sent meanwhile are dropped, not typed later.
TEST(QueuedKeySender, UnavailableRefusesEveryRunAndArming) {
    RecordingSender keys;
    keys.Unavailable("no XTest");
    ASSERT_FALSE(keys.Send("7{R}"));
    EXPECT_EQ(keys.EndTick(), "no XTest");
    EXPECT_EQ(keys.Prepare({"7", "{R}"}), "no XTest");
    EXPECT_FALSE(keys.EndTick()) << "nothing was sent since";
    EXPECT_TRUE(keys.events.empty());
}

// The one loop every way types through: held keys down in order, the key
// down and up, held keys up in reverse; the state around them where a way
// sends it.
TEST(QueuedKeySender, TypePressesHoldsModifiersAroundEachKey) {
    std::vector<std::string> sent;
    const auto key = [&](std::uint32_t code, bool down) {
        std::string event = down ? "+" : "-";
        event += std::to_string(code);
        sent.push_back(event);
    };
    const auto state = [&](std::uint32_t mask) {
        std::string event = "state ";
        event += std::to_string(mask);
        sent.push_back(event);
    };
    QueuedKeySender::TypePresses({{10, {1, 2}, 5}, {11, {}, 0}}, key, state);
    EXPECT_EQ(sent, (std::vector<std::string>{"+1", "+2", "state 5", "+10", "-10", "-2", "-1", "state 0", "+11",
                                              "-11"}));
    sent.clear();
    QueuedKeySender::TypePresses({{10, {1}, 5}}, key);
    EXPECT_EQ(sent, (std::vector<std::string>{"+1", "+10", "-10", "-1"}));
}

}  // namespace
}  // namespace kalvero
