#include "app/window_presenter.h"

#include <algorithm>
#include <utility>
#include <chrono>
#include <exception>

#include "app/evening_words.h"
#include "app/report_words.h"
#include "app/restart_command.h"
#include "app/tick_timer.h"
#include "app/words.h"

namespace kalvero {

WindowPresenter::WindowPresenter(WindowControls& controls, PlatformOperations platform,
                                 std::function<void()> beforeTick, TickClock& clock)
    : controls_(controls),
      platform_(platform),
      beforeTick_(std::move(beforeTick)),
      clock_(clock),
      schedule_(controls, *this, platform) {}

void WindowPresenter::Load() {
    schedule_.Load();
    ShowTimeRefusals({}, {});
    FitTexts();
    loaded_ = true;
    AimTimer();
}

// Arming rewrites the time boxes, perhaps with a date.
// Disable during a recording asks first whether to stop it or leave it
// recording: either way the next Enable arms the times as typed, where a
// recording left on unasked would make it count down to the old stop. Ticks
// run while the question is open; its answer counts only if the recording
// it asked about still runs.
void WindowPresenter::Click() {
    // A recording another window's start ended has nothing left to stop.
    if (controls_.ButtonCaption() == DisableCaption && schedule_.State().Recording && !schedule_.State().endedBy) {
        const DisableAnswer answer = controls_.AskDisableWhileRecording(DisableQuestion());
        if (Armed() && schedule_.State().Recording) {
            if (answer == DisableAnswer::StopRecording) schedule_.StopRecordingNow();
            if (answer == DisableAnswer::LeaveRecording) schedule_.LeaveRecording();
        }
    } else {
        // Arming takes the channel as it is (or refuses it).
        if (!Armed()) restartChannel_ = controls_.ChannelText();
        schedule_.Click();
    }
    NameRecording();
    KeepForRestart();
    ShowButtonTip();
    // A stop asked for is due now: it types, or says what it waits for.
    if (schedule_.StopAsked()) {
        TimerFired();
        return;
    }
    if (Armed()) shownStale_ = true;  // the countdown titles the window at the next tick
    FitTexts();
    KeepTicking();
}

void WindowPresenter::TimerFired() {
    timerStarted_ = false;
    Tick();
    AimTimer();
}

void WindowPresenter::TickIfWaiting() {
    if (TriggerWaits()) TimerFired();
}

void WindowPresenter::ShownChanged(bool shown) {
    shown_ = shown;
    if (loaded_) KeepTicking();
}

void WindowPresenter::AimTimer() {
    if (!TimerRuns()) {
        if (std::exchange(timerStarted_, false)) controls_.StopTimer();
        return;
    }
    const auto sinceEpoch = clock_.Now().time_since_epoch();
    const auto millisecond = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    controls_.StartTimer(MillisecondsToNextTick(static_cast<int>(millisecond)));
    timerStarted_ = true;
}

void WindowPresenter::KeepTicking() {
    if (TimerRuns() && !timerStarted_) {
        TimerFired();
    } else {
        AimTimer();
    }
}

// The time boxes hold the locale's widest time of day, and what arming
// wrote into them; the channel box, in the same column, its text; the clock
// the widest time of day. A column that lacks room widens; it never narrows
// again while the program runs.
void WindowPresenter::FitTexts() {
    const int margin = controls_.BoxMarginTwips();
    Widening needed = widening_;
    const auto fit = [&](int& lack, const ControlLayout& box, const std::string& text) {
        lack = std::max(lack, Lack(box.width, controls_.TextTwips(text), margin));
    };
    // The locale's widest times are fitted once, at Load; the column never
    // narrows, so every later fit starts from them.
    if (!loaded_) {
        for (const int second : WidthTrials()) {
            const std::string text = platform_.time.TimeToText(FromSeconds(second));
            fit(needed.times, Start, text);
            fit(needed.clock, Clock, text);
        }
    }
    fit(needed.times, Start, controls_.StartText());
    fit(needed.times, Stopp, controls_.StopText());
    // A channel text that would widen the window beyond a screen's worth
    // scrolls in its box past that instead.
    int channelLack = 0;
    fit(channelLack, Channel, controls_.ChannelText());
    needed.times = std::max(needed.times, std::min(channelLack, ChannelWideningLimitTwips));
    if (needed == widening_) return;
    widening_ = needed;
    controls_.WidenColumns(widening_);
}

void WindowPresenter::Tick() {
    if (schedule_.TriggerAtNextSecond()) {
        if (const auto second = SecondAhead(clock_.Now())) {
            schedule_.AskObstaclesAhead();
            clock_.WaitForTheSecond(*second);
        }
    }
    shownStale_ = false;
    if (beforeTick_) beforeTick_();
    // A signal heard just now ends the program: nothing more is typed.
    if (ending_) return;
    // The last guard: a fault in a tick is said and raised as a missed
    // trigger would be, and the program ticks on, rather than end in
    // silence with a recording armed.
    try {
        schedule_.Timer();
        lastFault_.clear();
    } catch (const std::exception& fault) {
        TellTickFault(fault.what());
    } catch (...) {
        TellTickFault(Tr("an unknown fault"));
    }
}

// A fault that comes back at every tick is said once.
void WindowPresenter::TellTickFault(std::string_view what) {
    if (what == lastFault_) return;
    lastFault_ = what;
    ReportToAbsentUser(TickFaultMessage(what));
}

int WindowPresenter::MillisecondsToNextTick(int millisecondOfSecond) const {
    return kalvero::MillisecondsToNextTick(millisecondOfSecond, TickAim{schedule_.TriggerAtNextSecond(), shownStale_, TriggerWaits()});
}

void WindowPresenter::ChannelEdited() {
    if (loaded_) FitTexts();
    channelProblems_.ClearRefusal();
    channelProblems_.CheckChannel(controls_.ChannelText(), &platform_.keys);
    ShowChannelProblems();
    // A channel the start could not type is not handed on: the last it could.
    if (!channelProblems_.Invalid()) restartChannel_ = controls_.ChannelText();
    schedule_.ChannelEdited();
    NameRecording();
    KeepForRestart();  // the channel is read at the start: a restart types the new one
}

// Named while armed; what was armed last keeps its name after the stop,
// for what is said of it then.
void WindowPresenter::NameRecording() {
    if (Armed()) recording_ = RecordingWords(ArmedTimes(), controls_.ChannelText());
}

// Exactly the recording armed: the times Enable took, the channel the
// start would type, and once it was typed, when; not what the boxes hold.
std::vector<std::string> WindowPresenter::RestartArguments(bool ending) const {
    if (!Armed()) return {};
    const ScheduleState& state = schedule_.State();
    Resumption resumption{state.StartTime, state.StopTime, restartChannel_, {}, {}};
    if (state.Recording && state.startTypedAt) resumption.startTypedAt = state.startTypedAt->seconds;
    if (ending) resumption.since = platform_.time.CurrentMoment().seconds;
    return {"--resume", ResumeToken(resumption)};
}

void WindowPresenter::KeepForRestart() {
    std::vector<std::string> arguments = RestartArguments();
    if (arguments == keptForRestart_) return;
    keptForRestart_ = std::move(arguments);
    controls_.KeepForRestart(keptForRestart_);
}

void WindowPresenter::SetKeysUnavailable(std::string_view reason) {
    channelProblems_.SetKeysUnavailable(reason);
    ShowChannelProblems();
}

// The way of typing, or what it can type, changed: the channel is checked
// again.
void WindowPresenter::SetTypingWay(std::string_view way) {
    channelProblems_.SetTypingWay(way);
    channelProblems_.CheckChannel(controls_.ChannelText(), &platform_.keys);
    ShowChannelProblems();
}

void WindowPresenter::ReportFailure(std::string_view message) { Report(message, true); }

void WindowPresenter::Report(std::string_view message, bool timed, bool ofChannelText) {
    lastReport_ = message;
    WriteNote(message);
    const std::string at = timed ? platform_.time.TimeToText(FromSeconds(SecondOfDay(platform_.time.CurrentDateTime()))) : "";
    if (ofChannelText) {
        channelProblems_.SetRefusal(message, at);
    } else {
        channelProblems_.AddFailure(message, at);
    }
    ShowChannelProblems();
}

// What an empty time box shows: the locale's short form of a time.
std::string WindowPresenter::TimeForm() { return platform_.time.ShortTimeText(FromSeconds(22 * 3600 + 15 * 60)); }

void WindowPresenter::ReportToAbsentUser(std::string_view message) {
    ReportFailure(message);
    Raise(message, WindowControls::Notice::Failed);
}

// With several instances, a user away learns which recording it is.
void WindowPresenter::Raise(std::string_view message, WindowControls::Notice kind) {
    controls_.RaiseNotice(NoticeWords(message, recording_), kind);
}

void WindowPresenter::ReportKeys(const KeysReport& report) {
    const std::string message = KeysMessage(report);
    if (report.kind == KeysReport::Kind::ChannelUntypable) {
        // Said of the text in the box: it goes when the text changes. Shown
        // at the box as a refused time is, where the eye is after Enable.
        Report(message, true, true);
        controls_.ShowBalloon(Channel, message);
        return;
    }
    if (RaisedForAbsentUser(report)) {
        ReportToAbsentUser(message);
    } else {
        ReportFailure(message);
    }
}

void WindowPresenter::ReportHeldTrigger(const HeldTrigger& held) {
    const std::string message = HeldTriggerMessage(held);
    Report(message, held.fate == HeldTrigger::Fate::Missed && held.by != Obstacle::NotRunning);
    using Notice = WindowControls::Notice;
    Raise(message, held.fate == HeldTrigger::Fate::Waits       ? Notice::Waiting
                   : held.fate == HeldTrigger::Fate::TypedLate ? Notice::Settled
                                                               : Notice::Failed);
}

std::string WindowPresenter::WaitingTitle(const HeldTrigger& held) { return kalvero::WaitingTitle(held); }

void WindowPresenter::ClearFailure() {
    channelProblems_.ClearFailures();
    ShowChannelProblems();
}

// A refusal to keep the computer awake is also written as a note; the
// tooltip tells it either way.
void WindowPresenter::ShowSleep(const SleepReport& report) {
    sleepNote_ = SleepMessage(report);
    if (report.kind == SleepReport::Kind::NotPrevented) WriteNote(sleepNote_);
    ShowButtonTip();
}

// While armed the button tells what it armed, then about sleep, then what
// the other windows armed, which a user arming here should know.
void WindowPresenter::ShowButtonTip() {
    std::string tip;
    for (const std::string& line : {ArmedSummary(), sleepNote_, othersArmed_}) {
        if (line.empty()) continue;
        if (!tip.empty()) tip += '\n';
        tip += line;
    }
    controls_.SetToolTip(Command1, tip);
}

std::string WindowPresenter::TimeWords(Moment moment) const {
    return platform_.time.TimeToText(FromSeconds(WallOf(moment, platform_.time).SecondOfDay()));
}

std::string WindowPresenter::OtherWords(const ToldRecording& other) const {
    return OtherRecordingWords(TimeWords(other.start), other.stop ? TimeWords(*other.stop) : "–", other.channel);
}

void WindowPresenter::ShowOthersArmed(const std::vector<OtherRecording>& others) {
    std::vector<std::string> recordings;
    for (const OtherRecording& other : others) recordings.push_back(OtherWords(other.told));
    othersArmed_ = OthersArmedWords(recordings);
    ShowButtonTip();
}

// Said where the window says what went wrong, and in a balloon at the
// button, in the window just armed and in the other alike: a user arming
// one of them sees it at once.
void WindowPresenter::ReportClash(const Clash& clash) {
    const std::string message = ClashMessage(clash, OtherWords(clash.other.told), TimeWords(clash.at));
    Report(message, false);
    controls_.ShowBalloon(Command1, message);
}

void WindowPresenter::ReportEndedByOther(const ToldRecording& by, Moment at) {
    const std::string message = EndedByOtherMessage(OtherWords(by), TimeWords(at));
    Report(message, false);
    // The recording is cut: kept until seen, as a trigger that failed.
    Raise(message, WindowControls::Notice::Failed);
    ShowButtonTip();
}

namespace {

// "23 h 00 min", "45 min", "1 h 30 min 15 s".
std::string Length(std::int64_t seconds) {
    const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const std::string hours = std::to_string(seconds / 3600), minutes = two(seconds / 60 % 60),
                      all_minutes = std::to_string(seconds / 60), rest = two(seconds % 60);
    if (seconds >= 3600) {
        if (seconds % 60)
            return Tr("{hours} h {minutes} min {seconds} s", {{"hours", hours}, {"minutes", minutes}, {"seconds", rest}});
        return Tr("{hours} h {minutes} min", {{"hours", hours}, {"minutes", minutes}});
    }
    if (seconds % 60) return Tr("{minutes} min {seconds} s", {{"minutes", all_minutes}, {"seconds", rest}});
    return Tr("{minutes} min", {{"minutes", all_minutes}});
}

}  // namespace

std::string WindowPresenter::KeepAwakeReason(const std::string& start, const std::string& stop) {
    return KeepAwakeWords(start, stop);
}

std::string WindowPresenter::ArmedTimes() const {
    if (!Armed()) return {};
    const ScheduleState& state = schedule_.State();
    return ArmedTimesWords(platform_.time.TimeToText(state.StartTime), platform_.time.TimeToText(state.StopTime));
}

std::string WindowPresenter::ArmedSummary() const {
    if (!Armed()) return {};
    const ScheduleState& state = schedule_.State();
    const std::string times = ArmedTimes();
    const auto say = [&](std::string_view message, const std::string& length = {}) {
        return Tr(message, {{"times", times}, {"length", length}});
    };
    if (state.endedBy) {
        return Tr("Armed: {times}; another window's recording ended this one at {at}: nothing is typed at the stop",
                  {{"times", times}, {"at", TimeWords(state.endedBy->at)}});
    }
    if (state.Recording) return say(TrMark("Armed: {times}; the start was typed before, so only S is typed, at the stop"));
    if (HasDate(state.StartTime) != HasDate(state.StopTime)) return say(TrMark("Armed: {times}"));
    // Real time: a recording across the change to or from daylight saving
    // is an hour shorter or longer than its clock times say.
    const std::optional<std::int64_t> length = schedule_.RecordingSeconds();
    if (HasDate(state.StartTime)) {
        if (!length) return say(TrMark("Armed: {times}; the stop comes before the start: S will not be typed"));
        return say(TrMark("Armed: {times}; records {length}"), Length(*length));
    }
    const std::int64_t start = SecondOfDay(state.StartTime), stop = SecondOfDay(state.StopTime);
    if (start == stop) return say(TrMark("Armed: {times}; start and stop are the same: S is typed right after R"));
    // A time of day's stop always comes.
    if (stop > start) return say(TrMark("Armed: {times}; records {length}"), Length(*length));
    return say(TrMark("Armed: {times}; records {length}, over midnight"), Length(*length));
}

// The emptied box shows why in grey where the text was, so the reason is
// seen without hovering, and a balloon at the first refused box says both
// reasons, each naming its text, right after Enable; the tooltip keeps it
// whole until the box is typed into. A box emptied though it was read shows
// its own text in grey (not an example that looks like one Kalvero chose);
// an empty box the locale's short form.
void WindowPresenter::ShowTimeRefusals(const TimeRefusal& startRefusal, const TimeRefusal& stopRefusal) {
    const std::string start = TimeRefusalMessage(startRefusal);
    const std::string stop = TimeRefusalMessage(stopRefusal);
    const std::string form = TimeForm();
    // The emptied box shows in grey what was refused (the reason is in
    // the balloon and the tooltip, and would show cut there), else the form.
    const auto grey = [&](const TimeRefusal& refusal) {
        return refusal.text.find_first_not_of(" \t") == std::string::npos ? form : refusal.text;
    };
    controls_.SetToolTip(Start, start);
    controls_.SetToolTip(Stopp, stop);
    startRefused_ = !start.empty();
    stopRefused_ = !stop.empty();
    timeRefusals_ = std::string(start) + (!start.empty() && !stop.empty() ? " " : "") + std::string(stop);
    controls_.SetPlaceholder(Start, grey(startRefusal));
    controls_.SetPlaceholder(Stopp, grey(stopRefusal));
    if (startRefused_ || stopRefused_) {
        controls_.ShowBalloon(startRefused_ ? Start : Stopp, timeRefusals_);
    } else {
        controls_.HideBalloon();
    }
}

void WindowPresenter::TimeEdited(const ControlLayout& box) {
    if (loaded_) FitTexts();
    const bool start = &box == &Start;
    bool& refused = start ? startRefused_ : stopRefused_;
    if (!refused || (start ? controls_.StartText() : controls_.StopText()).empty()) return;
    refused = false;
    controls_.SetToolTip(box, "");
    controls_.SetPlaceholder(box, TimeForm());
    controls_.HideBalloon();
}

void WindowPresenter::ShowChannelProblems() {
    controls_.SetToolTip(Channel, channelProblems_.Text());
    controls_.ShowChannelInvalid(channelProblems_.Invalid());
}

void WindowPresenter::TellEnding(std::string_view how) {
    ending_ = true;
    if (!Armed()) return;
    WriteNote(EndingWords(how, ArmedTimes(), schedule_.State().Recording));
}

void WindowPresenter::TellSessionBus(bool back) { Report(SessionBusWords(back), true); }

void WindowPresenter::TellSessionEnding(bool connectionLost, bool restored) {
    if (connectionLost || !restored || !Armed()) {
        TellEnding(connectionLost ? Tr("the connection to the session manager was lost") : Tr("the session ended"));
        return;
    }
    ending_ = true;
    WriteNote(SessionEndingWords(ArmedTimes(), schedule_.State().Recording));
}

std::string WindowPresenter::FollowCommandLine(const CommandLine& line) {
    if (line.resume) {
        Resume(*ReadResumeToken(*line.resume));
        return {};
    }
    if (line.start) controls_.SetStartText(*line.start);
    if (line.channel) controls_.SetChannelText(*line.channel);
    if (line.stop) controls_.SetStopText(*line.stop);
    if (!line.enable) return {};
    if (controls_.ButtonCaption() == DisableCaption) return {};
    timeRefusals_.clear();
    lastReport_.clear();
    Click();
    if (Armed()) {
        if (line.since) schedule_.ResumedAfter(*ReadSince(*line.since));
        return {};
    }
    // A refused channel, or a platform that could not get ready, was
    // reported as a note already; the times' reasons are only in their
    // boxes, and are written here, where nobody may see the window.
    if (timeRefusals_.empty()) return lastReport_;
    const std::string refusal = Tr("Not armed: {reason}", {{"reason", timeRefusals_}});
    WriteNote(refusal);
    return refusal;
}

// The boxes get the recording's times in this locale's words, whatever the
// one before ran in; a recording whose start was typed comes back
// recording. What stands in the way of arming is said in the window and
// raised, where the user will see it after logging in.
void WindowPresenter::Resume(const Resumption& resumption) {
    controls_.SetStartText(platform_.time.TimeToText(resumption.start));
    controls_.SetStopText(platform_.time.TimeToText(resumption.stop));
    controls_.SetChannelText(resumption.channel);
    if (resumption.startTypedAt) schedule_.RestoreRecording(Moment{*resumption.startTypedAt});
    timeRefusals_.clear();
    lastReport_.clear();
    Click();
    if (!Armed()) {
        const std::string why = timeRefusals_.empty() ? lastReport_ : timeRefusals_;
        ReportToAbsentUser(Tr("Restarted by the desktop, Kalvero could not arm the recording again: {reason}",
                              {{"reason", why}}));
        return;
    }
    if (resumption.startTypedAt) {
        Report(Tr("Restarted by the desktop during the recording: its start was typed at {at}, so only S is typed, "
                  "at the stop.",
                  {{"at", TimeWords(Moment{*resumption.startTypedAt})}}),
               false);
    } else if (resumption.since) {
        schedule_.ResumedAfter(Moment{*resumption.since});
    }
}

// What follows the state: the recording's name, the restart command, the
// button's tooltip, and a question open about it.
void WindowPresenter::ScheduleChanged() {
    NameRecording();
    KeepForRestart();
    ShowButtonTip();
    controls_.StateChanged();
}

void WindowPresenter::ReportClockSetBack(const ClockSetBack& back) {
    Report(ClockSetBackMessage(back, Length(back.seconds)), true);
}

std::string WindowPresenter::DisableQuestion() const {
    if (!Armed() || !schedule_.State().Recording || schedule_.State().endedBy) return {};
    return DisableQuestionWords(ArmedTimes());
}

std::string WindowPresenter::CloseQuestion() const {
    // Another window's recording ended this one: closing loses nothing.
    if (!Armed() || schedule_.State().endedBy) return {};
    if (schedule_.State().Recording) {
        return Tr("The TV application is recording ({times}). Closed now, Kalvero will not type S at the stop, and "
                  "the TV application keeps recording.\n\nClose Kalvero?",
                  {{"times", ArmedTimes()}});
    }
    return Tr("A recording is armed ({times}). Closed now, Kalvero types nothing: the recording will not start.\n\n"
              "Close Kalvero?",
              {{"times", ArmedTimes()}});
}

void WindowPresenter::WriteNote(std::string_view message) { controls_.WriteNote(NoteLine(message)); }

}  // namespace kalvero
