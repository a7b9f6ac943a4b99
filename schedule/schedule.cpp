#include "schedule/schedule.h"

namespace kalvero {

void Schedule::Load() {
    state_.Armed = false;
    state_.Recording = false;
}

void Schedule::Timer() {
    window_.SetClockText(platform_.TimeToText(platform_.CurrentTime()));
    if (state_.Armed) ScheduleTick();
}

void Schedule::Report(std::string_view what, const KeyFailure& failure) {
    if (!failure) return;
    std::string message(what);
    message += ": ";
    message += *failure;
    window_.ReportFailure(message);
}

}  // namespace kalvero
