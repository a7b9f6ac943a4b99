// The button: arming from the two time boxes, and disarming.
#include <exception>
#include <string>

#include "schedule/schedule.h"

namespace kalvero {

void Schedule::Click() {
    if (window_.ButtonCaption() == DisableCaption) {
        Disarm();
    } else {
        Arm();
    }
}

void Schedule::Disarm() {
    window_.SetButtonCaption(EnableCaption);
    window_.SetTitle(DisarmedTitle);
    state_.StartTime = ClearedTime;
    state_.StopTime = ClearedTime;
    state_.Armed = false;
    platform_.Keys().Unprepare();
    // Letting the computer sleep lets the display turn off too.
    platform_.Awake().Release();
    displayHeld_ = false;
    held_ = Held{};
    ahead_.reset();
    platform_.Lock().Follow(false);
    window_.SetSleepNote("", false);
}

void Schedule::RejectArming() {
    window_.SetStartText("");
    window_.SetStopText("");
}

// Reading the two times is all the button may reject: any error there
// empties both boxes, never a message. What follows (getting the keys
// ready, keeping the computer awake) either completes or disarms again and
// says why, so the button never reads "Disable" over a schedule that was
// only half set up.
void Schedule::Arm() {
    try {
        if (!ReadTimes()) {
            RejectArming();
            return;
        }
    } catch (...) {
        RejectArming();
        return;
    }
    state_.Armed = true;
    window_.SetButtonCaption(DisableCaption);
    window_.ClearFailure();
    try {
        GetReady();
    } catch (const std::exception& error) {
        Disarm();
        window_.ReportFailure(std::string("Not armed: ") + error.what());
    } catch (...) {
        Disarm();
        window_.ReportFailure("Not armed: the platform failed to get ready");
    }
}

// What an armed schedule holds from the platform until it is disarmed.
void Schedule::GetReady() {
    platform_.Lock().Follow(true);
    PrepareKeys();
    HoldAwake();
}

// Reads both boxes into StartTime and StopTime and rewrites them in the
// locale's long form; false when either cannot be read. A stop that cannot
// be read leaves the new StartTime in place; it does nothing while the
// schedule is not armed.
bool Schedule::ReadTimes() {
    // A time needs a separator between hours and minutes: ":", or the
    // locale's own, which is how we write the boxes back.
    const std::string separator = platform_.TimeSeparator();
    auto looksLikeTime = [&](const std::string& text) {
        return text.find(':') != std::string::npos ||
               (!separator.empty() && text.find(separator) != std::string::npos);
    };
    if (!looksLikeTime(window_.StartText()) || !looksLikeTime(window_.StopText())) return false;

    // A time with a date whose window has passed can never fire: it is
    // refused like a text that cannot be read.
    ReadClock();
    const auto passed = [this](TimeValue value) {
        return HasDate(value) && ToSeconds(wall_) - ToSeconds(value) >= TriggerWindowSeconds;
    };

    const auto start = platform_.ParseTime(window_.StartText());
    if (!start || passed(ToWholeSeconds(*start))) return false;
    state_.StartTime = ToWholeSeconds(*start);
    window_.SetStartText(platform_.TimeToText(state_.StartTime));

    const auto stop = platform_.ParseTime(window_.StopText());
    if (!stop || passed(ToWholeSeconds(*stop))) return false;
    state_.StopTime = ToWholeSeconds(*stop);
    window_.SetStopText(platform_.TimeToText(state_.StopTime));
    return true;
}

// The platform learns at arming what the triggers may type, and again when
// the channel text changes while armed. A platform that cannot type them
// does not stop the arming: the user is told while still at the screen.
void Schedule::PrepareKeys() {
    std::vector<std::string> keys;
    if (const std::string channel = window_.ChannelText(); !channel.empty()) keys.push_back(channel);
    keys.emplace_back(RecordKey);
    keys.emplace_back(StopKey);
    Report("Keys may not be typed", platform_.Keys().Prepare(keys));
}

void Schedule::ChannelEdited() {
    if (state_.Armed) PrepareKeys();
}

std::string Schedule::ArmedTimes() const {
    if (!state_.Armed) return {};
    return "start " + platform_.TimeToText(state_.StartTime) + ", stop " + platform_.TimeToText(state_.StopTime);
}

std::string Schedule::ArmedRecording() const {
    if (!state_.Armed) return {};
    return std::string(ArmedLabel) + ArmedTimes();
}

// From arming until disarming the computer does not fall asleep on its idle
// timer. A desktop that refuses does not stop the recording: the user is
// told, and the schedule runs as long as the computer is awake.
void Schedule::HoldAwake() {
    if (const auto refusal = platform_.Awake().Hold(ArmedRecording())) {
        KeepAwakeRefused(*refusal);
    } else {
        window_.SetSleepNote(KeepsAwakeNote, false);
    }
    WakeForNextTrigger();
}

void Schedule::KeepAwakeHeld(std::string_view how) {
    if (!state_.Armed) return;
    std::string note(KeepsAwakeNote);
    note += ": ";
    note += how;
    window_.SetSleepNote(note, false);
}

void Schedule::KeepAwakeRefused(std::string_view reason) {
    if (!state_.Armed) return;
    std::string note(SleepNotPreventedNote);
    note += reason;
    window_.SetSleepNote(note, true);
}

}  // namespace kalvero
