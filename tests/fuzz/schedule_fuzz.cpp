// The schedule driven by a sequence of clicks, box texts and clock moves
// decoded from the input, through the core's fakes, with what must hold
// whatever the user and the clock do:
//   R is typed only within the start's window after its time, or right
//   after the wall clock jumped; never R twice without an S or an arming
//   between them; S only while recording;
//   the title is only "Kalvero", "Ostrami", "Start in ..." or "Stop in ...";
//   an undated countdown equals the time left, modulo a day.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "schedule/schedule.h"
#include "tests/schedule/fakes.h"

namespace {

using namespace kalvero;
using namespace kalvero::testing;

const char* const Texts[] = {"22:15", "22:15:30", "0:00", "23:59:59", "12:00", "25:00", "2215", "",
                             "9:5",   "12:60",    "7",    "22:15 x",  "1:2:3", "day"};

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

struct Driver {
    FakeWindow window;
    FakePlatform platform;
    Schedule schedule{window, window, platform};
    bool recordPending = false;  // R typed, no S or arming since

    std::size_t TypedCount(const std::string& key) const {
        std::size_t n = 0;
        for (const std::string& typed : platform.keys.typed) n += typed == key;
        return n;
    }

    void Tick(bool jumped) {
        const std::size_t records = TypedCount("{R}");
        const std::size_t stops = TypedCount("{S}");
        const bool wasRecording = schedule.State().Recording;
        const bool wasArmed = schedule.State().Armed;
        const TimeValue start = schedule.State().StartTime;
        schedule.Timer();
        const std::size_t newRecords = TypedCount("{R}") - records;
        const std::size_t newStops = TypedCount("{S}") - stops;
        Check(newRecords <= 1 && newStops <= 1, "one R and one S a tick at most");
        if (newRecords) {
            Check(wasArmed && !wasRecording, "R only when armed and not recording");
            Check(!recordPending, "R twice without an S or an arming between them");
            const std::int64_t past = (SecondOfDay(platform.now) - SecondOfDay(start) + 86400) % 86400;
            Check(jumped || past < 864, "R only within the start's window");
            recordPending = true;
        }
        if (newStops) {
            Check(wasArmed && (wasRecording || newRecords), "S only while recording");
            recordPending = false;
        }
        const std::string& title = window.title;
        const bool known = title == "Kalvero" || title == "Ostrami" || title.rfind("Start in ", 0) == 0 ||
                           title.rfind("Stop in ", 0) == 0;
        Check(known, "a title of the four forms");
        if (schedule.State().Armed && !newStops && title.size() == 17 && title.rfind("Start in ", 0) == 0) {
            const int h = std::atoi(title.c_str() + 9), m = std::atoi(title.c_str() + 12),
                      s = std::atoi(title.c_str() + 15);
            const std::int64_t left = (SecondOfDay(schedule.State().StartTime) - SecondOfDay(platform.now) + 86400) % 86400;
            Check(h * 3600 + m * 60 + s == left, "the countdown is the time left");
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Driver d;
    d.schedule.Load();
    d.platform.SetClock(21, 0);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::uint8_t op = data[i], arg = data[i + 1];
        switch (op % 8) {
            case 0: d.window.start = Texts[arg % std::size(Texts)]; break;
            case 1: d.window.stop = Texts[arg % std::size(Texts)]; break;
            case 2: d.window.channel = (arg & 1) ? "7" : ""; break;
            case 3:
                if (d.window.caption != "Disable") d.recordPending = false;  // an arming
                d.schedule.Click();
                break;
            case 4: {  // time passes: up to about an hour
                const std::int64_t to = ToSeconds(d.platform.now) + 1 + arg * 15;
                d.platform.SetClock(static_cast<int>(to / 3600 % 24), static_cast<int>(to / 60 % 60),
                                    static_cast<int>(to % 60));
                d.Tick(false);
                break;
            }
            case 5:  // half a second: the next tick
                d.Tick(false);
                break;
            case 6: {  // the wall clock jumps, back or forward, up to a day
                const std::int64_t by = (static_cast<std::int64_t>(arg) - 128) * 675;
                const std::int64_t to = ToSeconds(d.platform.date + d.platform.now) + by;
                d.platform.JumpClock(static_cast<int>(to / 3600 % 24), static_cast<int>(to / 60 % 60),
                                     static_cast<int>(to % 60),
                                     static_cast<int>(to / 86400 - static_cast<std::int64_t>(d.platform.date)));
                d.Tick(by > 5);
                break;
            }
            case 7: d.platform.separator = (arg & 1) ? "." : ":"; break;
        }
    }
    return 0;
}
