// What both windows show, decided once: the presenter driven through a
// stand-in for a window's controls, on the schedule's fake platform.
#include "app/restart_command.h"
#include "app/window_presenter.h"

#include <gtest/gtest.h>

#include <map>

#include "app/report_words.h"
#include "app/tick_timer.h"
#include "tests/schedule/fakes.h"

namespace kalvero::testing {
namespace {

class FakeControls : public WindowControls {
public:
    std::string start, stop, channel, clock, title;
    std::string caption = "Enable";
    std::map<std::string, std::string> tips;  // by control name
    bool channelInvalid = false;
    std::vector<std::string> notes;

    std::string StartText() const override { return start; }
    void SetStartText(std::string_view t) override { start = t; }
    std::string StopText() const override { return stop; }
    void SetStopText(std::string_view t) override { stop = t; }
    std::string ChannelText() const override { return channel; }
    void SetChannelText(std::string_view t) override { channel = t; }
    std::string ButtonCaption() const override { return caption; }
    void SetButtonCaption(std::string_view c) override { caption = c; }
    int titlesSet = 0;
    void SetTitle(std::string_view t) override {
        title = t;
        ++titlesSet;
    }
    void SetClockText(std::string_view t) override { clock = t; }
    void SetToolTip(const ControlLayout& control, std::string_view tip) override {
        tips[std::string(control.name)] = tip;
    }
    void ShowChannelInvalid(bool invalid) override { channelInvalid = invalid; }
    std::map<std::string, std::string> placeholders;  // by control name
    void SetPlaceholder(const ControlLayout& box, std::string_view text) override {
        placeholders[std::string(box.name)] = text;
    }
    void WriteNote(std::string_view line) override { notes.emplace_back(line); }
    std::vector<std::string> raised;
    std::vector<Notice> notices;  // the kind of each raised
    void RaiseNotice(std::string_view message, Notice kind) override {
        raised.emplace_back(message);
        notices.push_back(kind);
    }

    // A font of 100 twips a byte, and boxes that keep 100 twips for their
    // frame and margins.
    std::vector<Widening> widenings;
    int TextTwips(std::string_view text) const override { return 100 * static_cast<int>(text.size()); }
    int BoxMarginTwips() const override { return 100; }
    void WidenColumns(Widening widening) override { widenings.push_back(widening); }
    // The timer as the toolkit would run it: aimed (milliseconds ahead), or
    // stopped (-1).
    int timer = -1;
    int timerStarts = 0;
    void StartTimer(int milliseconds) override {
        timer = milliseconds;
        ++timerStarts;
    }
    void StopTimer() override { timer = -1; }
    // What Disable during a recording asked, and the answer the test gives
    // (`whileAsked` runs as the question is open, as ticks would).
    std::vector<std::string> disableQuestions;
    DisableAnswer disableAnswer = DisableAnswer::KeepArmed;
    std::function<void()> whileAsked;
    DisableAnswer AskDisableWhileRecording(std::string_view question) override {
        disableQuestions.emplace_back(question);
        if (whileAsked) whileAsked();
        return disableAnswer;
    }
    int stateChanges = 0;
    void StateChanged() override { ++stateChanges; }
    // The balloon shown, as "Box: text", or empty.
    std::string balloon;
    void ShowBalloon(const ControlLayout& box, std::string_view text) override {
        balloon = std::string(box.name) + ": " + std::string(text);
    }
    void HideBalloon() override { balloon.clear(); }
    // Every command line handed to the desktop for a restart, in order.
    std::vector<std::vector<std::string>> restarts;
    void KeepForRestart(const std::vector<std::string>& arguments) override { restarts.push_back(arguments); }
};

// The fake platform's clock to the millisecond, as the system's wall clock
// is the platform's: waiting for a second moves the platform to it.
class FakeTickClock : public TickClock {
public:
    explicit FakeTickClock(FakePlatform& platform) : platform_(platform) {}
    int millisecond = 0;             // into the platform's second
    std::vector<int> secondsWaited;  // each second of the day waited for
    std::chrono::system_clock::time_point Now() override {
        using namespace std::chrono;
        return system_clock::time_point(seconds(ToSeconds(platform_.CurrentDateTime())) + milliseconds(millisecond));
    }
    void WaitForTheSecond(std::chrono::system_clock::time_point second) override {
        using namespace std::chrono;
        const int of = static_cast<int>(duration_cast<seconds>(second.time_since_epoch()).count() % SecondsPerDay);
        secondsWaited.push_back(of);
        if (Now() >= second) return;
        platform_.SetClock(of / 3600, of / 60 % 60, of % 60);
        millisecond = 0;
    }

private:
    FakePlatform& platform_;
};

class WindowPresenterTest : public ::testing::Test {
protected:
    FakeControls controls;
    FakePlatform platform;
    FakeTickClock clock{platform};
    WindowPresenter presenter{controls, platform, {}, clock};

    void SetUp() override { presenter.Load(); }
    void EditChannel(const std::string& text) {
        controls.channel = text;
        presenter.ChannelEdited();
    }
    void Enable() {
        controls.start = "22:15";
        controls.stop = "23:40";
        presenter.Click();
    }
};

// Both windows check the channel as it is typed, notation first, then what
// the way of typing can tell; the way itself is told but is no problem.
TEST_F(WindowPresenterTest, ChannelIsCheckedAsTyped) {
    presenter.SetTypingWay("Keys are typed through a test.");
    platform.keys.lacking = U'é';
    struct Case {
        std::string text;
        std::string tip;
        bool invalid;
    };
    const std::string summary = NotationSummary();
    for (const Case& c : {Case{"{FOO}", "position 2: unknown key name FOO", true},
                          Case{"café", "the keyboard layout has no key for the character U+00E9 (é)\nKeys are typed through a test.", true},
                          Case{"7", summary + "\nKeys are typed through a test.", false}}) {
        EditChannel(c.text);
        EXPECT_TRUE(controls.tips["Channel"].starts_with(c.tip)) << c.text << ": " << controls.tips["Channel"];
        EXPECT_TRUE(controls.tips["Channel"].ends_with("Keys are typed through a test.")) << c.text;
        EXPECT_EQ(controls.channelInvalid, c.invalid) << c.text;
    }
}

// A failure is written as a note, and stays in the channel box's tooltip
// with the time it happened until the next arming. It does not colour the
// box: red is for a text that cannot be typed, and keys that cannot be
// typed at all stay red for good.
TEST_F(WindowPresenterTest, FailuresAreNotesUntilTheNextArming) {
    platform.SetClock(22, 15, 0);
    presenter.ReportKeys({KeysReport::Kind::RunNotTyped, {{KeyProblem::What::CompositorClosed}}});
    EXPECT_EQ(controls.notes, (std::vector<std::string>{"Kalvero: Keys not typed: the compositor closed the connection"}));
    EXPECT_TRUE(controls.tips["Channel"].starts_with("At 22:15:00: Keys not typed: the compositor closed the connection\n"));
    EXPECT_FALSE(controls.channelInvalid);

    Enable();
    EXPECT_EQ(controls.caption, "Disable");
    EXPECT_EQ(controls.tips["Channel"], NotationSummary());

    presenter.SetKeysUnavailable("no XTest");
    EXPECT_TRUE(controls.tips["Channel"].starts_with("Keys cannot be typed: no XTest\n"));
    EXPECT_TRUE(controls.channelInvalid);
}

// A refused time empties both boxes; the refused box's tooltip says why,
// with examples this platform reads, until an arming succeeds.
TEST_F(WindowPresenterTest, ARefusedTimeSaysWhyInItsBox) {
    platform.dated["day 46369 22:15"] = 46369 + FromSeconds(22 * 3600 + 15 * 60);
    controls.start = "25:00";
    controls.stop = "23:40";
    EXPECT_EQ(controls.placeholders["Start"], "22:15") << "the locale's short form before any refusal";
    presenter.Click();
    EXPECT_EQ(controls.start, "");
    const std::string why = "“25:00” is not a time of day. Type 22:15, 22:15:30 or day 46369 22:15.";
    EXPECT_EQ(controls.tips["Start"], why);
    EXPECT_EQ(controls.placeholders["Start"], "25:00") << "in grey, what was refused; why, in the balloon";
    EXPECT_EQ(controls.tips["Stopp"], "");
    EXPECT_EQ(controls.placeholders["Stopp"], "23:40") << "emptied though read: its own text, not an example";
    EXPECT_EQ(controls.balloon, "Start: " + why) << "shown at once at the refused box, naming its text";

    Enable();
    EXPECT_EQ(controls.tips["Start"], "");
    EXPECT_EQ(controls.tips["Stopp"], "");
    EXPECT_EQ(controls.placeholders["Start"], "22:15");
    EXPECT_EQ(controls.balloon, "") << "an arming takes it away";
}

// Enable's refusal of a channel is said of the text in the box: it goes
// when the text changes, where the text's own problem is told afresh.
TEST_F(WindowPresenterTest, AChannelRefusalGoesWhenTheTextChanges) {
    EditChannel("12{BADKEY}");
    Enable();
    EXPECT_NE(controls.tips["Channel"].find("Not armed: the channel text cannot be typed: position 4: unknown key "
                                            "name BADKEY"),
              std::string::npos) << controls.tips["Channel"];
    EXPECT_EQ(controls.balloon.find("Channel: Not armed: the channel text cannot be typed: position 4: unknown key name "
                                    "BADKEY"),
              0u) << "shown at the box, as a refused time is: " << controls.balloon;
    EditChannel("C++");
    EXPECT_EQ(controls.tips["Channel"].find("BADKEY"), std::string::npos) << controls.tips["Channel"];
    EXPECT_EQ(controls.tips["Channel"].rfind("position 3: + holds Shift", 0), 0u) << controls.tips["Channel"];
}

// Both refused: one balloon at the start box names both texts; typing into
// a refused box takes its refusal away, the other's stays.
TEST_F(WindowPresenterTest, ARefusalGoesWhenItsBoxIsTypedInto) {
    controls.start = "25:99";
    controls.stop = "abc";
    presenter.Click();
    EXPECT_NE(controls.balloon.find("“25:99” is not a time of day."), std::string::npos) << controls.balloon;
    EXPECT_NE(controls.balloon.find("“abc” is not a time of day."), std::string::npos) << controls.balloon;
    EXPECT_EQ(controls.balloon.rfind("Start: ", 0), 0u);

    controls.start = "";
    presenter.TimeEdited(Start);
    EXPECT_NE(controls.tips["Start"], "") << "emptied, not yet typed into";
    controls.start = "2";
    presenter.TimeEdited(Start);
    EXPECT_EQ(controls.tips["Start"], "");
    EXPECT_EQ(controls.placeholders["Start"], "22:15");
    EXPECT_EQ(controls.balloon, "");
    EXPECT_NE(controls.tips["Stopp"], "") << "the other box's refusal stays";
}

// Disable during a recording asks whether to stop it or leave it; the
// answer counts only while the recording it asked about goes on.
TEST_F(WindowPresenterTest, DisableDuringARecordingAsksWhatToDo) {
    platform.SetClock(22, 10, 0);
    controls.channel = "7";
    Enable();
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    ASSERT_EQ(platform.keys.typed.size(), 3u) << "recording";

    controls.disableAnswer = DisableAnswer::KeepArmed;
    presenter.Click();
    ASSERT_EQ(controls.disableQuestions.size(), 1u);
    EXPECT_EQ(controls.disableQuestions[0].rfind("The TV application is recording (start 22:15:00, stop 23:40:00). "
                                                 "Stop the recording now?", 0), 0u)
        << controls.disableQuestions[0];
    EXPECT_TRUE(presenter.Armed()) << "closed unanswered: still armed";

    controls.disableAnswer = DisableAnswer::StopRecording;
    platform.obstacles.inFront = true;  // the user just clicked in Kalvero
    presenter.Click();
    EXPECT_EQ(controls.title, "Stop waits: Kalvero in front");
    platform.obstacles.inFront = false;
    platform.SetClock(22, 16, 0);
    presenter.Tick();
    EXPECT_EQ(platform.keys.typed, (std::vector<std::string>{"7", "{R}", "|", "{S}", "|"}));
    EXPECT_FALSE(presenter.Armed());
    EXPECT_EQ(controls.caption, "Enable");

    // Left recording: forgotten, the next Enable arms the times as typed.
    Enable();
    presenter.Tick();  // the start passed a minute ago: typed at once
    controls.disableAnswer = DisableAnswer::LeaveRecording;
    presenter.Click();
    EXPECT_FALSE(presenter.Armed());
    EXPECT_NE(controls.tips["Command1"].find("left recording"), std::string::npos) << controls.tips["Command1"];
    const std::size_t typed = platform.keys.typed.size();
    Enable();
    presenter.Tick();
    EXPECT_EQ(platform.keys.typed.size(), typed + 3) << "the start typed again, not just a countdown to the stop";
}

// A stop that fires while the Disable question is open ends the recording:
// the answer given afterwards counts for nothing, and the window is told
// the state changed.
TEST_F(WindowPresenterTest, ADisableAnswerAfterTheStopCountsForNothing) {
    platform.SetClock(22, 10, 0);
    Enable();
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    const int changes = controls.stateChanges;
    controls.disableAnswer = DisableAnswer::LeaveRecording;
    controls.whileAsked = [&] {
        platform.SetClock(23, 40, 0);
        presenter.Tick();
    };
    presenter.Click();
    EXPECT_FALSE(presenter.Armed());
    EXPECT_GT(controls.stateChanges, changes);
    EXPECT_EQ(controls.tips["Command1"], "") << "nothing was left recording";
}

// While armed the button says what it armed and how long that records.
TEST_F(WindowPresenterTest, TheButtonSaysHowLongTheArmedRecordingIs) {
    platform.dated["day 46370 22:00"] = 46370 + FromSeconds(22 * 3600);
    platform.dated["day 46370 23:30"] = 46370 + FromSeconds(23 * 3600 + 30 * 60);
    platform.dated["day 46369 23:30"] = 46369 + FromSeconds(23 * 3600 + 30 * 60);
    struct Case {
        const char* start;
        const char* stop;
        const char* says;  // after the times
    };
    for (const Case& c : {Case{"22:00", "21:00", "; records 23 h 00 min, over midnight"},
                          Case{"22:00", "22:45:30", "; records 45 min 30 s"},
                          Case{"22:00", "22:00", "; start and stop are the same: S is typed right after R"},
                          Case{"day 46370 22:00", "day 46370 23:30", "; records 1 h 30 min"},
                          Case{"day 46370 22:00", "day 46369 23:30", "; the stop comes before the start: S will not be typed"}}) {
        SCOPED_TRACE(c.start + std::string(" to ") + c.stop);
        platform.SetClock(12, 0);
        controls.start = c.start;
        controls.stop = c.stop;
        presenter.Click();
        ASSERT_EQ(controls.caption, "Disable");
        EXPECT_EQ(presenter.ArmedSummary(), "Armed: " + presenter.ArmedTimes() + c.says);
        EXPECT_TRUE(controls.tips["Command1"].starts_with(presenter.ArmedSummary() + "\n"));
        presenter.Click();
        EXPECT_EQ(presenter.ArmedSummary(), "");
    }
}

// The command line fills the boxes and presses Enable as a user would: the
// same reading and refusals.
TEST_F(WindowPresenterTest, TheCommandLineArmsAsTheUserWould) {
    platform.SetClock(12, 0);
    CommandLine line;
    line.start = "22:15";
    line.channel = "7";
    line.stop = "23:00";
    EXPECT_EQ(presenter.FollowCommandLine(line), "");
    EXPECT_EQ(controls.caption, "Enable") << "filled, not pressed";
    EXPECT_EQ(controls.channel, "7");
    line.enable = true;
    EXPECT_EQ(presenter.FollowCommandLine(line), "");
    EXPECT_EQ(controls.caption, "Disable");
    EXPECT_EQ(controls.start, "22:15:00");
    presenter.Click();

    line.stop = "25:00";
    const std::string refused = "Not armed: “25:00” is not a time of day. Type 22:15, 22:15:30 or day 46369 22:15:00.";
    EXPECT_EQ(presenter.FollowCommandLine(line), refused);
    EXPECT_EQ(controls.notes.back(), "Kalvero: " + refused) << "said where nobody may see the window";
    line.stop = "23:00";
    line.channel = "C++";
    EXPECT_EQ(presenter.FollowCommandLine(line).rfind("Not armed: the channel text cannot be typed: position 3: ", 0),
              0u);
    EXPECT_EQ(controls.caption, "Enable");
    // Read, but the platform could not get ready: that is the reason given.
    line.channel = "7";
    platform.keys.prepareThrows = true;
    EXPECT_EQ(presenter.FollowCommandLine(line), "Not armed: a fault (the keymap could not be made)");
}

// Closing asks only while armed; once the start was typed the question
// says the TV application records on.
TEST_F(WindowPresenterTest, ClosingWhileArmedAsksWhatItLeaves) {
    EXPECT_EQ(presenter.CloseQuestion(), "") << "nothing armed: closes unasked";
    platform.SetClock(22, 10, 0);
    Enable();
    EXPECT_EQ(presenter.CloseQuestion(),
              "A recording is armed (start 22:15:00, stop 23:40:00). Closed now, Kalvero types nothing: the "
              "recording will not start.\n\nClose Kalvero?");
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    EXPECT_EQ(presenter.CloseQuestion(),
              "The TV application is recording (start 22:15:00, stop 23:40:00). Closed now, Kalvero will not type S "
              "at the stop, and the TV application keeps recording.\n\nClose Kalvero?");
    controls.disableAnswer = DisableAnswer::LeaveRecording;
    presenter.Click();  // Disable, left recording: Kalvero will type nothing more either way
    EXPECT_EQ(presenter.CloseQuestion(), "");
}

// The button's tooltip tells about sleep; only a refusal is also a note.
TEST_F(WindowPresenterTest, SleepNoteIsTheButtonsTooltip) {
    Enable();
    EXPECT_EQ(controls.tips["Command1"],
              "Armed: start 22:15:00, stop 23:40:00; records 1 h 25 min\nKeeps the computer awake until the stop");
    EXPECT_TRUE(controls.notes.empty());

    presenter.KeepAwakeRefused({{AwakeProblem::What::Declined}});
    EXPECT_EQ(controls.tips["Command1"],
              "Armed: start 22:15:00, stop 23:40:00; records 1 h 25 min\nSleep is not prevented: the desktop declined");
    EXPECT_EQ(controls.notes, (std::vector<std::string>{"Kalvero: Sleep is not prevented: the desktop declined"}));

    presenter.Click();
    EXPECT_EQ(controls.caption, "Enable");
    EXPECT_EQ(controls.tips["Command1"], "");
}

// The layout stays where the times fit ("22:15:00", 900 twips with the
// margins, in boxes of 1092); a date written into a box widens the times'
// column by what it lacks, once, and it stays so.
TEST_F(WindowPresenterTest, ATimeBoxWidensOnlyForWhatDoesNotFit) {
    EXPECT_TRUE(controls.widenings.empty()) << "nothing widened at Load";
    platform.SetClock(22, 0);
    platform.dated["24.12.2026 22:15"] = 46380 + FromSeconds(22 * 3600 + 15 * 60);
    controls.start = "24.12.2026 22:15";
    controls.stop = "23:40";
    presenter.Click();
    ASSERT_EQ(controls.start, "day 46380 22:15:00");
    const int lack = 100 * static_cast<int>(controls.start.size()) + 100 - Start.width;
    EXPECT_EQ(controls.widenings, (std::vector<Widening>{{lack, 0}}));

    presenter.Click();  // Disable
    controls.start = "22:15";
    presenter.Click();
    EXPECT_EQ(controls.widenings.size(), 1u) << "the column does not narrow again";

    // As a longer date is typed, before Enable.
    controls.start = "24.12.2026 22:15 and more";
    presenter.TimeEdited(Start);
    EXPECT_EQ(controls.widenings.size(), 2u);
}

// The channel box, in the times' column, shows its whole text too: the
// column widens as the text outgrows it (10 bytes fit in 1092 twips with
// the margins), never narrows, and stops at three boxes' width, past which
// the text scrolls.
TEST_F(WindowPresenterTest, TheChannelBoxWidensForItsText) {
    EditChannel("7{ENTER}");
    EXPECT_TRUE(controls.widenings.empty());
    EditChannel("7{ENTER}{F5}^{F5}");
    const int lack = 100 * 17 + 100 - Channel.width;
    EXPECT_EQ(controls.widenings, (std::vector<Widening>{{lack, 0}}));
    EditChannel("7");
    EXPECT_EQ(controls.widenings.size(), 1u);
    EditChannel(std::string(300, 'x'));
    EXPECT_EQ(controls.widenings.back().times, ChannelWideningLimitTwips) << "never wider than three boxes";
}

// Where the locale's time text is wider than the boxes, the times' column
// and the clock's widen from the start.
TEST(WindowPresenterFit, ALongTimeTextWidensFromTheStart) {
    FakeControls controls;
    FakePlatform platform;
    platform.separator = " h ";  // "22 h 58 h 58": 12 bytes, 1300 twips with the margins
    WindowPresenter presenter(controls, platform);
    presenter.Load();
    const int lack = 1300 - Start.width;
    EXPECT_EQ(controls.widenings, (std::vector<Widening>{{lack, lack}}));
}

// A tick writes the clock, then runs the schedule.
TEST_F(WindowPresenterTest, TickWritesTheClockThenRunsTheSchedule) {
    platform.SetClock(22, 10, 0);
    Enable();
    platform.SetClock(22, 10, 1);
    presenter.Tick();
    EXPECT_EQ(controls.clock, "22:10:01");
    EXPECT_EQ(controls.title, "Start in 00:04:59");
}

// A fault in a tick is said and raised as a missed trigger would be, once
// while it lasts, and the program ticks on.
TEST_F(WindowPresenterTest, AFaultInATickIsSaidAndTheTicksGoOn) {
    platform.SetClock(22, 10, 0);
    Enable();
    platform.keys.runThrows = true;
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    platform.SetClock(22, 15, 1);
    presenter.Tick();
    ASSERT_EQ(controls.raised.size(), 1u);
    EXPECT_EQ(controls.raised[0],
              "A fault kept a tick from finishing (the run threw): a trigger due then may not have been typed; "
              "Kalvero goes on\nRecording: start 22:15:00, stop 23:40:00");
    EXPECT_NE(controls.notes.back().find("A fault kept a tick"), std::string::npos);
    platform.keys.runThrows = false;
    platform.SetClock(22, 15, 2);
    presenter.Tick();
    EXPECT_EQ(controls.clock, "22:15:02");
}

// A signal heard in the tick, before it types (it came while the tick
// waited for its second), ends the program with nothing typed; the
// farewell says what the recording is left as.
TEST(WindowPresenterEnding, ASignalBeforeTheKeysEndsWithNothingTyped) {
    FakeControls controls;
    FakePlatform platform;
    FakeTickClock clock{platform};
    std::function<void()> signalArrives;
    WindowPresenter presenter{controls, platform, [&] { if (signalArrives) signalArrives(); }, clock};
    presenter.Load();
    platform.SetClock(22, 10, 0);
    controls.start = "22:15";
    controls.stop = "23:40";
    controls.channel = "7";
    presenter.Click();
    signalArrives = [&] { presenter.TellEnding("ended by SIGTERM"); };
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    EXPECT_TRUE(platform.keys.typed.empty());
    EXPECT_EQ(controls.notes.back(),
              "Kalvero: ended by SIGTERM with a recording armed (start 22:15:00, stop 23:40:00): nothing more will "
              "be typed.");
}

TEST(ReportWords, AFarewellWhileRecordingSaysTheApplicationRecordsOn) {
    EXPECT_EQ(EndingWords("ended by SIGTERM", "start 22:15:00, stop 23:40:00", true),
              "ended by SIGTERM with a recording armed (start 22:15:00, stop 23:40:00): S will not be typed at the "
              "stop, and the TV application keeps recording.");
}

// The desktop is handed what re-creates the armed recording after a
// restart: at Enable, anew when the channel changes to one the start could
// type, when the start was typed, and nothing once disarmed, by hand or by
// the stop. What the boxes hold but Enable never took is not handed on.
TEST_F(WindowPresenterTest, TheArmedRecordingIsKeptForARestart) {
    const auto handed = [&]() -> std::optional<Resumption> {
        const std::vector<std::string>& arguments = controls.restarts.back();
        if (arguments.empty()) return std::nullopt;
        EXPECT_EQ(arguments.size(), 2u);
        EXPECT_EQ(arguments[0], "--resume");
        EXPECT_EQ(arguments[1].find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos)
            << "letters and digits alone, which no session manager changes: " << arguments[1];
        return ReadResumeToken(arguments[1]);
    };
    const TimeValue start = FromSeconds(22 * 3600 + 15 * 60), stop = FromSeconds(23 * 3600 + 40 * 60);
    platform.SetClock(22, 10, 0);
    controls.channel = "7{ENTER}";
    Enable();
    ASSERT_EQ(controls.restarts.size(), 1u);
    EXPECT_EQ(handed(), (Resumption{start, stop, "7{ENTER}", {}, {}}));
    EditChannel("8");
    EXPECT_EQ(handed(), (Resumption{start, stop, "8", {}, {}}));
    EditChannel("C++");
    EXPECT_EQ(handed(), (Resumption{start, stop, "8", {}, {}})) << "a channel the start could not type";
    EditChannel("9");
    controls.start = "abc";
    controls.stop = "22:00";
    presenter.TimeEdited(Start);
    EXPECT_EQ(handed(), (Resumption{start, stop, "9", {}, {}})) << "edits Enable never took";
    const std::vector<std::string> ending = presenter.RestartArguments(true);
    ASSERT_EQ(ending.size(), 2u);
    EXPECT_EQ(ReadResumeToken(ending[1])->since, platform.CurrentMoment().seconds)
        << "as the session ends, with the time Kalvero runs until";
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    EXPECT_EQ(handed(), (Resumption{start, stop, "9", platform.CurrentMoment().seconds, {}})) << "recording";
    platform.SetClock(23, 40, 0);
    presenter.Tick();
    EXPECT_EQ(handed(), std::nullopt) << "the stop disarms";
    controls.start = "22:15";
    controls.stop = "23:40";
    presenter.Click();
    EXPECT_NE(handed(), std::nullopt);
    presenter.Click();  // Disable
    EXPECT_EQ(handed(), std::nullopt);
}

// What a session manager may do to a command line (quote it, split it at
// commas, take % for its own, cut what is beyond ASCII) cannot touch the
// word: whatever the channel and the times, it reads back whole.
TEST(RestartCommand, TheWordReadsBackWhateverItHolds) {
    const TimeValue dated = FromSeconds(46368LL * SecondsPerDay + 22 * 3600);
    for (const Resumption& resumption : {
             Resumption{FromSeconds(0), FromSeconds(SecondsPerDay - 1), "", {}, {}},
             Resumption{dated, dated + FromSeconds(60), "^1%2 \"3\",4{ENTER}", 1797000000, 1797000100},
             Resumption{FromSeconds(41400), FromSeconds(43140), "ü€😀 '7'", {}, 1797000100},
         }) {
        const std::string token = ResumeToken(resumption);
        EXPECT_EQ(token.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos) << token;
        EXPECT_EQ(ReadResumeToken(token), resumption) << token;
    }
    for (const std::string wrong : {"", "k1", "k1s10", "k2s10e20", "k1s10e20c7", "k1s10e20cZZ", "k1s10x5e20",
                                     "--start", "k1s1234567890123456e20"})
        EXPECT_EQ(ReadResumeToken(wrong), std::nullopt) << wrong;
}

// Restored by the desktop: the recording comes back as it was, in this
// locale's words. One whose start was typed before types only S, at its
// stop, or at once and late where the stop passed while it was gone; one
// not yet started says what it missed meanwhile.
TEST_F(WindowPresenterTest, ARestoredRecordingComesBackAsItWas) {
    const TimeValue start = FromSeconds(22 * 3600 + 15 * 60), stop = FromSeconds(23 * 3600 + 40 * 60);
    const auto restore = [&](const Resumption& resumption) {
        CommandLine line;
        line.resume = ResumeToken(resumption);
        EXPECT_EQ(presenter.FollowCommandLine(line), "");
    };
    platform.SetClock(23, 0, 0);
    const Moment typed = Later(platform.CurrentMoment(), -45 * 60);  // 22:15
    restore({start, stop, "7", typed.seconds, Later(platform.CurrentMoment(), -600).seconds});
    ASSERT_TRUE(presenter.Armed());
    EXPECT_EQ(controls.start, "22:15:00");
    EXPECT_EQ(controls.channel, "7");
    EXPECT_EQ(controls.notes.back(), "Kalvero: Restarted by the desktop during the recording: its start was typed "
                                     "at 22:15:00, so only S is typed, at the stop.");
    platform.SetClock(23, 0, 1);
    presenter.Tick();
    EXPECT_TRUE(platform.keys.typed.empty()) << "the start is never typed again";
    platform.SetClock(23, 40, 0);
    presenter.Tick();
    EXPECT_EQ(platform.keys.typed, (std::vector<std::string>{"{S}", "|"}));
    EXPECT_FALSE(presenter.Armed());

    // Back after the stop passed: S at once, said to be late.
    platform.keys.typed.clear();
    platform.SetClock(23, 0, 0);  // the next day
    restore({start, FromSeconds(22 * 3600 + 40 * 60), "7", Later(platform.CurrentMoment(), -45 * 60).seconds, {}});
    ASSERT_TRUE(presenter.Armed());
    controls.start = controls.stop = "";
    platform.SetClock(23, 0, 0);
    presenter.Tick();
    EXPECT_EQ(platform.keys.typed, (std::vector<std::string>{"{S}", "|"})) << "the stop passed while it was gone";
    EXPECT_NE(controls.notes.back().find("late"), std::string::npos) << controls.notes.back();

    // A dated recording that passed while Kalvero was gone cannot be armed
    // again: said in the window and raised, where the user will see it.
    ASSERT_FALSE(presenter.Armed()) << "the late stop disarmed it";
    const TimeValue yesterday = FromSeconds((46000LL) * SecondsPerDay + 22 * 3600);
    restore({yesterday, yesterday + FromSeconds(3600), "7", {}, {}});
    EXPECT_FALSE(presenter.Armed());
    ASSERT_FALSE(controls.raised.empty());
    EXPECT_EQ(controls.raised.back().rfind("Restarted by the desktop, Kalvero could not arm the recording again: ", 0),
              0u)
        << controls.raised.back();
}
// What is raised for a user away names its recording, as the button's
// tooltip does, with the channel; after the stop too.
TEST_F(WindowPresenterTest, WhatIsRaisedNamesItsRecording) {
    platform.SetClock(22, 10, 0);
    controls.channel = "7{ENTER}";
    Enable();
    platform.obstacles.locked = true;
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    ASSERT_EQ(controls.raised.size(), 1u);
    EXPECT_EQ(controls.raised[0],
              "The screen was locked at 22:15:00: the start waits for it to be unlocked\n"
              "Recording: start 22:15:00, stop 23:40:00, channel 7{ENTER}");
    EXPECT_EQ(controls.notes.back(), "Kalvero: The screen was locked at 22:15:00: the start waits for it to be "
                                     "unlocked") << "the window's own words stay short";
    platform.obstacles.locked = false;
    platform.SetClock(22, 15, 1);
    presenter.Tick();
    platform.SetClock(23, 40, 0);
    platform.obstacles.locked = true;
    presenter.Tick();
    platform.obstacles.locked = false;
    platform.SetClock(23, 41, 0);
    presenter.Tick();
    ASSERT_FALSE(presenter.Armed());
    EXPECT_EQ(controls.raised.back(), "The screen was unlocked at 23:41:00: the stop was typed then\n"
                                      "Recording: start 22:15:00, stop 23:40:00, channel 7{ENTER}");
    // A wait stays until settled; what settles it is good news, which goes
    // by itself.
    using Notice = WindowControls::Notice;
    EXPECT_EQ(controls.notices, (std::vector<Notice>{Notice::Waiting, Notice::Settled, Notice::Waiting,
                                                     Notice::Settled}));
}

// The title is set only when it changes.
TEST_F(WindowPresenterTest, TheTitleIsSetOnlyWhenItChanges) {
    platform.SetClock(22, 10, 0);
    Enable();
    presenter.Tick();
    presenter.Tick();
    EXPECT_EQ(controls.titlesSet, 1);
    platform.SetClock(22, 10, 1);
    presenter.Tick();
    EXPECT_EQ(controls.titlesSet, 2);
}

// Minimized or hidden and disarmed, the timer stops; armed, it runs on.
// Shown again, the window ticks at once, so the clock box is right at once.
TEST_F(WindowPresenterTest, TheTimerStopsOnlyWhileHiddenAndDisarmed) {
    EXPECT_TRUE(presenter.TimerRuns());
    EXPECT_GT(controls.timer, 0) << "aimed at Load";
    presenter.ShownChanged(false);
    EXPECT_FALSE(presenter.TimerRuns());
    EXPECT_EQ(controls.timer, -1);
    platform.SetClock(22, 10, 0);
    Enable();
    EXPECT_TRUE(presenter.TimerRuns()) << "the title counts down in the taskbar";
    EXPECT_EQ(controls.clock, "22:10:00") << "a stopped timer ticks at once when it must run again";
    EXPECT_GT(controls.timer, 0);
    presenter.Click();
    EXPECT_FALSE(presenter.TimerRuns());
    EXPECT_EQ(controls.timer, -1);
    platform.SetClock(22, 11, 0);
    presenter.ShownChanged(true);
    EXPECT_TRUE(presenter.TimerRuns());
    EXPECT_EQ(controls.clock, "22:11:00");
    EXPECT_GT(controls.timer, 0);
}

// A trigger waiting for Kalvero to leave the front types as soon as the
// window says it may have, not at the next tick; without one, nothing ticks.
TEST_F(WindowPresenterTest, AWaitingTriggerTicksWhenTold) {
    platform.SetClock(22, 15, 30);
    platform.obstacles.inFront = true;
    controls.channel = "7";
    Enable();  // the start, 22:15, passed half a minute ago
    presenter.Tick();
    EXPECT_TRUE(presenter.TriggerWaits());
    EXPECT_TRUE(platform.keys.typed.empty());
    const int starts = controls.timerStarts;
    platform.obstacles.inFront = false;
    presenter.TickIfWaiting();
    EXPECT_FALSE(presenter.TriggerWaits());
    EXPECT_EQ(platform.keys.typed, (std::vector<std::string>{"7", "{R}", "|"}));
    EXPECT_EQ(controls.timerStarts, starts + 1) << "aimed again after the tick";
    presenter.TickIfWaiting();
    EXPECT_EQ(controls.timerStarts, starts + 1);
}

// The next tick comes just after the next second; at the half second while
// the clock box is empty or the title does not count down yet; the lead
// before a trigger's second; soon while a trigger waits.
TEST_F(WindowPresenterTest, TheNextTickIsAimedByWhatItMustDo) {
    EXPECT_EQ(presenter.MillisecondsToNextTick(0), 501) << "the clock box is empty before the first tick";
    platform.SetClock(22, 14, 58);
    presenter.Tick();
    EXPECT_EQ(presenter.MillisecondsToNextTick(0), 1001);
    Enable();
    EXPECT_EQ(presenter.MillisecondsToNextTick(0), 501) << "the countdown titles the window within half a second";
    platform.SetClock(22, 14, 59);
    presenter.Tick();
    EXPECT_EQ(presenter.MillisecondsToNextTick(0), 1000 - TickLeadMilliseconds) << "the start is due at 22:15:00";
    platform.obstacles.locked = true;
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    EXPECT_EQ(presenter.MillisecondsToNextTick(0), WaitingProbeMilliseconds) << "a waiting start looks again soon";
    platform.obstacles.locked = false;
    platform.SetClock(22, 15, 0);
    presenter.Tick();
    EXPECT_EQ(presenter.MillisecondsToNextTick(0), 1001) << "typed: back to the seconds";
}

// The timer fires by the clock the schedule reads. Fired within the lead of
// a trigger's second, the tick asks ahead what could keep the keys back,
// waits for the second and types; fired earlier it neither asks nor waits,
// and is aimed at the lead.
TEST(WindowPresenterTick, OnlyATickWithinTheLeadWaitsForTheTriggersSecond) {
    struct Case {
        int millisecond;  // into 22:14:59, the second before the start
        bool waits;
        int aimed;  // the next timer, in milliseconds
    };
    for (const Case& c : {Case{500, false, 1000 - TickLeadMilliseconds - 500},
                          Case{1000 - TickLeadMilliseconds - 10, false, 10},
                          Case{1000 - TickLeadMilliseconds, true, 1000 + TickLateMilliseconds},
                          Case{999, true, 1000 + TickLateMilliseconds}}) {
        SCOPED_TRACE(c.millisecond);
        FakeControls controls;
        FakePlatform platform;
        FakeTickClock clock{platform};
        WindowPresenter presenter{controls, platform, {}, clock};
        presenter.Load();
        platform.SetClock(22, 14, 58);
        controls.start = "22:15";
        controls.stop = "23:40";
        presenter.Click();
        platform.SetClock(22, 14, 59);
        presenter.Tick();  // the title counts down: only the whole seconds tick
        const int asked = platform.obstacles.asked;
        clock.millisecond = c.millisecond;
        presenter.TimerFired();
        EXPECT_EQ(clock.secondsWaited, c.waits ? std::vector<int>{22 * 3600 + 15 * 60} : std::vector<int>{});
        EXPECT_EQ(!platform.keys.typed.empty(), c.waits);
        EXPECT_EQ(platform.obstacles.asked, asked + (c.waits ? 1 : 0)) << "asked once, ahead, for the second's keys";
        EXPECT_EQ(controls.timer, c.aimed);
    }
}

// What the window says of a trigger something kept back, in every case:
// a wait and keys typed late name their own time, so the channel box's
// note puts none before them; a miss is noted with the time it was found.
TEST_F(WindowPresenterTest, AHeldTriggerIsSaidInTheWindowsWords) {
    using Fate = HeldTrigger::Fate;
    struct Case {
        HeldTrigger held;
        const char* message;
        const char* title;  // while it waits
    };
    for (const Case& c : {
             Case{{true, Obstacle::LockedScreen, Fate::Waits, "22:15:00"},
                  "The screen was locked at 22:15:00: the start waits for it to be unlocked",
                  "Start waits: screen locked"},
             Case{{true, Obstacle::LockedScreen, Fate::TypedLate, "22:20:00"},
                  "The screen was unlocked at 22:20:00: the start was typed then", nullptr},
             Case{{false, Obstacle::LockedScreen, Fate::Missed, ""},
                  "The screen stayed locked past the stop's window: the stop was missed", nullptr},
             Case{{true, Obstacle::KeyboardHeld, Fate::Waits, "22:15:00"},
                  "Another program held the keyboard at 22:15:00 (a screen locker, a menu or a window switcher): the "
                  "start waits for it to let go",
                  "Start waits: keyboard held"},
             Case{{false, Obstacle::KeyboardHeld, Fate::TypedLate, "23:41:00"},
                  "The keyboard was free again at 23:41:00: the stop was typed then", nullptr},
             Case{{true, Obstacle::NoWindowHasKeyboard, Fate::Waits, "22:15:00"},
                  "No window had the keyboard at 22:15:00 (a screen locker or a menu holds it): the start waits until "
                  "a window has it",
                  "Start waits: no window has the keyboard"},
             Case{{true, Obstacle::NoWindowHasKeyboard, Fate::TypedLate, "22:20:00"},
                  "A window had the keyboard again at 22:20:00: the start was typed then", nullptr},
             Case{{true, Obstacle::NoWindowHasKeyboard, Fate::Missed, ""},
                  "No window had the keyboard past the start's window: the start was missed", nullptr},
             Case{{false, Obstacle::OwnWindow, Fate::Waits, "23:40:00"},
                  "A Kalvero window was in front at 23:40:00: the stop waits until a window that is not Kalvero's is "
                  "active",
                  "Stop waits: Kalvero in front"},
             Case{{true, Obstacle::OwnWindow, Fate::TypedLate, "22:20:00"},
                  "A window that is not Kalvero's was active at 22:20:00: the start was typed then", nullptr},
             Case{{true, Obstacle::OwnWindow, Fate::Missed, ""},
                  "A Kalvero window stayed in front past the start's window: the start was missed", nullptr},
             Case{{true, Obstacle::NotRunning, Fate::Missed, "22:40:00"},
                  "Kalvero could not run until 22:40:00 (the computer slept, Kalvero was stopped, or the clock or "
                  "its time zone was changed): the start's window passed, and it was missed",
                  nullptr},
             Case{{false, Obstacle::NotRunning, Fate::TypedLate, "23:58:00"},
                  "Kalvero could not run until 23:58:00 (the computer slept, Kalvero was stopped, or the clock or "
                  "its time zone was changed): the stop was typed then, late",
                  nullptr},
             Case{{true, Obstacle::NotRunning, Fate::Missed, "21:00:12", true},
                  "Kalvero could not run until 21:00:12 (the computer slept, Kalvero was stopped, or the clock or "
                  "its time zone was changed): the whole recording passed meanwhile, so nothing was typed",
                  nullptr},
             // Restarted with the session: nothing else is guessed at.
             Case{{true, Obstacle::NotRunning, Fate::Missed, "21:00:12", true, true},
                  "Kalvero was not running until 21:00:12: the whole recording passed meanwhile, so nothing was "
                  "typed",
                  nullptr},
             Case{{false, Obstacle::NotRunning, Fate::TypedLate, "23:58:00", false, true},
                  "Kalvero was not running until 23:58:00: the stop was typed then, late", nullptr},
             Case{{true, Obstacle::NotRunning, Fate::Missed, "22:40:00", false, true},
                  "Kalvero was not running until 22:40:00: the start's window passed, and it was missed", nullptr},
         }) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(HeldTriggerMessage(c.held), c.message);
        if (c.title) {
            EXPECT_EQ(WaitingTitle(c.held), c.title);
        }
    }
    platform.SetClock(22, 30, 0);
    presenter.ReportHeldTrigger({true, Obstacle::LockedScreen, Fate::Waits, "22:15:00"});
    presenter.ReportHeldTrigger({true, Obstacle::LockedScreen, Fate::Missed, ""});
    EXPECT_TRUE(controls.tips["Channel"].starts_with(
        "The screen was locked at 22:15:00: the start waits for it to be unlocked\n"
        "At 22:30:00: The screen stayed locked past the start's window: the start was missed\n"))
        << controls.tips["Channel"];
    EXPECT_EQ(controls.raised.size(), 2u) << "both raised for a user away";
    EXPECT_EQ(controls.notices.back(), WindowControls::Notice::Failed) << "a miss is kept until seen";
    // A miss while Kalvero could not run names the time it ran again.
    presenter.ReportHeldTrigger({true, Obstacle::NotRunning, Fate::Missed, "22:40:00"});
    EXPECT_NE(controls.tips["Channel"].find("\nKalvero could not run until 22:40:00"), std::string::npos)
        << controls.tips["Channel"];
    EXPECT_EQ(controls.raised.size(), 3u);
}

// What is raised for a user away, by what happened: what a trigger's keys
// met is; what Enable met, with the user at the screen, is not. Every
// report is written as a note and kept in the channel box's tooltip.
TEST_F(WindowPresenterTest, OnlyWhatATriggerMetIsRaised) {
    using Kind = KeysReport::Kind;
    for (const auto& [kind, raised] : std::vector<std::pair<Kind, bool>>{
             {Kind::ChannelUntypable, false},
             {Kind::NotArmed, false},
             {Kind::MayNotBeTyped, false},
             {Kind::WillNotBeTyped, false},
             {Kind::ChannelNotTyped, true},
             {Kind::RecordKeyNotTyped, true},
             {Kind::StopKeyNotTyped, true},
             {Kind::RunNotTyped, true},
             {Kind::Misdirected, true},
         }) {
        SCOPED_TRACE(static_cast<int>(kind));
        controls.raised.clear();
        controls.notes.clear();
        presenter.ReportKeys({kind, {{.what = KeyProblem::What::Fault, .text = "why"}}});
        EXPECT_EQ(controls.raised.size(), raised ? 1u : 0u);
        EXPECT_EQ(controls.notes.size(), 1u);
        EXPECT_NE(controls.tips["Channel"].find("why"), std::string::npos);
    }
}

// Why a time box was refused, in the window's words, with the examples
// joined as a sentence joins them.
TEST(ReportWords, ATimeRefusalSaysWhyWithExamples) {
    using Kind = TimeRefusal::Kind;
    const std::vector<std::string> three{"22:15", "22:15:30", "13.12.2026 22:15"};
    const std::string examples = "22:15, 22:15:30 or 13.12.2026 22:15";
    struct Case {
        TimeRefusal refusal;
        std::string says;
    };
    for (const Case& c : {
             Case{{Kind::None, "22:15", 0, three}, ""},
             Case{{Kind::Empty, " ", 0, three}, "No time was typed. Type " + examples + "."},
             Case{{Kind::Unreadable, "25:00", 0, three}, "“25:00” is not a time of day. Type " + examples + "."},
             Case{{Kind::Unreadable, "8 Uhr", 0, {"22:15", "10:15:30 PM"}},
                  "“8 Uhr” is not a time of day. Type 22:15 or 10:15:30 PM."},
             // An example that ends in a full stop ends the sentence with it.
             Case{{Kind::Empty, "", 0, {"10:15 μ.μ.", "17/12/2026 10:15 μ.μ."}},
                  "No time was typed. Type 10:15 μ.μ. or 17/12/2026 10:15 μ.μ."},
             Case{{Kind::Passed, "15/12/2025 10:15 μ.μ.", 0, {"10:15 μ.μ."}},
                  "“15/12/2025 10:15 μ.μ.” has passed: a dated time arms only until 14 minutes 24 seconds after it. "
                  "Type a time of day, or a date from today on, as in 10:15 μ.μ."},
             Case{{Kind::Passed, "15.12.2025 22:15", 0, three},
                  "“15.12.2025 22:15” has passed: a dated time arms only until 14 minutes 24 seconds after it. Type a "
                  "time of day, or a date from today on, as in " + examples + "."},
             Case{{Kind::TooFarAhead, "12.12.2569 22:15", 543 * 365, three},
                  "“12.12.2569 22:15” lies 543 years ahead: a dated time must fall within a year, its year written as "
                  "in " + examples + "."},
             Case{{Kind::TooFarAhead, "1.2.2028 22:15", 415, three},
                  "“1.2.2028 22:15” lies 415 days ahead: a dated time must fall within a year, its year written as in " +
                      examples + "."},
         }) {
        SCOPED_TRACE(c.refusal.text);
        EXPECT_EQ(TimeRefusalMessage(c.refusal), c.says);
    }
}

}  // namespace
}  // namespace kalvero::testing
