// The schedule driven by a sequence of clicks, box texts, clock moves, a
// locked screen and new time zones decoded from the input, through the
// core's fakes, with what must hold whatever the user and the clock do:
//   safety: R is typed only while the start's time passed less than 14
//   minutes 24 seconds ago in real time, never twice without an S or an
//   arming between them; S only while recording;
//   liveness: a start whose window is open at a tick in which nothing holds
//   it is typed then, or was said since its time; a start whose window
//   closes is typed within it, or said, never neither;
//   the title is only "Kalvero", "Ostrami", "Start in ...", "Stop in ..."
//   or what a waiting trigger says, and every countdown, days included, is
//   the real time left until the next trigger.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "schedule/calendar.h"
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

// "01:02:03" or "2d 01:02:03" after a label, in seconds; nothing if it is
// not a countdown.
std::optional<std::int64_t> CountdownSeconds(const std::string& title) {
    std::size_t at = title.rfind("Start in ", 0) == 0 ? 9 : title.rfind("Stop in ", 0) == 0 ? 8 : 0;
    if (at == 0) return std::nullopt;
    std::int64_t days = 0;
    if (const std::size_t d = title.find("d ", at); d != std::string::npos) {
        days = std::atoll(title.c_str() + at);
        at = d + 2;
    }
    Check(title.size() == at + 8, "a countdown of hh:mm:ss");
    const std::int64_t h = std::atoi(title.c_str() + at), m = std::atoi(title.c_str() + at + 3),
                       s = std::atoi(title.c_str() + at + 6);
    return days * SecondsPerDay + h * 3600 + m * 60 + s;
}

struct Driver {
    FakeWindow window;
    FakePlatform platform;
    Schedule schedule{window, window, platform};
    bool recordPending = false;  // R typed, no S or arming since
    // Since the arming, or since the wall clock last went back (set back, a
    // new zone): an occurrence before then may lie on either side of what
    // the schedule took for the next, and liveness is asked only after.
    std::optional<Moment> armedAt;
    std::optional<Moment> lastTick;
    std::optional<Moment> lastRecord;  // when R was last typed
    std::optional<Moment> lastSaid;    // when something was last raised
    std::optional<Moment> lastStop;    // when S was last typed

    std::size_t TypedCount(const std::string& key) const {
        std::size_t n = 0;
        for (const std::string& typed : platform.keys.typed) n += typed == key;
        return n;
    }

    // The start's latest occurrence at or before now, by the calendar.
    std::optional<Moment> LastStart() const {
        const TriggerTime start = TriggerTime::Of(schedule.State().StartTime);
        const Moment now = platform.CurrentMoment();
        const auto last = start.Last(now, platform);
        if (!last) return std::nullopt;
        return start.At(*last, platform);
    }

    void Tick() {
        const std::size_t records = TypedCount("{R}");
        const std::size_t stops = TypedCount("{S}");
        const std::size_t said = window.raised.size();
        const ScheduleState before = schedule.State();
        const Moment now = platform.CurrentMoment();
        const std::optional<Moment> start = before.Armed ? LastStart() : std::nullopt;
        const bool held = platform.obstacles.locked;
        schedule.Timer();
        const std::size_t newRecords = TypedCount("{R}") - records;
        const std::size_t newStops = TypedCount("{S}") - stops;
        if (window.raised.size() > said) lastSaid = now;
        Check(newRecords <= 1 && newStops <= 1, "one R and one S a tick at most");
        if (newRecords) {
            Check(before.Armed && !before.Recording, "R only when armed and not recording");
            Check(!recordPending, "R twice without an S or an arming between them");
            Check(start && WithinWindow(*start, now), "R only within the start's window");
            recordPending = true;
            lastRecord = now;
        }
        if (newStops) {
            Check(before.Armed && (before.Recording || newRecords), "S only while recording");
            recordPending = false;
            lastStop = now;
        }
        // Liveness, for the occurrences that came after the arming and
        // after the wall clock last went back.
        if (before.Armed && !before.Recording && start && armedAt && *start > *armedAt) {
            // Said once (a recording that passed wholly unseen), it stays so.
            if (WithinWindow(*start, now) && !held) {
                Check(newRecords == 1 || (lastSaid && *lastSaid >= *start), "a due start nothing holds is typed, or said");
            }
            const Moment closes = Later(*start, TriggerWindowSeconds);
            if (lastTick && *lastTick < closes && now >= closes) {
                const bool typed = lastRecord && *lastRecord >= *start;
                const bool told = lastSaid && *lastSaid >= *start;
                Check(typed || told, "a start whose window passed was typed or said");
            }
        }
        lastTick = now;
        const std::string& title = window.title;
        const bool known = title == "Kalvero" || title == "Ostrami" || title.rfind("Start in ", 0) == 0 ||
                           title.rfind("Stop in ", 0) == 0 || title.find(" waits: ") != std::string::npos;
        Check(known, "a title of the known forms");
        const ScheduleState& after = schedule.State();
        if (!after.Armed) return;
        // A start typed at its very second shows "Start in 00:00:00" first.
        if (newRecords && title.rfind("Start in ", 0) == 0 && CountdownSeconds(title) == 0) return;
        if (const auto left = CountdownSeconds(title)) {
            // The next trigger's next occurrence, as the fixed zone has it.
            const TriggerTime next = TriggerTime::Of(after.Recording ? after.StopTime : after.StartTime);
            // Enable in the second a stop was typed arms the next day's.
            const bool replay = !after.Recording && lastStop == now;
            const auto occurrence = next.Next(now, platform, replay);
            Check(occurrence.has_value(), "a countdown to a time that comes");
            Check(*left == SecondsBetween(now, *next.At(*occurrence, platform)), "the countdown is the real time left");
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
        switch (op % 10) {
            case 0: d.window.start = Texts[arg % std::size(Texts)]; break;
            case 1: d.window.stop = Texts[arg % std::size(Texts)]; break;
            case 2: d.window.channel = (arg & 1) ? "7" : ""; break;
            case 3:
                if (d.window.caption != "Disable") {
                    d.recordPending = false;  // an arming
                    d.armedAt = d.platform.CurrentMoment();
                }
                d.schedule.Click();
                break;
            case 4:  // time passes: up to about an hour
                d.platform.Live(1 + arg * 15);
                d.Tick();
                break;
            case 5:  // the next tick, a second on
                d.platform.Live(arg & 1);
                d.Tick();
                break;
            case 6: {  // the wall clock is set, back or forward, up to a day
                const std::int64_t by = (static_cast<std::int64_t>(arg) - 128) * 675;
                const std::int64_t to = ToSeconds(d.platform.date + d.platform.now) + by;
                d.platform.JumpClock(static_cast<int>(to / 3600 % 24), static_cast<int>(to / 60 % 60),
                                     static_cast<int>(to % 60),
                                     static_cast<int>(to / 86400 - static_cast<std::int64_t>(d.platform.date)));
                if (by < 0 && d.armedAt) d.armedAt = d.platform.CurrentMoment();
                d.Tick();
                break;
            }
            case 7: d.platform.separator = (arg & 1) ? "." : ":"; break;
            case 8: d.platform.obstacles.locked = arg & 1; break;
            case 9:  // a new time zone, up to 14 hours either way
                d.platform.ChangeZone((static_cast<std::int64_t>(arg % 57) - 28) * 1800);
                if (d.armedAt) d.armedAt = d.platform.CurrentMoment();
                d.Tick();
                break;
        }
    }
    return 0;
}
