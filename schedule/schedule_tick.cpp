// One timer tick while armed: the step decides, and its effects are carried
// out here in its order: keys first, then what the window shows.
#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "schedule/calendar.h"
#include "schedule/format_time.h"
#include "schedule/schedule.h"

namespace kalvero {

namespace {

// However often the others' recordings change while a start waits for an
// earlier one of its second, it waits no more than this many times.
constexpr int MostWaitsForOthers = 64;

// Holds the turn among the instances from the decision until the keys
// are typed and the others told.
class Turn {
public:
    explicit Turn(Evening& evening) : evening_(evening) { evening_.BeginTurn(); }
    ~Turn() { evening_.EndTurn(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    Evening& evening_;
};

}  // namespace

void Schedule::ScheduleTick(const ClockReading& clock) {
    Evening& evening = platform_.evening;
    std::vector<OtherRecording> others = evening.Others();
    StepOutcome outcome = ScheduleStep(state_, StepInput{clock, platform_.time, {}, &others});
    std::optional<Turn> turn;
    // What may keep the keys from the TV application is asked only when a
    // trigger is due: each question is a round trip to the desktop. Keys
    // to type are decided within the turn, on what the others tell then.
    if (outcome.asksObstacle) {
        const ObstacleReport obstacle{true, ObstacleNow(clock)};
        if (!obstacle.found) {
            turn.emplace(evening);
            others = evening.Others();
        }
        outcome = ScheduleStep(state_, StepInput{clock, platform_.time, obstacle, &others});
        for (int wait = 0; outcome.awaitsOthers; ++wait) {
            const bool changed = wait < MostWaitsForOthers && evening.AwaitOthers();
            others = evening.Others();
            outcome = ScheduleStep(state_, StepInput{clock, platform_.time, obstacle, &others, !changed});
        }
    }
    const ScheduleState before = std::exchange(state_, outcome.state);
    awaited_.Forget();
    for (const Effect& effect : outcome.effects) CarryOut(effect);
    TellEvening();
    turn.reset();
    LookAtEvening(others);
    Announce(before);
}

std::optional<ToldRecording> Schedule::ToldNow() const {
    if (!state_.Armed || state_.endedBy) return std::nullopt;
    ToldRecording told;
    told.recording = state_.Recording;
    told.channel = texts_.ChannelText();
    told.arming = state_.arming;
    told.ended = state_.ended;
    const Moment awaited = awaited_.Of(state_, platform_.time);
    if (state_.Recording) {
        told.start = state_.startTypedAt.value_or(state_.lastReading ? state_.lastReading->real : awaited);
        told.stop = awaited;
    } else {
        told.start = awaited;
        told.stop = StopAfter(awaited);
    }
    return told;
}

void Schedule::TellEvening() {
    std::optional<ToldRecording> told = ToldNow();
    if (told == told_) return;
    told_ = std::move(told);
    platform_.evening.Tell(told_);
}

void Schedule::LookAtEvening(const std::vector<OtherRecording>& others) {
    if (othersSeen_ != others) {
        othersSeen_ = others;
        window_.ShowOthersArmed(others);
    }
    if (!told_) return;
    for (const Clash& clash : Clashes(told_->start, told_->stop, others)) {
        const std::pair<std::string, std::uint64_t> key{clash.other.who, clash.other.told.arming};
        if (std::find(clashesSaid_.begin(), clashesSaid_.end(), key) != clashesSaid_.end()) continue;
        clashesSaid_.push_back(key);
        window_.ReportClash(clash);
    }
}

void Schedule::CarryOut(const Effect& effect) {
    KeySender& keys = platform_.keys;
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, effect::Type>) {
                switch (e.keys) {
                    case effect::Type::Keys::Channel: {
                        // The channel text is read now, not when armed. If it
                        // cannot be typed, recording on the current channel
                        // still beats none.
                        const std::string channel = texts_.ChannelText();
                        if (!channel.empty()) Report(KeysReport::Kind::ChannelNotTyped, keys.Send(channel));
                        break;
                    }
                    case effect::Type::Keys::Record:
                        Report(KeysReport::Kind::RecordKeyNotTyped, keys.Send(RecordKey));
                        break;
                    case effect::Type::Keys::Stop: Report(KeysReport::Kind::StopKeyNotTyped, keys.Send(StopKey)); break;
                }
            } else if constexpr (std::is_same_v<E, effect::EndRun>) {
                Report(KeysReport::Kind::RunNotTyped, keys.EndTick());
                Report(KeysReport::Kind::Misdirected, keys.Misdirected());
            } else if constexpr (std::is_same_v<E, effect::Countdown>) {
                SetTitle(CountdownTitle(e));
            } else if constexpr (std::is_same_v<E, effect::Waiting>) {
                // Due now, not tomorrow: the title says what it waits for.
                SetTitle(window_.WaitingTitle(e.held));
            } else if constexpr (std::is_same_v<E, effect::Tell>) {
                HeldTrigger held = e.held;
                if (e.at) held.at = platform_.time.TimeToText(FromSeconds(e.at->SecondOfDay()));
                window_.ReportHeldTrigger(held);
            } else if constexpr (std::is_same_v<E, effect::ClockBack>) {
                window_.ReportClockSetBack(ClockSetBack{e.seconds, e.stop, platform_.time.TimeToText(e.time)});
            } else if constexpr (std::is_same_v<E, effect::Disarm>) {
                DisarmWindow();
            } else if constexpr (std::is_same_v<E, effect::HoldDisplay>) {
                platform_.awake.HoldDisplay(e.on);
            } else if constexpr (std::is_same_v<E, effect::WakeBefore>) {
                platform_.awake.WakeBefore(e.seconds);
            } else if constexpr (std::is_same_v<E, effect::EndedByOther>) {
                window_.ReportEndedByOther(e.by, e.at);
            }
        },
        effect);
}

// "Start in 00:14:59" or "Stop in 01:24:59": the real time left.
std::string Schedule::CountdownTitle(const effect::Countdown& countdown) const {
    const std::int64_t left = countdown.secondsLeft;
    std::string title(countdown.towardsStop ? StopLabel : StartLabel);
    // More than a day ahead (a date, or a day the clocks go back), the whole
    // days come first: "2d 04:05:06".
    if (left >= SecondsPerDay) title += std::to_string(left / SecondsPerDay) + "d ";
    return title + FormatTime(FromSeconds(left), CountdownPattern, CountdownSeparator(platform_.time.TimeSeparator()));
}

// Keys typed into a lock screen are lost, and a locker takes them for a
// password; keys typed where no window has the keyboard are thrown away or
// go to whatever holds it; keys typed into Kalvero's own window land in its
// boxes. What is in the way at this tick's second: asked ahead if it was,
// else now.
std::optional<Obstacle> Schedule::ObstacleNow(const ClockReading& clock) {
    const std::optional<ObstacleAhead> ahead = std::exchange(ahead_, std::nullopt);
    if (ahead && ahead->second == clock.real) return ahead->by;
    return platform_.obstacles.Now();
}

// Only a trigger whose time is the coming second is foreseen; one fired late
// in its window (after a sleep, an unlock, Kalvero leaving the front) asks
// when it is due.
void Schedule::AskObstaclesAhead() {
    ahead_.reset();
    if (!TriggerAtNextSecond()) return;
    const Moment next = Later(state_.lastReading->real, 1);
    ahead_ = ObstacleAhead{next, platform_.obstacles.Now()};
    if (!ahead_->by) platform_.keys.KeysComing();
}

bool Schedule::TriggerAtNextSecond() const {
    if (!state_.Armed || !state_.lastReading) return false;
    return awaited_.Of(state_, platform_.time) == Later(state_.lastReading->real, 1);
}

// Aims the wake-up at the next trigger: the start, or the stop once
// recording. Arming read the clock.
void Schedule::WakeForNextTrigger() {
    platform_.awake.WakeBefore(SecondsBetween(state_.lastReading->real, awaited_.Of(state_, platform_.time)));
}

std::optional<std::int64_t> Schedule::RecordingSeconds() const {
    if (!state_.Armed || state_.Recording) return std::nullopt;
    const Moment start = awaited_.Of(state_, platform_.time);
    const std::optional<Moment> stop = StopAfter(start);
    if (!stop) return std::nullopt;
    return SecondsBetween(start, *stop);
}

std::optional<Moment> Schedule::StopAfter(Moment start) const {
    const TriggerTime stop = TriggerTime::Of(state_.StopTime);
    const auto next = stop.Next(start, platform_.time);
    if (!next) return std::nullopt;
    return stop.At(*next, platform_.time);
}

}  // namespace kalvero
