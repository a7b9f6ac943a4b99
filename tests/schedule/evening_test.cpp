// One evening of several recordings: instances on one desktop, each with
// its window, its clock and its schedule, telling each other what they
// armed through the real board, kept beside a typing lock in memory as
// processes keep it in a file. Each second every instance ticks on a
// thread of its own, as processes tick side by side, and the keys of all of
// them go to one TV application, in the order they arrive there.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/portable/evening_board.h"
#include "schedule/schedule.h"
#include "tests/schedule/fakes.h"

namespace kalvero::testing {
namespace {

// What every instance on the desktop shares: the lock, its count of takes
// and its bytes; which instances have ended; and the TV application.
struct Desktop {
    std::mutex mutex;
    bool held = false;
    std::uint64_t takes = 0;
    std::string bytes;
    std::set<std::string> ended;
    std::vector<std::string> tv;  // every key string, in the order it arrived
};

class DesktopLock : public TypingLock {
public:
    explicit DesktopLock(Desktop& desktop) : desktop_(desktop) {}
    bool TryTake() override {
        const std::lock_guard guard(desktop_.mutex);
        if (desktop_.held) return false;
        desktop_.held = mine_ = true;
        ++desktop_.takes;
        return true;
    }
    void Release() override {
        const std::lock_guard guard(desktop_.mutex);
        if (mine_) desktop_.held = mine_ = false;
    }
    std::uint64_t Takes() const override {
        const std::lock_guard guard(desktop_.mutex);
        return desktop_.takes;
    }
    std::string ReadShared() const override {
        const std::lock_guard guard(desktop_.mutex);
        return desktop_.bytes;
    }
    void WriteShared(std::string_view bytes) override {
        const std::lock_guard guard(desktop_.mutex);
        if (mine_) desktop_.bytes = bytes;
    }

private:
    Desktop& desktop_;
    bool mine_ = false;
};

class DesktopInstances : public Instances {
public:
    DesktopInstances(Desktop& desktop, std::string own) : desktop_(desktop), own_(std::move(own)) {}
    std::string Own() const override { return own_; }
    bool Runs(const std::string& who) const override {
        const std::lock_guard guard(desktop_.mutex);
        return !desktop_.ended.count(who);
    }

private:
    Desktop& desktop_;
    std::string own_;
};

// Types into the desktop's TV application.
class TvKeys : public TypingWay {
public:
    explicit TvKeys(Desktop& desktop) : desktop_(desktop) {}

private:
    KeyFailure TypeRun(const std::vector<Segment>& segments) override {
        const std::lock_guard guard(desktop_.mutex);
        for (const Segment& segment : segments) desktop_.tv.push_back(segment.keys);
        return std::nullopt;
    }
    Desktop& desktop_;
};

// What a window says of the other windows: "clash: ends ours at
// 21:00:05", "ended by 21:00:05 at 21:00:05", and what else is armed.
class EveningWindow : public FakeWindow {
public:
    std::vector<std::string> said;
    std::size_t othersArmed = 0;
    void ShowOthersArmed(const std::vector<OtherRecording>& others) override { othersArmed = others.size(); }
    void ReportClash(const Clash& clash) override {
        const char* kind = clash.kind == Clash::Kind::EndsOurs     ? "ends ours"
                           : clash.kind == Clash::Kind::OursEndsIt ? "ours ends it"
                           : clash.other.armedLater                ? "same start, it wins"
                                                                   : "same start, ours wins";
        said.push_back(std::string("clash: ") + kind + " at " + std::to_string(clash.at.seconds % SecondsPerDay));
    }
    void ReportEndedByOther(const ToldRecording&, Moment at) override {
        said.push_back("ended at " + std::to_string(at.seconds % SecondsPerDay));
    }
};

struct Instance {
    Instance(Desktop& desktop, const std::string& who)
        : turns(std::make_shared<TypingTurns>(std::make_unique<DesktopLock>(desktop))),
          queue(turns),
          tv(desktop),
          board(turns, std::make_unique<DesktopInstances>(desktop, who)),
          schedule(window, window, PlatformOperations{platform, queue, platform.awake, platform.obstacles, board}) {
        queue.SetWay(tv);
        schedule.Load();
    }
    EveningWindow window;
    FakePlatform platform;
    std::shared_ptr<TypingTurns> turns;
    KeyQueue queue;
    TvKeys tv;
    EveningBoard board;
    Schedule schedule;
};

// A time of day as the seconds of its day.
int At(int h, int m, int s) { return h * 3600 + m * 60 + s; }

class EveningTest : public ::testing::Test {
protected:
    Desktop desktop;
    std::vector<std::unique_ptr<Instance>> instances;

    Instance& Open(int h, int m, int s) {
        instances.push_back(std::make_unique<Instance>(desktop, "kalvero" + std::to_string(instances.size())));
        instances.back()->platform.SetClock(h, m, s);
        return *instances.back();
    }
    static void Enable(Instance& instance, const std::string& start, const std::string& stop, const std::string& channel) {
        instance.window.start = start;
        instance.window.stop = stop;
        instance.window.channel = channel;
        instance.schedule.Click();
        ASSERT_EQ(instance.window.caption, "Disable");
    }
    // Every second from `from` to `to` (seconds of the day, across
    // midnight where `to` is the smaller): each instance ticks on its
    // own thread, started in the order `firstLast` says.
    void Live(int from, int to, bool firstLast) {
        for (int second = from;; second = (second + 1) % SecondsPerDay) {
            for (auto& instance : instances) instance->platform.SetClock(second / 3600, second / 60 % 60, second % 60);
            std::vector<std::thread> ticks;
            for (std::size_t n = 0; n < instances.size(); ++n) {
                Instance& instance = *instances[firstLast ? instances.size() - 1 - n : n];
                ticks.emplace_back([&instance] { instance.schedule.Timer(); });
            }
            for (std::thread& tick : ticks) tick.join();
            if (second == to) break;
        }
    }
};

struct Arrangement {
    const char* name;
    // Each recording: start, stop, channel, in the order armed.
    std::vector<std::vector<std::string>> recordings;
    int from, to;
    std::vector<std::string> tv;
    // What each window said of the others, in order.
    std::vector<std::vector<std::string>> said;
};

// The TV application records one thing at a time: a start that comes
// while another window's recording runs types S first and ends it, and
// that window types nothing at its own stop. Back to back, that S is the
// earlier's stop, in its second. Whichever instance ticks first, the keys
// are the same.
TEST_F(EveningTest, EachArrangementRecordsWhatTheEveningSays) {
    const std::vector<Arrangement> arrangements = {
        {"back to back", {{"21:00:00", "21:00:05", "1"}, {"21:00:05", "21:00:10", "2"}}, At(20, 59, 58),
         At(21, 0, 11), {"1", "{R}", "{S}", "2", "{R}", "{S}"}, {{}, {}}},
        {"overlap", {{"21:00:00", "21:00:09", "1"}, {"21:00:05", "21:00:14", "2"}}, At(20, 59, 58), At(21, 0, 15),
         {"1", "{R}", "{S}", "2", "{R}", "{S}"},
         {{"clash: ends ours at 75605", "ended at 75605"}, {"clash: ours ends it at 75605"}}},
        {"containment", {{"21:00:00", "21:00:30", "1"}, {"21:00:10", "21:00:20", "2"}}, At(20, 59, 58),
         At(21, 0, 31), {"1", "{R}", "{S}", "2", "{R}", "{S}"},
         {{"clash: ends ours at 75610", "ended at 75610"}, {"clash: ours ends it at 75610"}}},
        {"same start", {{"21:00:00", "21:00:05", "1"}, {"21:00:00", "21:00:05", "2"}}, At(20, 59, 58),
         At(21, 0, 6), {"1", "{R}", "{S}", "2", "{R}", "{S}"},
         {{"clash: same start, it wins at 75600", "ended at 75600"}, {"clash: same start, ours wins at 75600"}}},
        {"same stop", {{"21:00:00", "21:00:10", "1"}, {"21:00:05", "21:00:10", "2"}}, At(20, 59, 58),
         At(21, 0, 11), {"1", "{R}", "{S}", "2", "{R}", "{S}"},
         {{"clash: ends ours at 75605", "ended at 75605"}, {"clash: ours ends it at 75605"}}},
        {"back to back across midnight", {{"23:59:55", "00:00:00", "1"}, {"00:00:00", "00:00:05", "2"}},
         At(23, 59, 53), At(0, 0, 6), {"1", "{R}", "{S}", "2", "{R}", "{S}"}, {{}, {}}},
        {"three chained", {{"21:00:00", "21:00:02", "1"}, {"21:00:04", "21:00:06", "3"}, {"21:00:02", "21:00:04", "2"}},
         At(20, 59, 58), At(21, 0, 7), {"1", "{R}", "{S}", "2", "{R}", "{S}", "3", "{R}", "{S}"}, {{}, {}, {}}},
        {"apart", {{"21:00:00", "21:00:02", "1"}, {"22:00:00", "22:00:02", "2"}}, At(20, 59, 58), At(21, 0, 3),
         {"1", "{R}", "{S}"}, {{}, {}}},
    };
    for (const Arrangement& arrangement : arrangements) {
        for (const bool laterFirst : {false, true}) {
            SCOPED_TRACE(std::string(arrangement.name) + (laterFirst ? ", the later armed ticks first" : ""));
            desktop.tv.clear();
            desktop.bytes.clear();
            instances.clear();
            for (const auto& recording : arrangement.recordings) {
                Instance& instance = Open(arrangement.from / 3600, arrangement.from / 60 % 60, arrangement.from % 60);
                Enable(instance, recording[0], recording[1], recording[2]);
            }
            Live(arrangement.from, arrangement.to, laterFirst);
            EXPECT_EQ(desktop.tv, arrangement.tv);
            for (std::size_t n = 0; n < instances.size(); ++n) {
                EXPECT_EQ(instances[n]->window.said, arrangement.said[n]) << "window " << n;
                if (arrangement.recordings[n][0] != "22:00:00") {
                    EXPECT_EQ(instances[n]->window.caption, "Enable") << "window " << n << " disarmed by its stop";
                }
            }
        }
    }
}

// Eight starts in one second: one after another in the order armed, each
// ending the one before; only the last one's stop is typed.
TEST_F(EveningTest, EightStartsInOneSecondGoInTheOrderArmed) {
    for (int n = 0; n < 8; ++n) {
        Instance& instance = Open(20, 59, 58);
        Enable(instance, "21:00:00", "21:00:03", std::string(4, static_cast<char>('a' + n)));
    }
    Live(At(20, 59, 58), At(21, 0, 4), true);
    std::vector<std::string> expected;
    for (int n = 0; n < 8; ++n) {
        if (n) expected.push_back("{S}");
        expected.insert(expected.end(), {std::string(4, static_cast<char>('a' + n)), "{R}"});
    }
    expected.push_back("{S}");
    EXPECT_EQ(desktop.tv, expected);
}

// What another window armed is known to each window, and goes with it: a
// window that is disarmed takes its recording away, and one that ended
// without a word (killed) counts for nothing, even at a trigger.
TEST_F(EveningTest, AnInstanceThatIsGoneCountsForNothing) {
    Instance& a = Open(20, 59, 58);
    Instance& b = Open(20, 59, 58);
    Enable(a, "21:00:00", "21:00:09", "1");
    Enable(b, "21:00:05", "21:00:14", "2");
    Live(At(20, 59, 58), At(21, 0, 1), false);
    EXPECT_EQ(a.window.othersArmed, 1u);
    EXPECT_EQ(b.window.othersArmed, 1u);
    {
        const std::lock_guard guard(desktop.mutex);
        desktop.ended.insert("kalvero0");  // killed while recording
    }
    Live(At(21, 0, 2), At(21, 0, 6), false);
    EXPECT_EQ(b.window.othersArmed, 0u);
    EXPECT_EQ(desktop.tv, (std::vector<std::string>{"1", "{R}", "2", "{R}"})) << "no S for a recording nobody runs";
    b.schedule.Click();
    Live(At(21, 0, 7), At(21, 0, 7), false);
    EXPECT_EQ(a.window.othersArmed, 0u) << "disarmed: gone from the evening";
}

}  // namespace
}  // namespace kalvero::testing
