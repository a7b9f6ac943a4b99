#include "schedule/schedule.h"

namespace kalvero {

void Schedule::Load() {
    state_.Armed = false;
    state_.Recording = false;
}

// The clock is read once a tick, armed or not, so the first armed tick
// knows how the clock moved.
void Schedule::Timer() {
    ReadClock();
    texts_.SetClockText(platform_.time.TimeToText(now_));
    if (state_.Armed) ScheduleTick();
}

bool Schedule::TriggerAtNextSecond() const {
    if (!state_.Armed || !clockRead_) return false;
    const std::int64_t next = ToSeconds(wall_) + 1;
    const TimeValue time = state_.Recording ? state_.StopTime : state_.StartTime;
    return HasDate(time) ? ToSeconds(time) == next : SecondOfDay(time) == next % SecondsPerDay;
}

// Reads the clock, and tells a jump of the wall clock from time that passed:
// while the computer sleeps, the boot clock runs on with the wall clock; a
// daylight-saving change or a correction moves only the wall clock.
void Schedule::ReadClock() {
    const TimeValue wall = ToWholeSeconds(platform_.time.CurrentDateTime());
    const std::int64_t boot = platform_.time.BootMilliseconds();
    jumpedFrom_.reset();
    previousWall_.reset();
    if (clockRead_) {
        previousWall_ = ToSeconds(wall_);
        const std::int64_t wallAdvance = (ToSeconds(wall) - ToSeconds(wall_)) * 1000;
        if (wallAdvance - (boot - boot_) > ClockJumpMilliseconds) jumpedFrom_ = wall_;
    }
    wall_ = wall;
    now_ = FromSeconds(SecondOfDay(wall));
    boot_ = boot;
    clockRead_ = true;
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
