// One timer tick while armed: the countdown title, then the start trigger,
// then the stop trigger.
#include <string>

#include "schedule/format_time.h"
#include "schedule/schedule.h"

namespace kalvero {

namespace {

// The trigger window in whole seconds (864).
const std::int64_t TriggerWindowSeconds = ToSeconds(TriggerWindow);

// A trigger fires only at or after its time and less than 0.01 day after it.
// Compared in whole seconds, so exactly 14:24 past is reliably outside.
bool WithinTriggerWindow(TimeValue now, TimeValue time) {
    const std::int64_t past = ToSeconds(now) - ToSeconds(time);
    return past >= 0 && past < TriggerWindowSeconds;
}

}  // namespace

void Schedule::ScheduleTick() {
    const TimeValue now = ToWholeSeconds(platform_.CurrentTime());

    const bool towardsStop = state_.Recording;
    const TimeValue target = towardsStop ? state_.StopTime : state_.StartTime;
    // Times are times of day: one already behind us means tomorrow's.
    const TimeValue next = target >= now ? target : target + OneDay;
    std::string title(towardsStop ? StopLabel : StartLabel);
    title += FormatTime(ToWholeSeconds(next - now), CountdownPattern, platform_.TimeSeparator());
    window_.SetTitle(title);

    KeySender& keys = platform_.Keys();
    bool typed = false;

    if (!state_.Recording && WithinTriggerWindow(now, state_.StartTime)) {
        // The channel text is read now, not when armed. If it cannot be
        // typed, recording on the current channel still beats none.
        const std::string channel = window_.ChannelText();
        if (!channel.empty()) Report("Channel text not typed", keys.Send(channel));
        Report("Record key not typed", keys.Send(RecordKey));
        state_.Recording = true;
        typed = true;
        WakeForNextTrigger(now);
    }

    if (state_.Recording && WithinTriggerWindow(now, state_.StopTime)) {
        Report("Stop key not typed", keys.Send(StopKey));
        state_.Recording = false;
        Disarm();
        typed = true;
    }

    if (typed) {
        Report("Keys not typed", keys.EndTick());
        if (const auto where = keys.Misdirected()) window_.ReportFailure(*where);
    }
}

// Aims the wake-up at the next trigger: the start, or the stop once
// recording. Times of day behind now are tomorrow's, as in the countdown.
void Schedule::WakeForNextTrigger(TimeValue now) {
    const TimeValue target = state_.Recording ? state_.StopTime : state_.StartTime;
    const TimeValue next = target >= now ? target : target + OneDay;
    platform_.Awake().WakeBefore(ToSeconds(next - now));
}

}  // namespace kalvero
