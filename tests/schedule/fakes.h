// Stand-ins for the window and the platform, so the schedule can be driven
// tick by tick on a clock the test sets.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/portable/key_queue.h"
#include "platform/portable/utf8.h"
#include "schedule/platform_operations.h"
#include "schedule/window_operations.h"

namespace kalvero::testing {

class FakeWindow : public WindowTexts, public WindowOperations {
public:
    std::string start, stop, channel, clock;
    std::string caption = "Enable";
    std::string title = "Kalvero";
    std::vector<std::string> titles;  // every title written, in order
    std::vector<std::string> failures;
    bool failureShown = false;

    std::string StartText() const override { return start; }
    void SetStartText(std::string_view t) override { start = t; }
    std::string StopText() const override { return stop; }
    void SetStopText(std::string_view t) override { stop = t; }
    std::string ChannelText() const override { return channel; }
    std::string ButtonCaption() const override { return caption; }
    void SetButtonCaption(std::string_view c) override { caption = c; }
    void SetTitle(std::string_view t) override {
        title = t;
        titles.emplace_back(t);
    }
    void SetClockText(std::string_view t) override { clock = t; }
    // A keys report as what happened: "not armed: no X display",
    // "channel untypable: unknown key name FOO at 4", "misdirected: no
    // focus". Which of them a user away is told is the window's choice.
    static std::string Described(const KeysReport& report) {
        using Kind = KeysReport::Kind;
        std::string text;
        switch (report.kind) {
            case Kind::ChannelUntypable: text = "channel untypable"; break;
            case Kind::NotArmed: text = "not armed"; break;
            case Kind::MayNotBeTyped: text = "may not be typed"; break;
            case Kind::WillNotBeTyped: text = "will not be typed"; break;
            case Kind::ChannelNotTyped: text = "channel not typed"; break;
            case Kind::RecordKeyNotTyped: text = "record key not typed"; break;
            case Kind::StopKeyNotTyped: text = "stop key not typed"; break;
            case Kind::RunNotTyped: text = "run not typed"; break;
            case Kind::Misdirected: text = "misdirected"; break;
        }
        const char* between = ": ";
        for (const KeyProblem& problem : report.problems) {
            text += between + Described(problem);
            between = "; ";
        }
        return text;
    }
    static std::string Described(const KeyProblem& problem) {
        using What = KeyProblem::What;
        std::string text;
        switch (problem.what) {
            case What::UnknownKeyName: text = "unknown key name"; break;
            case What::UnclosedKeyName: text = "unclosed key name"; break;
            case What::ShiftWithoutKey: text = "shift without key"; break;
            case What::TooManyKeys: text = "too many keys"; break;
            case What::LayoutLacksKey: text = "layout lacks"; break;
            case What::NoXDisplay: text = "no X display"; break;
            case What::PortalDeclined: text = "declined"; break;
            case What::CompositorClosed: text = "compositor closed"; break;
            case What::NoFocus: text = "no focus"; break;
            case What::OwnWindow: text = "own window"; break;
            case What::Fault: text = "fault"; break;
            default: text = "problem " + std::to_string(static_cast<int>(problem.what)); break;
        }
        if (!problem.text.empty()) text += " " + problem.text;
        if (problem.character) AppendUtf8(text += ' ', problem.character);
        if (problem.count) text += " " + std::to_string(problem.count);
        if (problem.position) text += " at " + std::to_string(problem.position);
        return text;
    }
    // "no session bus, no system bus", "declined".
    static std::string Described(const AwakeProblems& problems) {
        std::string text;
        for (const AwakeProblem& problem : problems) {
            if (!text.empty()) text += ", ";
            using What = AwakeProblem::What;
            switch (problem.what) {
                case What::NoSessionBus: text += "no session bus"; break;
                case What::NoPortal: text += "no portal"; break;
                case What::NoSystemBus: text += "no system bus"; break;
                case What::LogindDidNotAnswer: text += "logind silent"; break;
                case What::Declined: text += "declined"; break;
                case What::PortalCouldNot: text += "portal could not"; break;
                case What::IdleByDesktopSleepByLogind: text += "idle by desktop, sleep by logind"; break;
                case What::IdleByDesktopSleepByNothing: text += "idle by desktop, sleep by nothing"; break;
                case What::WindowsRefused: text += "windows refused"; break;
            }
            if (!problem.text.empty()) text += " " + problem.text;
        }
        return text;
    }
    std::vector<KeysReport> keyReports;  // every keys report, in order
    void ReportKeys(const KeysReport& report) override {
        keyReports.push_back(report);
        ReportFailure(Described(report));
    }
    void ReportFailure(std::string_view m) {
        failures.emplace_back(m);
        failureShown = true;
    }
    void ClearFailure() override { failureShown = false; }
    std::vector<std::string> raised;  // what was raised to a user away, in order
    void ReportToAbsentUser(std::string_view m) {
        ReportFailure(m);
        raised.emplace_back(m);
    }
    // A held trigger as "start waits: locked screen at 22:15:00", "stop
    // typed late: own window at 22:20:00", "start missed: no keyboard".
    static std::string Described(const HeldTrigger& held) {
        std::string text = held.start ? "start " : "stop ";
        text += held.fate == HeldTrigger::Fate::Waits       ? "waits: "
                : held.fate == HeldTrigger::Fate::TypedLate ? "typed late: "
                                                            : "missed: ";
        text += held.by == Obstacle::LockedScreen          ? "locked screen"
                : held.by == Obstacle::NoWindowHasKeyboard ? "no keyboard"
                : held.by == Obstacle::KeyboardHeld        ? "keyboard held"
                : held.by == Obstacle::Unanswered          ? "unanswered"
                : held.by == Obstacle::OwnWindow           ? "own window"
                                                           : "not running";
        if (!held.at.empty()) text += " at " + held.at;
        if (held.wholeRecording) text += ", the whole recording";
        if (held.restarted) text += ", restarted";
        return text;
    }
    void ReportHeldTrigger(const HeldTrigger& held) override { ReportToAbsentUser(Described(held)); }
    // "clock back 3600 s: stop at 23:00:00 later".
    std::vector<std::string> clockNotes;
    void ReportClockSetBack(const ClockSetBack& back) override {
        clockNotes.push_back("clock back " + std::to_string(back.seconds) + " s: " + (back.stop ? "stop" : "start") +
                             " at " + back.time + " later");
    }
    int changes = 0;  // how often the schedule said its state changed
    void ScheduleChanged() override { ++changes; }
    std::string WaitingTitle(const HeldTrigger& held) override { return Described(held); }
    std::string KeepAwakeReason(const std::string& startText, const std::string& stopText) override {
        return "Recording armed: start " + startText + ", stop " + stopText;
    }
    TimeRefusal startRefusal, stopRefusal;
    void ShowTimeRefusals(const TimeRefusal& startWhy, const TimeRefusal& stopWhy) override {
        startRefusal = startWhy;
        stopRefusal = stopWhy;
    }
    // The note as what it tells: "keeps awake", "keeps awake as: …", "not
    // prevented: …".
    std::string sleepNote;
    std::vector<std::string> refusals;  // notes shown as refused, in order
    void ShowSleep(const SleepReport& report) override {
        using Kind = SleepReport::Kind;
        switch (report.kind) {
            case Kind::None: sleepNote.clear(); break;
            case Kind::KeepsAwake: sleepNote = "keeps awake"; break;
            case Kind::KeepsAwakeAs: sleepNote = "keeps awake as: " + Described(report.detail); break;
            case Kind::NotPrevented:
                sleepNote = "not prevented: " + Described(report.detail);
                refusals.push_back(sleepNote);
                break;
            case Kind::StillRecording: sleepNote = "still recording"; break;
            case Kind::LeftRecording: sleepNote = "left recording"; break;
        }
    }
};

// Records the requests, as a desktop that grants them (or refuses, when
// `refusal` is set) would get them.
class FakeKeepAwake : public KeepAwake {
public:
    std::optional<AwakeProblems> refusal;
    bool held = false;
    std::vector<std::string> reasons;
    std::vector<std::int64_t> wakes;  // seconds ahead, as asked
    int releases = 0;

    bool holdThrows = false;
    std::optional<AwakeProblems> Hold(std::string_view reason) override {
        if (holdThrows) throw std::runtime_error("the session bus went away");
        reasons.emplace_back(reason);
        held = !refusal;
        return refusal;
    }
    void WakeBefore(std::int64_t seconds) override { wakes.push_back(seconds); }
    // Whether the display is kept on, and every change of it.
    bool displayHeld = false;
    std::vector<bool> displayChanges;
    void HoldDisplay(bool on) override {
        displayHeld = on;
        displayChanges.push_back(on);
    }
    void Release() override {
        held = false;
        displayHeld = false;
        ++releases;
    }
};

// A way of typing that records what is typed. "|" in `typed` marks the end
// of a tick's run. It types through the real queue with the real parser
// (bad notation is refused at Send, a tick's keys typed as one run, letting
// go waits for the keys already sent); only the run itself is recorded,
// and a string the "platform" cannot type is left out of it.
class FakeKeys : public TypingWay {
public:
    std::vector<std::string> typed;
    std::set<std::string> refused;  // key strings the "platform" cannot type
    bool failEndTick = false;
    bool runThrows = false;  // as a fault no product code means to make
    std::optional<KeyProblem> misdirected;

    // What arming and channel edits got ready, and how often it was let go.
    std::vector<std::vector<std::string>> prepared;
    KeyFailure prepareFailure;
    std::vector<std::vector<std::string>> refreshed;
    KeyFailure Refresh(const std::vector<std::string>& keys) override {
        refreshed.push_back(keys);
        return prepareFailure;
    }
    bool prepareThrows = false;
    int released = 0;

    // The character the "layout" has no key for, as Check reports it.
    char32_t lacking = 0;
    KeyFailure CheckLayout(const std::vector<KeyStroke>& strokes) const override {
        for (const KeyStroke& stroke : strokes) {
            if (lacking && stroke.named == NamedKey::Character && stroke.character == lacking)
                return Failure(StrokeProblem(KeyProblem::What::LayoutLacksKey, stroke));
        }
        return std::nullopt;
    }
    // As a way of typing the desktop does not offer.
    void MakeUnavailable(KeyProblem why) { SetUnavailable(std::move(why)); }
    int coming = 0;  // how often the keys were said to be coming
    void KeysComing() override { ++coming; }

private:
    KeyFailure GetReady(const std::vector<std::string>& keys) override {
        if (prepareThrows) throw std::runtime_error("the keymap could not be made");
        prepared.push_back(keys);
        return prepareFailure;
    }
    void ReleasePrepared() override { ++released; }
    KeyFailure TypeRun(const std::vector<Segment>& segments) override {
        if (runThrows) throw std::runtime_error("the run threw");
        if (failEndTick) return Failure({KeyProblem::What::CompositorClosed});
        KeyFailure failure;
        for (const Segment& segment : segments) {
            if (refused.count(segment.keys)) {
                AddFailure(failure, KeyProblem{.what = KeyProblem::What::LayoutLacksKey, .text = segment.keys});
                continue;
            }
            typed.push_back(segment.keys);
        }
        typed.push_back("|");
        NoteWhereTyped(KeysWent::Elsewhere, misdirected);
        return failure;
    }
};

// The recording way behind the real queue, as a platform hands them to
// the schedule.
struct FakeTyping {
    FakeKeys keys;
    KeyQueue queue;
    FakeTyping() { queue.SetWay(keys); }
    FakeTyping(const FakeTyping&) = delete;
    FakeTyping& operator=(const FakeTyping&) = delete;
};

inline std::string SecondsToText(long long s, const std::string& sep) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld%s%02lld%s%02lld", s / 3600, sep.c_str(), s / 60 % 60,
                  sep.c_str(), s % 60);
    return buffer;
}

// What the test puts in the keys' way, told in the order a platform tells
// it; it counts how often it was asked.
class FakeObstacles : public TypingObstacles {
public:
    bool locked = false;      // the screen is locked
    bool noKeyboard = false;  // no window has the keyboard
    bool inFront = false;     // Kalvero's own window is the active one
    int asked = 0;
    std::optional<Obstacle> Now() override {
        ++asked;
        if (locked) return Obstacle::LockedScreen;
        if (noKeyboard) return Obstacle::NoWindowHasKeyboard;
        if (inFront) return Obstacle::OwnWindow;
        return std::nullopt;
    }
    int stateAskedFor = 0;  // at every arming
    void AskForState() override { ++stateAskedFor; }
};

// Reads H:MM or H:MM:SS with the separator set here, and any text the test
// names in `dated`. Its clock is a date and a time of day on the wall, a
// boot clock that runs on with real time (through a sleep too) unless the
// test sets the wall clock, and a zone: a fixed offset (UTC unless set), or
// the rule of `changes` (from each real moment on, the offset after it),
// followed by the clock as real time passes (LiveUntil).
class FakePlatform : public TimeText {
public:
    TimeValue now = 0;           // the time of day
    TimeValue date = 46368;      // 12 December 2026
    std::int64_t bootMs = 1000000;
    std::int64_t offset = 0;     // the wall clock's lead over UTC now
    std::vector<std::pair<Moment, std::int64_t>> changes;
    std::int64_t zoneBase = 0;   // the rule's offset before its first change
    std::string separator = ":";
    std::map<std::string, TimeValue> dated;
    bool parseThrows = false;
    FakeKeys keys;
    KeyQueue queue;
    FakeKeepAwake awake;
    FakeObstacles obstacles;

    FakePlatform() { queue.SetWay(keys); }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // Time passes to that time of day, on the next day if it is earlier.
    void SetClock(int h, int m, int s = 0) {
        const TimeValue before = date + now;
        const TimeValue next = FromSeconds(h * 3600 + m * 60 + s);
        if (next < now) date += 1;
        now = next;
        bootMs += (ToSeconds(date + now) - ToSeconds(before)) * 1000;
    }
    // The wall clock is set to that time of day (`days` later or earlier)
    // while no time passes: a correction by hand or from the network.
    void JumpClock(int h, int m, int s = 0, int days = 0) {
        now = FromSeconds(h * 3600 + m * 60 + s);
        date += days;
    }
    // Real time passes to `moment`, and the wall clock follows the zone.
    void LiveUntil(Moment moment) {
        bootMs += SecondsBetween(CurrentMoment(), moment) * 1000;
        ShowWall(moment);
    }
    void Live(std::int64_t seconds) { LiveUntil(Later(CurrentMoment(), seconds)); }
    // A new zone from now on (no time passes): a fixed offset.
    void ChangeZone(std::int64_t newOffset) {
        const Moment moment = CurrentMoment();
        changes.clear();
        offset = newOffset;
        ShowWall(moment);
    }
    // The moment the wall clock read `wall` (a date and time value), in
    // the zone as set.
    Moment MomentOf(TimeValue wall) const { return RealOf(WallTime::Of(wall), *this); }

    Moment CurrentMoment() const override {
        return Moment{ToSeconds(date + now) - UnixEpochDay * SecondsPerDay - offset};
    }
    std::int64_t UtcOffsetAt(Moment moment) const override {
        std::int64_t at = changes.empty() ? offset : zoneBase;
        for (const auto& [from, after] : changes) {
            if (moment >= from) at = after;
        }
        return at;
    }
    std::int64_t BootMilliseconds() const override { return bootMs; }
    std::optional<TimeValue> ParseTime(std::string_view text) const override {
        if (parseThrows) throw std::runtime_error("parse failed");
        if (auto it = dated.find(std::string(text)); it != dated.end()) return it->second;
        int h = 0, m = 0, s = 0, used = 0;
        const std::string format = "%2d" + separator + "%2d%n";
        const std::string t(text);
        if (std::sscanf(t.c_str(), format.c_str(), &h, &m, &used) != 2) return std::nullopt;
        if (t.size() > static_cast<size_t>(used)) {
            int more = 0;
            const std::string rest = "" + separator + "%2d%n";
            if (std::sscanf(t.c_str() + used, rest.c_str(), &s, &more) != 1 ||
                static_cast<size_t>(used + more) != t.size())
                return std::nullopt;
        }
        if (h > 23 || m > 59 || s > 59) return std::nullopt;
        return FromSeconds(h * 3600 + m * 60 + s);
    }
    std::string TimeToText(TimeValue value) const override {
        std::string text = SecondsToText(SecondOfDay(value), separator);
        if (const auto days = ToSeconds(value) / SecondsPerDay) text = "day " + std::to_string(days) + " " + text;
        return text;
    }
    // "22:15", or "day 46369 22:15".
    std::string ShortTimeText(TimeValue value) const override {
        const std::string text = TimeToText(value);
        return text.substr(0, text.size() - 1 - separator.size() - 1);
    }
    std::string TimeSeparator() const override { return separator; }
    // As the schedule holds the platform: each part a reference.
    operator PlatformOperations() { return {*this, queue, awake, obstacles}; }

private:
    void ShowWall(Moment moment) {
        offset = UtcOffsetAt(moment);
        const WallTime wall = WallOf(moment, *this);
        date = static_cast<TimeValue>(wall.Day());
        now = FromSeconds(wall.SecondOfDay());
    }
};

}  // namespace kalvero::testing
