#include "app/report_words.h"

namespace kalvero {

namespace {

// A sentence's full stop, unless its last word brings one: a day half such
// as Greek "μ.μ." ends the example that ends the sentence.
std::string Ended(std::string sentence) {
    if (sentence.empty() || sentence.back() != '.') sentence += '.';
    return sentence;
}

}  // namespace

std::string ArmedTimesWords(const std::string& start, const std::string& stop) {
    return "start " + start + ", stop " + stop;
}

std::string RecordingWords(const std::string& times, const std::string& channel) {
    return channel.empty() ? times : times + ", channel " + channel;
}

std::string NoticeWords(std::string_view message, const std::string& recording) {
    std::string notice(message);
    if (!recording.empty()) notice += "\nRecording: " + recording;
    return notice;
}

std::string KeepAwakeWords(const std::string& start, const std::string& stop) {
    return "Recording armed: " + ArmedTimesWords(start, stop);
}

std::string TimeRefusalMessage(const TimeRefusal& refusal) {
    std::string examples;
    for (std::size_t i = 0; i < refusal.examples.size(); ++i) {
        if (i > 0) examples += i + 1 == refusal.examples.size() ? " or " : ", ";
        examples += refusal.examples[i];
    }
    const std::string quoted = "“" + refusal.text + "”";
    using Kind = TimeRefusal::Kind;
    switch (refusal.kind) {
        case Kind::None: return {};
        case Kind::Empty: return Ended("No time was typed. Type " + examples);
        case Kind::Unreadable: return Ended(quoted + " is not a time of day. Type " + examples);
        case Kind::Passed:
            return Ended(quoted + " has passed: a dated time arms only until 14 minutes 24 seconds after it. Type a "
                         "time of day, or a date from today on, as in " + examples);
        case Kind::TooFarAhead: break;
    }
    const std::int64_t days = refusal.daysAhead;
    const std::string ahead = days >= 2 * 365 ? std::to_string(days / 365) + " years" : std::to_string(days) + " days";
    return Ended(quoted + " lies " + ahead + " ahead: a dated time must fall within a year, its year written as in " +
                 examples);
}

std::string SleepMessage(const SleepReport& report) {
    using Kind = SleepReport::Kind;
    switch (report.kind) {
        case Kind::None: break;
        case Kind::KeepsAwake: return "Keeps the computer awake until the stop";
        // Held in part: the detail says plainly what is held and what not.
        case Kind::KeepsAwakeAs: return "Until the stop: " + report.detail;
        case Kind::NotPrevented: return "Sleep is not prevented: " + report.detail;
        case Kind::StillRecording:
            return "The TV application may still be recording: Enable now counts down to the stop and types S";
        case Kind::LeftRecording:
            return "The TV application was left recording: S was not typed, and Enable arms the times as typed";
    }
    return {};
}

std::string KeysMessage(const KeysReport& report) {
    using Kind = KeysReport::Kind;
    switch (report.kind) {
        case Kind::ChannelUntypable: return "Not armed: the channel text cannot be typed: " + report.reason;
        case Kind::NotArmed: return "Not armed: " + report.reason;
        case Kind::MayNotBeTyped: return "Keys may not be typed: " + report.reason;
        case Kind::WillNotBeTyped: return "Keys will not be typed: " + report.reason;
        case Kind::ChannelNotTyped: return "Channel text not typed: " + report.reason;
        case Kind::RecordKeyNotTyped: return "Record key not typed: " + report.reason;
        case Kind::StopKeyNotTyped: return "Stop key not typed: " + report.reason;
        case Kind::RunNotTyped: return "Keys not typed: " + report.reason;
        case Kind::Misdirected: break;
    }
    // Where typed keys went is the way of typing's to tell.
    return report.reason;
}

bool RaisedForAbsentUser(const KeysReport& report) {
    using Kind = KeysReport::Kind;
    return report.kind != Kind::ChannelUntypable && report.kind != Kind::NotArmed &&
           report.kind != Kind::MayNotBeTyped && report.kind != Kind::WillNotBeTyped;
}

std::string HeldTriggerMessage(const HeldTrigger& held) {
    const std::string name = held.start ? "start" : "stop";
    const std::string& at = held.at;
    using Fate = HeldTrigger::Fate;
    switch (held.by) {
        case Obstacle::LockedScreen:
            switch (held.fate) {
                case Fate::Waits: return "The screen was locked at " + at + ": the " + name + " waits for it to be unlocked";
                case Fate::TypedLate: return "The screen was unlocked at " + at + ": the " + name + " was typed then";
                case Fate::Missed:
                    return "The screen stayed locked past the " + name + "'s window: the " + name + " was missed";
            }
            break;
        case Obstacle::NoWindowHasKeyboard:
            switch (held.fate) {
                case Fate::Waits:
                    return "No window had the keyboard at " + at + " (a screen locker or a menu holds it): the " +
                           name + " waits until a window has it";
                case Fate::TypedLate:
                    return "A window had the keyboard again at " + at + ": the " + name + " was typed then";
                case Fate::Missed:
                    return "No window had the keyboard past the " + name + "'s window: the " + name + " was missed";
            }
            break;
        case Obstacle::OwnWindow:
            // This instance's window or another's: keys would land in a box.
            switch (held.fate) {
                case Fate::Waits:
                    return "A Kalvero window was in front at " + at + ": the " + name +
                           " waits until a window that is not Kalvero's is active";
                case Fate::TypedLate:
                    return "A window that is not Kalvero's was active at " + at + ": the " + name + " was typed then";
                case Fate::Missed:
                    return "A Kalvero window stayed in front past the " + name + "'s window: the " + name +
                           " was missed";
            }
            break;
        case Obstacle::NotRunning: {
            const std::string away = "Kalvero could not run until " + at + " (the computer slept, or Kalvero was stopped)";
            switch (held.fate) {
                case Fate::Waits: break;  // nothing waits for Kalvero to run
                case Fate::TypedLate: return away + ": the " + name + " was typed then, late";
                case Fate::Missed: return away + ": the " + name + "'s window passed, and it was missed";
            }
            break;
        }
    }
    return {};
}

std::string EndingWords(std::string_view how, const std::string& times, bool recording) {
    const std::string head = std::string(how) + " with a recording armed (" + times + ")";
    if (recording) return head + ": S will not be typed at the stop, and the TV application keeps recording.";
    return head + ": nothing more will be typed.";
}

std::string DisableQuestionWords(const std::string& times) {
    return "The TV application is recording (" + times +
           "). Stop the recording now? Kalvero types S as soon as a window that is not Kalvero's is active.\n\n"
           "Or leave it recording: Kalvero forgets it, the TV application records until you stop it there, and "
           "Enable arms the times as typed.";
}

std::string DisableAnswersLegend() {
    return "Yes: stop the recording now. No: leave it recording. Cancel: keep it armed.";
}

std::string TickFaultMessage(std::string_view what) {
    return "A fault kept a tick from finishing (" + std::string(what) +
           "): a trigger due then may not have been typed; Kalvero goes on";
}

std::string WaitingTitle(const HeldTrigger& held) {
    const std::string title = held.start ? "Start waits: " : "Stop waits: ";
    switch (held.by) {
        case Obstacle::LockedScreen: return title + "screen locked";
        case Obstacle::NoWindowHasKeyboard: return title + "no window has the keyboard";
        case Obstacle::OwnWindow: return title + "Kalvero in front";
        case Obstacle::NotRunning: break;
    }
    return title;
}

}  // namespace kalvero
