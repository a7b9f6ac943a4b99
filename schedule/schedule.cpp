#include "schedule/schedule.h"

#include "schedule/calendar.h"

namespace kalvero {

void Schedule::Load() {
    state_.Armed = false;
    state_.Recording = false;
}

// The clock is read once a tick, armed or not, so the first armed tick
// knows how the clock moved.
void Schedule::Timer() {
    const ClockReading clock = ReadClock();
    texts_.SetClockText(platform_.time.TimeToText(FromSeconds(clock.wall.SecondOfDay())));
    if (state_.Armed) {
        ScheduleTick(clock);
    } else {
        state_.lastReading = clock;
        LookAtEvening(platform_.evening.Others());
    }
}

ClockReading Schedule::ReadClock() const {
    const Moment real = platform_.time.CurrentMoment();
    return ClockReading{real, WallOf(real, platform_.time), platform_.time.BootMilliseconds()};
}

void Schedule::Announce(const ScheduleState& before) {
    if (before.Armed != state_.Armed || before.Recording != state_.Recording) window_.ScheduleChanged();
}

void Schedule::SetTitle(std::string_view title) {
    if (title == title_) return;
    title_ = title;
    texts_.SetTitle(title);
}

void Schedule::Report(KeysReport::Kind kind, const KeyFailure& failure) {
    if (failure) window_.ReportKeys({kind, *failure});
}

}  // namespace kalvero
