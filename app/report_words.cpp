/*
 * Turns what the schedule reports into sentences for the user. A function picks a template by the
 * report's kind or flags, and Tr puts the values into its named places, so a translation may move
 * them about. Small pieces feed larger ones: the armed times' words go into the keep-awake text,
 * and callers hand such a text on as `times` to the recording, ending and question texts. No state
 * is kept, so the calls need no order. Where a report has nothing to tell, the result is an empty
 * string, which a caller has to expect.
 */
#include "app/report_words.h"

#include "app/words.h"

namespace kalvero {

namespace {

// A sentence's full stop, unless its last word brings one: a day half such
// as Greek "μ.μ." ends the example that ends the sentence.
std::string Ended(std::string sentence) {
    // The test for emptiness comes first because back() on an empty string is undefined. An empty
    // sentence becomes a lone full stop, and one that already ends in a stop is returned
    // unchanged.
    if (sentence.empty() || sentence.back() != '.') sentence += '.';
    return sentence;
}

}  // namespace

// The one wording of a start and stop pair. KeepAwakeWords builds on it, so a change here shows
// there too.
std::string ArmedTimesWords(const std::string& start, const std::string& stop) {
    return Tr("start {start}, stop {stop}", {{"start", start}, {"stop", stop}});
}

std::string RecordingWords(const std::string& times, const std::string& channel) {
    // `times` is put in as finished words, not as a time to format; with no channel it comes back
    // untouched, without a trailing comma.
    return channel.empty() ? times : Tr("{times}, channel {channel}", {{"times", times}, {"channel", channel}});
}

std::string NoticeWords(std::string_view message, const std::string& recording) {
    std::string notice(message);
    // The line break stays outside the translated text, so no translation can lose it. Without a
    // recording the notice is the message alone, with no empty second line.
    if (!recording.empty()) notice += "\n" + Tr("Recording: {recording}", {{"recording", recording}});
    return notice;
}

std::string KeepAwakeWords(const std::string& start, const std::string& stop) {
    return Tr("Recording armed: {times}", {{"times", ArmedTimesWords(start, stop)}});
}

// Words the refusal in two steps: the examples are first joined into one phrase, then the kind
// picks the sentence that ends with it. Kind None leaves with an empty string, whatever the
// examples are.
std::string TimeRefusalMessage(const TimeRefusal& refusal) {
    std::string examples;
    // Folds the list from the left, each round wrapping what was joined so far. Three examples
    // grow as "22:15", then "22:15, 22:15:30", then "22:15, 22:15:30 or 24.12.2026 22:15". Two
    // give "A or B" at once, one stands alone, and none leaves the phrase empty.
    for (std::size_t i = 0; i < refusal.examples.size(); ++i) {
        if (i == 0) examples = refusal.examples[i];
        else if (i + 1 == refusal.examples.size())
            examples = Tr("{earlier} or {last}", {{"earlier", examples}, {"last", refusal.examples[i]}});
        else examples = Tr("{earlier}, {next}", {{"earlier", examples}, {"next", refusal.examples[i]}});
    }
    const std::string& text = refusal.text;
    using Kind = TimeRefusal::Kind;
    switch (refusal.kind) {
        case Kind::None: return {};
        case Kind::Empty: return Ended(Tr("No time was typed. Type {examples}", {{"examples", examples}}));
        case Kind::Unreadable:
            return Ended(Tr("“{text}” is not a time of day. Type {examples}", {{"text", text}, {"examples", examples}}));
        case Kind::Passed:
            return Ended(Tr("“{text}” has passed: a dated time arms only until 14 minutes 24 seconds after it. Type a "
                            "time of day, or a date from today on, as in {examples}",
                            {{"text", text}, {"examples", examples}}));
        // Leaves the switch instead of returning, since this sentence first needs the distance
        // worked out below.
        case Kind::TooFarAhead: break;
    }
    const std::int64_t days = refusal.daysAhead;
    // From 730 days on the distance is told in whole years, rounded down: 729 stays "729 days",
    // 730 becomes "2 years", and so does 1000. The year wording therefore never meets a count of
    // one. The same limit picks the unit in the next statement, so the two conditions must change
    // together.
    const std::string count = std::to_string(days >= 2 * 365 ? days / 365 : days);
    const std::string ahead = days >= 2 * 365 ? Tr("{count} years", {{"count", count}})
                                              : Tr("{count} days", {{"count", count}});
    return Ended(Tr("“{text}” lies {ahead} ahead: a dated time must fall within a year, its year written as in "
                    "{examples}",
                    {{"text", text}, {"ahead", ahead}, {"examples", examples}}));
}

// The detail is read for two kinds only, the partial hold and the failure, and goes through
// AwakeProblemsWords before it enters the sentence. The other kinds have fixed texts.
std::string SleepMessage(const SleepReport& report) {
    using Kind = SleepReport::Kind;
    switch (report.kind) {
        // Falls out to the empty string at the end, which tells the caller to show nothing.
        case Kind::None: break;
        case Kind::KeepsAwake: return Tr("Keeps the computer awake until the stop");
        // Held in part: the detail says plainly what is held and what not.
        case Kind::KeepsAwakeAs: return Tr("Until the stop: {detail}", {{"detail", AwakeProblemsWords(report.detail)}});
        case Kind::NotPrevented:
            return Tr("Sleep is not prevented: {reason}", {{"reason", AwakeProblemsWords(report.detail)}});
        case Kind::StillRecording:
            return Tr("The TV application may still be recording: Enable now counts down to the stop and types S");
        case Kind::LeftRecording:
            return Tr("The TV application was left recording: S was not typed, and Enable arms the times as typed");
    }
    return {};
}

std::string KeysMessage(const KeysReport& report) {
    using Kind = KeysReport::Kind;
    // Worded before the switch because every kind uses it: eight put it after a lead that says
    // what was not typed or not armed, and Misdirected returns it bare.
    const std::string reason = KeyProblemsWords(report.problems);
    switch (report.kind) {
        case Kind::ChannelUntypable:
            return Tr("Not armed: the channel text cannot be typed: {reason}", {{"reason", reason}});
        case Kind::NotArmed: return Tr("Not armed: {reason}", {{"reason", reason}});
        case Kind::MayNotBeTyped: return Tr("Keys may not be typed: {reason}", {{"reason", reason}});
        case Kind::WillNotBeTyped: return Tr("Keys will not be typed: {reason}", {{"reason", reason}});
        case Kind::ChannelNotTyped: return Tr("Channel text not typed: {reason}", {{"reason", reason}});
        case Kind::RecordKeyNotTyped: return Tr("Record key not typed: {reason}", {{"reason", reason}});
        case Kind::StopKeyNotTyped: return Tr("Stop key not typed: {reason}", {{"reason", reason}});
        case Kind::RunNotTyped: return Tr("Keys not typed: {reason}", {{"reason", reason}});
        case Kind::Misdirected: break;
    }
    // Where typed keys went is the way of typing's to tell.
    return reason;
}

// Works by exclusion: the four kinds named here are held back and all others are raised,
// Misdirected among them. A kind added to the enum is thus raised unless it is also listed here.
bool RaisedForAbsentUser(const KeysReport& report) {
    using Kind = KeysReport::Kind;
    return report.kind != Kind::ChannelUntypable && report.kind != Kind::NotArmed &&
           report.kind != Kind::MayNotBeTyped && report.kind != Kind::WillNotBeTyped;
}

namespace {

// Each message whole, for the start and for the stop: a translation may
// need other words around either.
struct HeldWords {
    // Views own no text, so what fills them must outlive the struct; the table below fills them
    // from literals. They hold the untranslated templates, and HeldTriggerMessage translates just
    // the one it picks.
    std::string_view waits, typedLate, missed;
};

// The braces fill the struct by position: waits, typed late, missed. Two texts swapped would still
// compile and tell the user the wrong outcome. The wait and late texts name {time}; a missed text
// does so only for NotRunning.
HeldWords HeldTriggerWords(Obstacle by, bool start) {
    // No default label here, so a compiler that checks enum switches can point out an obstacle
    // that has no words yet.
    switch (by) {
        case Obstacle::LockedScreen:
            if (start)
                return {TrMark("The screen was locked at {time}: the start waits for it to be unlocked"),
                        TrMark("The screen was unlocked at {time}: the start was typed then"),
                        TrMark("The screen stayed locked past the start's window: the start was missed")};
            return {TrMark("The screen was locked at {time}: the stop waits for it to be unlocked"),
                    TrMark("The screen was unlocked at {time}: the stop was typed then"),
                    TrMark("The screen stayed locked past the stop's window: the stop was missed")};
        case Obstacle::Unanswered:
            if (start)
                return {TrMark("The desktop had not yet answered whether Kalvero may type at {time}: the start waits "
                               "for the answer"),
                        TrMark("The desktop let Kalvero type at {time}: the start was typed then"),
                        TrMark("The desktop did not answer whether Kalvero may type within the start's window: the "
                               "start was missed")};
            return {TrMark("The desktop had not yet answered whether Kalvero may type at {time}: the stop waits for "
                           "the answer"),
                    TrMark("The desktop let Kalvero type at {time}: the stop was typed then"),
                    TrMark("The desktop did not answer whether Kalvero may type within the stop's window: the stop "
                           "was missed")};
        case Obstacle::KeyboardHeld:
            if (start)
                return {TrMark("Another program held the keyboard at {time} (a screen locker, a menu or a window "
                               "switcher): the start waits for it to let go"),
                        TrMark("The keyboard was free again at {time}: the start was typed then"),
                        TrMark("Another program held the keyboard past the start's window: the start was missed")};
            return {TrMark("Another program held the keyboard at {time} (a screen locker, a menu or a window "
                           "switcher): the stop waits for it to let go"),
                    TrMark("The keyboard was free again at {time}: the stop was typed then"),
                    TrMark("Another program held the keyboard past the stop's window: the stop was missed")};
        case Obstacle::NoWindowHasKeyboard:
            if (start)
                return {TrMark("No window had the keyboard at {time} (a screen locker or a menu holds it): the start "
                               "waits until a window has it"),
                        TrMark("A window had the keyboard again at {time}: the start was typed then"),
                        TrMark("No window had the keyboard past the start's window: the start was missed")};
            return {TrMark("No window had the keyboard at {time} (a screen locker or a menu holds it): the stop "
                           "waits until a window has it"),
                    TrMark("A window had the keyboard again at {time}: the stop was typed then"),
                    TrMark("No window had the keyboard past the stop's window: the stop was missed")};
        case Obstacle::OwnWindow:
            // This instance's window or another's: keys would land in a box.
            if (start)
                return {TrMark("A Kalvero window was in front at {time}: the start waits until a window that is not "
                               "Kalvero's is active"),
                        TrMark("A window that is not Kalvero's was active at {time}: the start was typed then"),
                        TrMark("A Kalvero window stayed in front past the start's window: the start was missed")};
            return {TrMark("A Kalvero window was in front at {time}: the stop waits until a window that is not "
                           "Kalvero's is active"),
                    TrMark("A window that is not Kalvero's was active at {time}: the stop was typed then"),
                    TrMark("A Kalvero window stayed in front past the stop's window: the stop was missed")};
        case Obstacle::NotRunning:
            // Nothing waits for Kalvero to run. A clock or zone changed over
            // a trigger's time hides it as a sleep does.
            if (start)
                return {{},
                        TrMark("Kalvero could not run until {time} (the computer slept, Kalvero was stopped, or the "
                               "clock or its time zone was changed): the start was typed then, late"),
                        TrMark("Kalvero could not run until {time} (the computer slept, Kalvero was stopped, or the "
                               "clock or its time zone was changed): the start's window passed, and it was missed")};
            return {{},
                    TrMark("Kalvero could not run until {time} (the computer slept, Kalvero was stopped, or the "
                           "clock or its time zone was changed): the stop was typed then, late"),
                    TrMark("Kalvero could not run until {time} (the computer slept, Kalvero was stopped, or the "
                           "clock or its time zone was changed): the stop's window passed, and it was missed")};
    }
    // Reached only by a value outside the enumerators; three empty texts then lead to an empty
    // message.
    return {};
}

}  // namespace

// The order of the tests matters. A restart is looked at first, then a recording that passed
// whole, and only then the obstacle, so the more telling cause wins over `by`.
std::string HeldTriggerMessage(const HeldTrigger& held) {
    // Within a restart, wholeRecording outranks the fate, and a fate other than TypedLate reads as
    // missed, Waits included. With fate Missed and start false, for example, the user reads that
    // the stop's window passed.
    if (held.restarted) {
        // Restarted with the session: Kalvero knows it was not running.
        const std::string_view words =
            held.wholeRecording ? TrMark("Kalvero was not running until {time}: the whole recording passed "
                                         "meanwhile, so nothing was typed")
            : held.fate == HeldTrigger::Fate::TypedLate
                ? (held.start ? TrMark("Kalvero was not running until {time}: the start was typed then, late")
                              : TrMark("Kalvero was not running until {time}: the stop was typed then, late"))
                : (held.start
                       ? TrMark("Kalvero was not running until {time}: the start's window passed, and it was missed")
                       : TrMark("Kalvero was not running until {time}: the stop's window passed, and it was missed"));
        return Tr(words, {{"time", held.at}});
    }
    // Neither `by`, `fate` nor `start` is read here: both triggers are gone, so one sentence
    // covers them, and it gives the reasons for not running in full.
    if (held.wholeRecording) {
        return Tr("Kalvero could not run until {time} (the computer slept, Kalvero was stopped, or the clock or its "
                  "time zone was changed): the whole recording passed meanwhile, so nothing was typed",
                  {{"time", held.at}});
    }
    const HeldWords words = HeldTriggerWords(held.by, held.start);
    using Fate = HeldTrigger::Fate;
    // Anything that is neither waiting nor typed late counts as missed.
    const std::string_view message = held.fate == Fate::Waits       ? words.waits
                                     : held.fate == Fate::TypedLate ? words.typedLate
                                                                    : words.missed;
    // Returns before Tr, so an empty template is never looked up as a text to translate.
    if (message.empty()) return {};
    // The time is handed over even for a missed text without a {time} place, which spares a second
    // call for those.
    return Tr(message, {{"time", held.at}});
}

// The length stands twice in the sentence, as how far the clock moved and as how much later the
// trigger comes. It arrives already in words, since nothing here formats a duration.
std::string ClockSetBackMessage(const ClockSetBack& back, const std::string& length) {
    if (back.stop)
        return Tr("The clock was set back {length}: the stop at {time} comes {length} later",
                  {{"length", length}, {"time", back.time}});
    return Tr("The clock was set back {length}: the start at {time} comes {length} later",
              {{"length", length}, {"time", back.time}});
}

// `how` opens the sentence and is put in as given, so its wording and its first letter are the
// caller's to choose.
std::string EndingWords(std::string_view how, const std::string& times, bool recording) {
    if (recording)
        return Tr("{how} with a recording armed ({times}): S will not be typed at the stop, and the TV application "
                  "keeps recording.",
                  {{"how", how}, {"times", times}});
    return Tr("{how} with a recording armed ({times}): nothing more will be typed.", {{"how", how}, {"times", times}});
}

// Unlike EndingWords, this promises that Kalvero comes back. What became of the trigger is told
// after that login by the restarted branch of HeldTriggerMessage, so the two wordings should stay
// in step.
std::string SessionEndingWords(const std::string& times, bool recording) {
    if (recording)
        return Tr("the session ended during a recording ({times}): the TV application keeps recording, and the "
                  "desktop starts Kalvero again at the next login, which types S at the stop (late, if it passed "
                  "meanwhile).",
                  {{"times", times}});
    return Tr("the session ended with a recording armed ({times}): the desktop starts Kalvero with it again at the "
              "next login; a start that passes meanwhile is missed.",
              {{"times", times}});
}

std::string DisableQuestionWords(const std::string& times) {
    return Tr("The TV application is recording ({times}). Stop the recording now? Kalvero types S as soon as a window "
              "that is not Kalvero's is active.\n\n"
              "Or leave it recording: Kalvero forgets it, the TV application records until you stop it there, and "
              "Enable arms the times as typed.",
              {{"times", times}});
}

// The three answers must keep the meaning the question gives them: Yes types S, No forgets the
// recording, Cancel changes nothing.
std::string DisableAnswersLegend() {
    return Tr("Yes: stop the recording now. No: leave it recording. Cancel: keep it armed.");
}

// These two captions stand for the legend's Yes and No. A change of wording in one place needs the
// same in the other, or windows with and without named buttons would disagree.
std::string StopRecordingCaption() { return Tr("Stop recording"); }
std::string LeaveRecordingCaption() { return Tr("Leave it recording"); }

// The flag picks between two whole sentences, because what is lost and what is taken up again
// differ by more than a word.
std::string SessionBusWords(bool back) {
    if (back)
        return Tr("The session bus is back: Kalvero asks again whether the screen is locked, and notifies and keeps "
                  "awake through it");
    return Tr("The session bus went away: Kalvero no longer knows whether the screen is locked (a lock it knew of "
              "holds the keys until the bus is back), and cannot notify or keep awake through it");
}

// The fault's own text goes in as it came, untranslated, inside a translated sentence.
std::string TickFaultMessage(std::string_view what) {
    return Tr("A fault kept a tick from finishing ({fault}): a trigger due then may not have been typed; Kalvero goes "
              "on",
              {{"fault", what}});
}

// Reads the obstacle and which trigger it is, but not the fate, so it is meant for a trigger that
// still waits; for one typed or missed it would still say "waits".
std::string WaitingTitle(const HeldTrigger& held) {
    switch (held.by) {
        case Obstacle::LockedScreen: return held.start ? Tr("Start waits: screen locked") : Tr("Stop waits: screen locked");
        case Obstacle::Unanswered:
            return held.start ? Tr("Start waits: the desktop's question") : Tr("Stop waits: the desktop's question");
        case Obstacle::KeyboardHeld:
            return held.start ? Tr("Start waits: keyboard held") : Tr("Stop waits: keyboard held");
        case Obstacle::NoWindowHasKeyboard:
            return held.start ? Tr("Start waits: no window has the keyboard") : Tr("Stop waits: no window has the keyboard");
        case Obstacle::OwnWindow:
            return held.start ? Tr("Start waits: Kalvero in front") : Tr("Stop waits: Kalvero in front");
        // Nothing waits while Kalvero cannot run, so this obstacle has no title of its own and
        // gets the plain one below.
        case Obstacle::NotRunning: break;
    }
    return held.start ? Tr("Start waits") : Tr("Stop waits");
}

}  // namespace kalvero
