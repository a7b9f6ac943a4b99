// The real Kalvero.exe, driven through window messages as a user's clicks
// and typing would drive it, with a receiver window of this test in front to
// catch the keys it types.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "app/channel_problems.h"
#include "app/evening_words.h"
#include "app/report_words.h"
#include "app/restart_command.h"
#include "app/help_text.h"
#include "app/win32/control_ids.h"
#include "harness/win32/kalvero_process.h"
#include "app/window_layout.h"
#include "app/words.h"
#include "platform/windows/ui_languages.h"
#include "platform/windows/wide_text.h"

namespace kalvero::win32 {
namespace {

// What Kalvero says, in the language it speaks here: the test chooses as
// Kalvero does, from the user's display languages (under Wine, LANG's).
// Where a message is only begun, the words before its first placeholder
// still to fill.
std::wstring Said(std::string_view english, std::initializer_list<Placeholder> values = {}) {
    const std::string said = Tr(english, values);
    return Widen(said.substr(0, said.find('{')));
}

std::wstring KalveroPath;

// What the receiver window got: characters, and {F5} for that key.
std::wstring received;

LRESULT CALLBACK ReceiverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) received += static_cast<wchar_t>(wParam);
    if (message == WM_KEYDOWN && wParam == VK_F5) received += L"{F5}";
    return DefWindowProcW(window, message, wParam, lParam);
}

void Pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// Pumps until `done` holds, for at most `seconds`; whether it came to hold.
template <typename Condition>
bool PumpUntil(Condition done, int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        Pump(20);
    }
    return true;
}

std::wstring TimeAhead(int seconds, SYSTEMTIME* at = nullptr) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME file;
    SystemTimeToFileTime(&now, &file);
    ULARGE_INTEGER ticks{{file.dwLowDateTime, file.dwHighDateTime}};
    ticks.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    file = {ticks.LowPart, ticks.HighPart};
    SYSTEMTIME later;
    FileTimeToSystemTime(&file, &later);
    if (at) *at = later;
    wchar_t text[16];
    swprintf(text, 16, L"%02d:%02d:%02d", later.wHour, later.wMinute, later.wSecond);
    return text;
}

// The time `seconds` after `base`, as the boxes take it.
std::wstring TimeAt(const SYSTEMTIME& base, int seconds) {
    FILETIME file;
    SystemTimeToFileTime(&base, &file);
    ULARGE_INTEGER ticks{{file.dwLowDateTime, file.dwHighDateTime}};
    ticks.QuadPart = static_cast<ULONGLONG>(static_cast<LONGLONG>(ticks.QuadPart) + seconds * 10000000LL);
    file = {ticks.LowPart, ticks.HighPart};
    SYSTEMTIME later;
    FileTimeToSystemTime(&file, &later);
    wchar_t text[16];
    swprintf(text, 16, L"%02d:%02d:%02d", later.wHour, later.wMinute, later.wSecond);
    return text;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        static bool registered = false;
        if (!registered) {
            WNDCLASSW receiverClass{};
            receiverClass.lpfnWndProc = ReceiverProcedure;
            receiverClass.hInstance = GetModuleHandleW(nullptr);
            receiverClass.lpszClassName = L"KeyReceiver";
            RegisterClassW(&receiverClass);
            registered = true;
        }
        receiver_ = CreateWindowExW(0, L"KeyReceiver", L"Key receiver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300,
                                    300, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(receiver_);
        ASSERT_TRUE(kalvero_.Window()) << "Kalvero.exe did not open its window";
    }
    void TearDown() override { DestroyWindow(receiver_); }

    void BringReceiverToFront() {
        SetForegroundWindow(receiver_);
        SetFocus(receiver_);
        Pump(200);
    }

    // Waits for `count` characters, noting each new title of Kalvero's window.
    std::vector<std::wstring> WaitForKeys(std::size_t count, int seconds) {
        std::vector<std::wstring> titles;
        for (int i = 0; i < seconds * 20 && received.size() < count; ++i) {
            const std::wstring title = kalvero_.Title();
            if (titles.empty() || titles.back() != title) titles.push_back(title);
            Pump(50);
        }
        Pump(600);
        titles.push_back(kalvero_.Title());
        return titles;
    }

    Kalvero kalvero_{KalveroPath};
    HWND receiver_ = nullptr;
};

RECT PlaceIn(HWND window, HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The layout as drawn where the locale's times fit (de_DE); where they do
// not (en_US: "10:15:00 PM"), the times' column and the clock's are wider
// by as much, the clock's column moves along, and the window widens.
TEST_F(EndToEnd, WindowHasItsLayoutAndHelpText) {
    EXPECT_EQ(kalvero_.Title(), L"Kalvero");
    EXPECT_FALSE(GetWindowLongW(kalvero_.Window(), GWL_STYLE) & WS_MAXIMIZEBOX);
    const RECT start = PlaceIn(kalvero_.Window(), kalvero_.Control(IdStart));
    const RECT clock = PlaceIn(kalvero_.Window(), kalvero_.Control(IdClock));
    const long times = start.right - start.left - 73;
    const long clockExtra = clock.right - clock.left - 73;
    const char* expected = std::getenv("KALVERO_EXPECTED_22_15");
    if (expected && std::string(expected) == "22:15:00") {
        EXPECT_EQ(times, 0);
        EXPECT_EQ(clockExtra, 0);
    }
    EXPECT_GE(times, 0);
    EXPECT_GE(clockExtra, 0);
    RECT client;
    GetClientRect(kalvero_.Window(), &client);
    EXPECT_NEAR(client.right, 472 + times + clockExtra, 1);
    EXPECT_EQ(client.bottom, 150);
    EXPECT_EQ(start.left, 296);
    EXPECT_EQ(start.top, 24);
    EXPECT_NEAR(clock.left, 392 + times, 1) << "the clock's column moves along";
    const RECT stopp = PlaceIn(kalvero_.Window(), kalvero_.Control(IdStopp));
    EXPECT_EQ(stopp.right - stopp.left, start.right - start.left);
    EXPECT_EQ(kalvero_.Text(IdText1), Widen(HelpText));
    // Read, never changed: what is typed into it is not taken. The clock
    // too is read only.
    EXPECT_TRUE(GetWindowLongW(kalvero_.Control(IdText1), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongW(kalvero_.Control(IdClock), GWL_STYLE) & ES_READONLY);
    for (const wchar_t typed : {L'z', L'z', L'\b'})
        SendMessageTimeoutW(kalvero_.Control(IdText1), WM_CHAR, typed, 0, SMTO_BLOCK, 5000, nullptr);
    EXPECT_EQ(kalvero_.Text(IdText1), Widen(HelpText));
    EXPECT_EQ(kalvero_.Text(IdLabel4), L"channel");
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Enable");
}

HWND FocusIn(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

void PressTab(bool shift) {
    std::vector<INPUT> inputs;
    auto key = [&](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (shift) key(VK_SHIFT, false);
    key(VK_TAB, false);
    key(VK_TAB, true);
    if (shift) key(VK_SHIFT, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Pump(150);
}

TEST_F(EndToEnd, FocusStartsInStartAndTabFollowsTheOrder) {
    SetForegroundWindow(kalvero_.Window());
    Pump(300);
    EXPECT_EQ(FocusIn(kalvero_.Window()), kalvero_.Control(IdStart));
    for (int id : {IdClock, IdCommand1, IdStopp, IdText1, IdChannel, IdStart}) {
        PressTab(false);
        EXPECT_EQ(FocusIn(kalvero_.Window()), kalvero_.Control(id)) << "control " << id;
    }
    PressTab(true);
    EXPECT_EQ(FocusIn(kalvero_.Window()), kalvero_.Control(IdChannel));
}

// A screen reader names a box by the label that was created right before
// it.
TEST_F(EndToEnd, EachBoxComesRightAfterTheLabelThatNamesIt) {
    const std::pair<int, const wchar_t*> names[] = {
        {IdStart, L"start"}, {IdChannel, L"channel"}, {IdStopp, L"stop"}, {IdClock, L"clock"}};
    for (const auto& [box, label] : names) {
        const HWND before = GetWindow(kalvero_.Control(box), GW_HWNDPREV);
        ASSERT_TRUE(before) << "box " << box;
        EXPECT_EQ(kalvero_.Text(before), label) << "box " << box;
    }
}

TEST_F(EndToEnd, RecordingTypesChannelThenRecordThenStop) {
    SYSTEMTIME start;
    kalvero_.Arm(TimeAhead(3, &start), TimeAhead(5), L"7");
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Disable");
    BringReceiverToFront();
    const auto titles = WaitForKeys(3, 10);
    EXPECT_EQ(received, L"7RS");
    bool counted = false, stopping = false;
    for (const auto& title : titles) {
        counted = counted || title.rfind(L"Start in 00:00:0", 0) == 0;
        stopping = stopping || title.rfind(L"Stop in 00:00:0", 0) == 0;
    }
    EXPECT_TRUE(counted);
    EXPECT_TRUE(stopping);
    EXPECT_EQ(titles.back(), L"Ostrami");
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Enable");

    // Enable again right after: the recording that ended is the next
    // day's, not typed again now.
    kalvero_.Click();
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title().rfind(L"Start in 23:59:", 0) == 0; }))
        << Narrow(kalvero_.Title());
    BringReceiverToFront();
    Pump(1500);
    EXPECT_EQ(received, L"7RS");
}

// A Kalvero started without a console shows its help (or a mistake) in a
// message box with no owner: in front at a start or a stop, it is a
// Kalvero window all the same, and the trigger waits for the TV
// application rather than press its OK.
TEST_F(EndToEnd, AMessageBoxOfAnotherKalveroHoldsTheTriggers) {
    kalvero_.Arm(TimeAhead(4), TimeAhead(7), L"7{ENTER}");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + KalveroPath + L"\" --help";
    PROCESS_INFORMATION helped{};
    ASSERT_TRUE(CreateProcessW(KalveroPath.c_str(), command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                               nullptr, &startup, &helped));
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        box = FindWindowW(L"#32770", nullptr);
        DWORD pid = 0;
        if (box) GetWindowThreadProcessId(box, &pid);
        return box && pid == helped.dwProcessId && IsWindowVisible(box);
    }));
    ASSERT_EQ(GetWindow(box, GW_OWNER), nullptr) << "a box that no window owns";
    const auto waits = [&](bool start) {
        return Widen(WaitingTitle(HeldTrigger{start, Obstacle::OwnWindow, HeldTrigger::Fate::Waits, {}, false}));
    };
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "at the start" : "at the stop");
        SetForegroundWindow(box);
        EXPECT_TRUE(PumpUntil([&] { return kalvero_.Title() == waits(start); }, 10)) << Narrow(kalvero_.Title());
        EXPECT_TRUE(IsWindowVisible(box)) << "its OK was not pressed";
        EXPECT_EQ(received, start ? L"" : L"7\rR");
        BringReceiverToFront();
        EXPECT_TRUE(PumpUntil([&] { return received == (start ? L"7\rR" : L"7\rRS"); }, 10)) << Narrow(received);
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForSingleObject(helped.hProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(helped.hProcess);
    CloseHandle(helped.hThread);
}

// Started again by Windows with what it registered, without a console as
// Windows restarts it, Kalvero re-creates the recording whatever its text (quotes, %, commas, text beyond ASCII):
// armed, the boxes in this locale's words. One restarted during its
// recording types only S, at the stop.
TEST_F(EndToEnd, ARestartReCreatesTheRecording) {
    SYSTEMTIME base;
    TimeAhead(3, &base);
    const auto value = [](const std::wstring& hhmmss) {
        const int h = std::stoi(hhmmss.substr(0, 2)), m = std::stoi(hhmmss.substr(3, 2)), s = std::stoi(hhmmss.substr(6, 2));
        return FromSeconds(h * 3600 + m * 60 + s);
    };
    const std::string channel = "\xC3\xBC^1%2 \"3\",4{ENTER}";
    {
        Kalvero restarted(KalveroPath,
                          L"--resume " + Widen(ResumeToken({value(TimeAt(base, 3600)), value(TimeAt(base, 7200)),
                                                            channel, {}, {}})),
                          DETACHED_PROCESS);
        ASSERT_TRUE(restarted.Window());
        EXPECT_TRUE(PumpUntil([&] { return restarted.Title().rfind(L"Start in ", 0) == 0; })) << Narrow(restarted.Title());
        EXPECT_EQ(Narrow(restarted.Text(IdChannel)), channel);
        EXPECT_EQ(restarted.Text(IdStart), TimeAt(base, 3600));
    }
    // During its recording: the start typed a minute ago, the stop soon.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::int64_t unixNow =
        static_cast<std::int64_t>(((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000000ULL) -
        11644473600LL;
    Kalvero restarted(KalveroPath,
                      L"--resume " + Widen(ResumeToken({value(TimeAt(base, -60)), value(TimeAt(base, 0)), "7",
                                                        unixNow - 60, {}})),
                      DETACHED_PROCESS);
    ASSERT_TRUE(restarted.Window());
    EXPECT_TRUE(PumpUntil([&] { return restarted.Title().rfind(L"Stop in ", 0) == 0; })) << Narrow(restarted.Title());
    BringReceiverToFront();
    EXPECT_TRUE(PumpUntil([&] { return restarted.Title() == L"Ostrami"; }, 10)) << Narrow(restarted.Title());
    Pump(300);
    EXPECT_EQ(received, L"S") << "the start is never typed again";
}

// Marks the trace that win32_keep_awake_trace.py reads: it runs this case
// with Wine's relay trace of the power calls on the same standard error.
void Mark(const char* step) {
    std::fprintf(stderr, "MARK %s\n", step);
    std::fflush(stderr);
}

TEST_F(EndToEnd, KeepsTheComputerAwakeWhileArmed) {
    Mark("arm-far");
    kalvero_.Arm(TimeAhead(3600), TimeAhead(7200));
    Mark("edit");
    kalvero_.SetText(IdChannel, L"8 {ENTER}");
    Pump(200);
    Mark("edit-times");
    kalvero_.SetText(IdStart, L"abc");
    Pump(200);
    Mark("disable");
    kalvero_.Click();
    ASSERT_EQ(kalvero_.Text(IdCommand1), L"Enable");
    Mark("arm-near");
    kalvero_.Arm(TimeAhead(3), TimeAhead(5), L"7");
    BringReceiverToFront();
    WaitForKeys(3, 10);
    EXPECT_EQ(received, L"7RS");
    Mark("stopped");
}

// Two instances starting in the same second type one after the other, each
// run whole and in its own case, in the order they were armed: the TV
// application records one thing at a time, so the later ends the earlier's
// recording. No Shift is left held down.
TEST_F(EndToEnd, TwoInstancesInTheSameSecondNeverMix) {
    Kalvero other(KalveroPath);
    ASSERT_TRUE(other.Window());
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        received.clear();
        const std::wstring start = TimeAhead(3);
        kalvero_.Arm(start, start, L"AAAA");
        other.Arm(start, start, L"BBBB");
        BringReceiverToFront();
        WaitForKeys(12, 10);
        EXPECT_EQ(received, L"AAAARSBBBBRS");
        EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000) << "Shift left held";
        EXPECT_FALSE(GetAsyncKeyState(VK_LSHIFT) & 0x8000) << "left Shift left held";
    }
}

// Eleven recordings of two seconds, each starting in the second the one
// before stops, by two instances in turn, each armed again once it
// stopped: ten handovers, each way five times, and every one types the
// stop before the next channel.
TEST_F(EndToEnd, BackToBackRecordingsTypeTheStopBeforeTheNextChannel) {
    Kalvero other(KalveroPath);
    ASSERT_TRUE(other.Window());
    const Kalvero* instances[] = {&kalvero_, &other};
    constexpr int Count = 11, Slot = 2;
    SYSTEMTIME base;
    TimeAhead(4, &base);
    std::wstring expected;
    for (int n = 0; n < Count; ++n) {
        const Kalvero& instance = *instances[n % 2];
        if (n >= 2) {
            ASSERT_TRUE(PumpUntil([&] { return instance.Title() == L"Ostrami"; }, 15)) << n;
        }
        const std::wstring digit = std::to_wstring(n % 10);
        instance.Arm(TimeAt(base, Slot * n), TimeAt(base, Slot * (n + 1)), digit + (n % 2 ? L"{ENTER}" : L""));
        ASSERT_EQ(instance.Text(IdCommand1), L"Disable") << n;
        if (n >= 1) BringReceiverToFront();
        expected += digit + (n % 2 ? L"\r" : L"") + L"RS";
    }
    WaitForKeys(expected.size(), 3 * Slot + 10);
    EXPECT_EQ(received, expected);
}

// A 0–6 s, B 3–9 s, B armed after A: both windows say so at once; at 3 s
// S, then B's channel and R; at A's stop nothing, and A disarms; at B's
// stop its S.
TEST_F(EndToEnd, ALaterStartEndsTheEarlierRecordingAndBothWindowsSaySo) {
    Kalvero other(KalveroPath);
    ASSERT_TRUE(other.Window());
    SYSTEMTIME base;
    TimeAhead(5, &base);
    kalvero_.Arm(TimeAt(base, 0), TimeAt(base, 6), L"1");
    other.Arm(TimeAt(base, 3), TimeAt(base, 9), L"2{ENTER}");
    BringReceiverToFront();
    const auto says = [](const Kalvero& instance, int control, const std::wstring& words) {
        return PumpUntil([&] { return instance.ToolTip(control).find(words) != std::wstring::npos; }, 5);
    };
    const std::wstring endsIt = Widen(Tr(
        "This recording overlaps another window's ({other}). The TV application records one thing at a time: at "
        "{at} this one's start ends the other recording (S first, then this channel and R), and the other window "
        "types nothing at its stop.",
        {{"other", OtherRecordingWords(Narrow(TimeAt(base, 0)), Narrow(TimeAt(base, 6)), "1")},
         {"at", Narrow(TimeAt(base, 3))}}));
    EXPECT_TRUE(says(other, IdChannel, endsIt)) << Narrow(other.ToolTip(IdChannel));
    const std::wstring endsOurs = Said(
        "This recording overlaps another window's ({other}). The TV application records one thing at a time: at "
        "{at} the other one's start ends this recording, and S is not typed at this one's stop.");
    EXPECT_TRUE(says(kalvero_, IdChannel, endsOurs)) << Narrow(kalvero_.ToolTip(IdChannel));
    EXPECT_TRUE(says(other, IdCommand1, Said("Also armed in other windows: {recordings}")))
        << Narrow(other.ToolTip(IdCommand1));
    WaitForKeys(6, 20);
    EXPECT_EQ(received, L"1RS2\rR");
    EXPECT_TRUE(says(kalvero_, IdChannel,
                     Said("At {at} another window's recording ({other}) started, and the TV application records one "
                          "thing at a time: this recording ended then, and S is not typed at its stop.")))
        << Narrow(kalvero_.ToolTip(IdChannel));
    EXPECT_TRUE(PumpUntil([&] { return kalvero_.Title() == L"Ostrami"; }, 10)) << "the earlier disarms at its stop";
    EXPECT_TRUE(PumpUntil([&] { return other.Title() == L"Ostrami"; }, 10));
    Pump(300);
    EXPECT_EQ(received, L"1RS2\rRS");
}

// Eight instances starting in one second, each with the longest channel,
// every key shifted: each run whole, one after another in the order they
// were armed, each ending the one before; the last one's S at the stop.
TEST_F(EndToEnd, EightInstancesInOneSecondTypeWholeRuns) {
    std::vector<std::unique_ptr<Kalvero>> others;
    for (int n = 0; n < 7; ++n) {
        others.push_back(std::make_unique<Kalvero>(KalveroPath));
        ASSERT_TRUE(others.back()->Window()) << n;
    }
    const std::wstring start = TimeAhead(4), stop = TimeAhead(10);
    kalvero_.Arm(start, stop, std::wstring(32, L'A'));
    for (std::size_t n = 0; n < others.size(); ++n)
        others[n]->Arm(start, stop, std::wstring(32, static_cast<wchar_t>(L'B' + n)));
    BringReceiverToFront();
    std::wstring expected = std::wstring(32, L'A') + L"R";
    for (int n = 0; n < 7; ++n) expected += L"S" + std::wstring(32, static_cast<wchar_t>(L'B' + n)) + L"R";
    expected += L"S";
    WaitForKeys(expected.size(), 30);
    EXPECT_EQ(received, expected);
}

// A start that passed a minute ago falls due at Enable, while Kalvero's own
// window is in front: nothing is typed into it, the channel box's tooltip
// says why (the box does not turn red: its text is valid), and the keys go
// once another window is active.
TEST_F(EndToEnd, AStartDueWhileKalveroIsInFrontWaitsForAnotherWindow) {
    kalvero_.Arm(TimeAhead(-60), TimeAhead(3600), L"7{ENTER}");
    SetForegroundWindow(kalvero_.Window());
    const auto channelRed = [this] {
        RECT box;
        GetWindowRect(kalvero_.Control(IdChannel), &box);
        const HDC screen = GetDC(nullptr);
        const COLORREF colour = GetPixel(screen, box.left + 4, (box.top + box.bottom) / 2);
        ReleaseDC(nullptr, screen);
        return colour == RGB(0xFF, 0xD0, 0xD0);
    };
    EXPECT_TRUE(PumpUntil([this] {
        return kalvero_.ToolTip(IdChannel).find(Said("A Kalvero window was in front at {time}: the start waits until a window that is not Kalvero's is active")) != std::wstring::npos;
    })) << Narrow(kalvero_.ToolTip(IdChannel));
    EXPECT_FALSE(channelRed());
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title() == Said("Start waits: Kalvero in front"); }))
        << Narrow(kalvero_.Title());
    Pump(1500);
    EXPECT_EQ(received, L"");
    EXPECT_EQ(kalvero_.Text(IdChannel), L"7{ENTER}") << "nothing typed into its own boxes";

    BringReceiverToFront();
    WaitForKeys(3, 10);
    EXPECT_EQ(received, L"7\rR");
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title().rfind(L"Stop in ", 0) == 0; }))
        << Narrow(kalvero_.Title());
}

// A start in the hour the clocks skip falls due at the change: the title
// counts the real time until it, and with Kalvero in front the start waits
// as any would, then types once another window is active. Run by
// skipped_hour.py, which starts this with TZ naming a zone whose clocks go
// forward an hour soon, at the moment KALVERO_ZONE_CHANGE gives (seconds
// since 1970, UTC; standard time is UTC).
TEST_F(EndToEnd, AStartInTheSkippedHourFallsDueAtTheChangeAndWaitsForTheFront) {
    wchar_t value[32] = {};
    ASSERT_NE(GetEnvironmentVariableW(L"KALVERO_ZONE_CHANGE", value, 32), 0u) << "run by skipped_hour.py";
    const auto seconds = static_cast<ULONGLONG>(std::wcstoll(value, nullptr, 10));
    const ULONGLONG ticks = (seconds + 11644473600ULL) * 10000000ULL;
    const FILETIME at{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME change;
    ASSERT_TRUE(FileTimeToSystemTime(&at, &change));
    // What the wall clock reads `minutes` after the change, by the clocks
    // before it: a quarter of an hour in is a time that never shows.
    const auto wall = [&](int minutes) {
        const int of = (change.wHour * 60 + change.wMinute + minutes) % (24 * 60);
        wchar_t text[16];
        swprintf(text, 16, L"%02d:%02d:00", of / 60, of % 60);
        return std::wstring(text);
    };
    kalvero_.Arm(wall(15), wall(180), L"7");
    SetForegroundWindow(kalvero_.Window());
    EXPECT_TRUE(PumpUntil([&] { return kalvero_.Title().rfind(L"Start in 00:0", 0) == 0; }))
        << "under two minutes until the change, not a quarter of an hour: " << Narrow(kalvero_.Title());
    EXPECT_TRUE(PumpUntil([&] { return kalvero_.Title() == Said("Start waits: Kalvero in front"); }, 150))
        << Narrow(kalvero_.Title());
    EXPECT_EQ(received, L"");
    BringReceiverToFront();
    WaitForKeys(2, 10);
    EXPECT_EQ(received, L"7R");
    EXPECT_TRUE(PumpUntil([&] { return kalvero_.Title().rfind(L"Stop in 01:", 0) == 0; })) << Narrow(kalvero_.Title());
}

// Several recordings are several instances. Another Kalvero opened after
// this one and left in front, its caret in its start box, takes none of
// this one's keys: the start waits, says so, and the keys go once a window
// that is not Kalvero's is active.
TEST_F(EndToEnd, AnotherKalveroInFrontKeepsTheKeysUntilAnotherWindowIsActive) {
    const std::wstring start = TimeAhead(4);
    kalvero_.Arm(start, start, L"7{ENTER}");
    Kalvero other(KalveroPath);
    ASSERT_TRUE(other.Window());
    other.SetText(IdStart, L"21:00");
    SetForegroundWindow(other.Window());
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title() == Said("Start waits: Kalvero in front"); }, 15))
        << Narrow(kalvero_.Title());
    EXPECT_NE(kalvero_.ToolTip(IdChannel).find(Said("A Kalvero window was in front at {time}: the start waits until a window that is not Kalvero's is active")), std::wstring::npos)
        << Narrow(kalvero_.ToolTip(IdChannel));
    EXPECT_EQ(received, L"");
    EXPECT_EQ(other.Text(IdStart), L"21:00") << "nothing typed into the other's boxes";

    BringReceiverToFront();
    WaitForKeys(4, 10);
    EXPECT_EQ(received, L"7\rRS");
    EXPECT_EQ(other.Text(IdStart), L"21:00");
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title() == L"Ostrami"; })) << Narrow(kalvero_.Title());
}

// The question Kalvero asks before closing: a dialog its window owns.
HWND CloseQuestion(HWND kalvero) {
    struct Search {
        HWND owner, found;
    } search{kalvero, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) != L"#32770" || GetWindow(window, GW_OWNER) != s->owner) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Closed while armed and left asking: the question is Kalvero's own window
// too, so a start that falls due then waits (the channel's Enter would
// answer it) and goes once another window is active.
TEST_F(EndToEnd, AStartDueWhileKalveroAsksWhetherToCloseWaitsForAnotherWindow) {
    // The start is 5 to 6 s after this.
    const auto armed = std::chrono::steady_clock::now();
    kalvero_.Arm(TimeAhead(6), TimeAhead(3600), L"7{ENTER}");
    PostMessageW(kalvero_.Window(), WM_CLOSE, 0, 0);
    HWND question = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (question = CloseQuestion(kalvero_.Window())) != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == question; })) << "the question is not in front";
    ASSERT_LT(std::chrono::steady_clock::now() - armed, std::chrono::seconds(5)) << "asked too late for the start";
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title() == Said("Start waits: Kalvero in front"); }, 15))
        << Narrow(kalvero_.Title());
    EXPECT_EQ(received, L"");
    EXPECT_EQ(CloseQuestion(kalvero_.Window()), question) << "the question was answered";

    BringReceiverToFront();
    WaitForKeys(3, 10);
    EXPECT_EQ(received, L"7\rR");
    PostMessageW(question, WM_COMMAND, IDNO, 0);
}

// Esc in the help box closes nothing. Closing while armed asks first: No
// keeps Kalvero, Yes closes it.
// Every text in a message box: its question and its buttons.
std::wstring QuestionTexts(HWND question) {
    std::wstring texts;
    EnumChildWindows(
        question,
        [](HWND child, LPARAM all) -> BOOL {
            DWORD_PTR length = 0;
            SendMessageTimeoutW(child, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 5000, &length);
            std::wstring text(length + 1, L'\0');
            SendMessageTimeoutW(child, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_BLOCK,
                                5000, nullptr);
            text.resize(wcsnlen(text.c_str(), length));
            *reinterpret_cast<std::wstring*>(all) += text;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Closed from elsewhere (the taskbar, a window manager) while armed, with
// the TV application in front: the question follows the recording where it
// stands, behind the TV application. In the recording's words once the
// start was typed, it goes once the stop was typed, and Kalvero closes, as
// asked. Asked again as a new box, it came to the front as the start's keys
// arrived (and some were lost), and then held the stop as a Kalvero window
// in front.
TEST_F(EndToEnd, TheCloseQuestionFollowsTheRecording) {
    kalvero_.Arm(TimeAhead(4), TimeAhead(8), L"7");
    PostMessageW(kalvero_.Window(), WM_CLOSE, 0, 0);
    HWND question = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (question = CloseQuestion(kalvero_.Window())) != nullptr; }));
    EXPECT_TRUE(PumpUntil([&] { return QuestionTexts(question).find(Said("A recording is armed ({times}). Closed now, Kalvero types nothing: the recording will not start.\n\nClose Kalvero?")) != std::wstring::npos; }))
        << Narrow(QuestionTexts(question));
    EXPECT_EQ(GetForegroundWindow(), question) << "the question comes to the front";
    BringReceiverToFront();
    EXPECT_TRUE(PumpUntil(
        [&] {
            const HWND now = CloseQuestion(kalvero_.Window());
            return now && QuestionTexts(now).find(Said("The TV application is recording ({times}). Closed now, Kalvero will not type S at the stop, and the TV application keeps recording.\n\nClose Kalvero?")) != std::wstring::npos;
        },
        15));
    EXPECT_EQ(GetForegroundWindow(), receiver_) << "the question changed its words behind the TV application";
    EXPECT_EQ(WaitForSingleObject(kalvero_.Process(), 15000), static_cast<DWORD>(WAIT_OBJECT_0))
        << "closed once the stop was typed";
    Pump(300);
    EXPECT_EQ(received, L"7RS");
}

// The desktop window in front takes no keys (Enter there would open what
// is selected): the start waits as for no window at all, and types once a
// window that takes keys is active.
TEST_F(EndToEnd, AStartDueWhileTheDesktopIsInFrontWaitsForAWindow) {
    kalvero_.Arm(TimeAhead(3), TimeAhead(3600), L"7");
    SetForegroundWindow(GetDesktopWindow());
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title() == Said("Start waits: no window has the keyboard"); }))
        << Narrow(kalvero_.Title());
    EXPECT_EQ(received, L"");
    BringReceiverToFront();
    WaitForKeys(2, 10);
    EXPECT_EQ(received, L"7R");
}

// Disable during a recording asks; Yes stops it: S is typed once a window
// that is not Kalvero's is active, and Kalvero disarms.
TEST_F(EndToEnd, DisableDuringARecordingOffersToStopIt) {
    kalvero_.Arm(TimeAhead(2), TimeAhead(3600), L"7");
    BringReceiverToFront();
    WaitForKeys(2, 10);
    ASSERT_EQ(received, L"7R");
    PostMessageW(kalvero_.Control(IdCommand1), BM_CLICK, 0, 0);
    HWND question = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (question = CloseQuestion(kalvero_.Window())) != nullptr; }));
    EXPECT_TRUE(PumpUntil([&] {
        return QuestionTexts(question).find(Said("Yes: stop the recording now. No: leave it recording. Cancel: keep it armed.")) != std::wstring::npos;
    })) << Narrow(QuestionTexts(question));
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title() == Said("Stop waits: Kalvero in front"); }))
        << Narrow(kalvero_.Title());
    BringReceiverToFront();
    WaitForKeys(3, 10);
    EXPECT_EQ(received, L"7RS");
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title() == L"Ostrami"; })) << Narrow(kalvero_.Title());
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Enable");
}

TEST_F(EndToEnd, EscClosesNothingAndClosingWhileArmedAsks) {
    const HWND help = kalvero_.Control(IdText1);
    SendMessageTimeoutW(help, WM_SETFOCUS, 0, 0, SMTO_BLOCK, 5000, nullptr);
    PostMessageW(help, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(help, WM_CHAR, VK_ESCAPE, 0x00010001);
    PostMessageW(help, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    Pump(800);
    EXPECT_EQ(WaitForSingleObject(kalvero_.Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "Esc closed Kalvero";

    kalvero_.Arm(TimeAhead(3600), TimeAhead(7200));
    for (const int answer : {IDNO, IDYES}) {
        PostMessageW(kalvero_.Window(), WM_CLOSE, 0, 0);
        HWND question = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (question = CloseQuestion(kalvero_.Window())) != nullptr; }));
        // The box may be found before its texts are in it.
        std::wstring texts;
        const auto asks = [&] {
            texts.clear();
            EnumChildWindows(
                question,
                [](HWND child, LPARAM all) -> BOOL {
                    wchar_t text[512] = {};
                    SendMessageTimeoutW(child, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                                        nullptr);
                    *reinterpret_cast<std::wstring*>(all) += text;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&texts));
            return texts.find(Said("A recording is armed ({times}). Closed now, Kalvero types nothing: the recording will not start.\n\nClose Kalvero?") + Said("start {start}, stop {stop}")) != std::wstring::npos;
        };
        EXPECT_TRUE(PumpUntil(asks)) << Narrow(texts);
        PostMessageW(question, WM_COMMAND, static_cast<WPARAM>(answer), 0);
        if (answer == IDNO) {
            EXPECT_TRUE(PumpUntil([this] { return CloseQuestion(kalvero_.Window()) == nullptr; }));
            Pump(500);
            EXPECT_EQ(WaitForSingleObject(kalvero_.Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
                << "No closed Kalvero";
        }
    }
    EXPECT_EQ(WaitForSingleObject(kalvero_.Process(), 10000), static_cast<DWORD>(WAIT_OBJECT_0)) << "Yes closes";
}

TEST_F(EndToEnd, CharactersBeyondTheLayoutAndNamedKeysArrive) {
    const std::wstring start = TimeAhead(3);
    kalvero_.Arm(start, start, L"ä€{F5}+(x)");
    BringReceiverToFront();
    WaitForKeys(7, 10);
    EXPECT_EQ(received, L"ä€{F5}XRS");
}

// A time of day to arm that does not fall due while a test runs: 22:15, or
// 10:15 in the quarter of an hour after 22:15; and the locale's text for it,
// from the one the test is given for 22:15 ("10:15:00 PM" gives
// "10:15:00 AM", "22.15.00" "10.15.00").
struct QuarterPast {
    std::wstring typed, written;
};
QuarterPast FarQuarterPast() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const bool evening = !(now.wHour == 22 && now.wMinute < 35);
    const char* given = std::getenv("KALVERO_EXPECTED_22_15");
    std::wstring written = given ? Widen(given) : L"";
    if (!evening) {
        if (const std::size_t at = written.find(L"22"); at != std::wstring::npos) written.replace(at, 2, L"10");
        if (const std::size_t at = written.find(L"PM"); at != std::wstring::npos) written.replace(at, 2, L"AM");
    }
    return {evening ? L"22:15" : L"10:15", written};
}

TEST_F(EndToEnd, BoxesAreRewrittenInTheLocale) {
    ASSERT_TRUE(std::getenv("KALVERO_EXPECTED_22_15")) << "the test names the locale's text for 22:15";
    const QuarterPast quarter = FarQuarterPast();
    kalvero_.Arm(quarter.typed, quarter.typed);
    EXPECT_EQ(kalvero_.Text(IdStart), quarter.written);
    EXPECT_EQ(kalvero_.Text(IdStopp), quarter.written);
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Disable");
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Title().rfind(L"Start in ", 0) == 0; }))
        << Narrow(kalvero_.Title());
    kalvero_.Click();
    EXPECT_EQ(kalvero_.Title(), L"Ostrami");
}

// Whether an edit control shows the whole of its text: the position just
// past its last character and that of its first lie inside the room its
// margins leave. (A text wider than the box starts at the left edge and is
// cut at the right.)
bool ShowsWhole(HWND box) {
    RECT client{};
    GetClientRect(box, &client);
    const LRESULT margins = SendMessageW(box, EM_GETMARGINS, 0, 0);
    const int length = GetWindowTextLengthW(box);
    const LRESULT first = SendMessageW(box, EM_POSFROMCHAR, 0, 0);
    const LRESULT end = SendMessageW(box, EM_POSFROMCHAR, static_cast<WPARAM>(length), 0);
    const int left = static_cast<short>(LOWORD(first));
    const int right = static_cast<short>(LOWORD(end));
    return left >= LOWORD(margins) && right <= client.right - HIWORD(margins);
}

// The boxes show the whole of what arming writes (10:15:00 PM in en_US),
// and of a time with a date.
TEST_F(EndToEnd, BoxesShowTheirWholeText) {
    // At the DPI the run asks for (one prefix serves every run).
    const char* dpi = std::getenv("KALVERO_WINE_DPI");
    const HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), dpi ? std::atoi(dpi) : 96);
    ReleaseDC(nullptr, screen);
    kalvero_.Arm(FarQuarterPast().typed, FarQuarterPast().typed, L"7{ENTER}");
    for (int id : {IdStart, IdStopp, IdChannel})
        EXPECT_TRUE(ShowsWhole(kalvero_.Control(id))) << Narrow(kalvero_.Text(id));
    for (int i = 0; i < 40 && kalvero_.Text(IdClock).empty(); ++i) Pump(50);
    EXPECT_TRUE(ShowsWhole(kalvero_.Control(IdClock))) << Narrow(kalvero_.Text(IdClock));
    kalvero_.Click();

    // Typed rather than set, the box scrolls as the text outgrows it; once
    // it has widened it shows the text from its start again.
    const HWND channel = kalvero_.Control(IdChannel);
    kalvero_.SetText(IdChannel, L"");
    const std::wstring typed = L"7{ENTER}{F5}^{F5}";
    for (const wchar_t c : typed) PostMessageW(channel, WM_CHAR, c, 1);
    ASSERT_TRUE(PumpUntil([&] { return kalvero_.Text(IdChannel) == typed; })) << Narrow(kalvero_.Text(IdChannel));
    EXPECT_TRUE(ShowsWhole(channel));
    DWORD_PTR firstShown = 99;
    SendMessageTimeoutW(channel, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_BLOCK, 5000, &firstShown);
    EXPECT_EQ(firstShown, 0u) << "shown from its start";

    // A date 300 days ahead, in the locale's short date form, where the
    // runs of the whole suite (de_DE, en_US) check it.
    if (!std::getenv("KALVERO_EXPECTED_22_15")) return;
    SYSTEMTIME now{}, later{};
    GetLocalTime(&now);
    FILETIME day{};
    SystemTimeToFileTime(&now, &day);
    ULARGE_INTEGER ticks{{day.dwLowDateTime, day.dwHighDateTime}};
    ticks.QuadPart += 300ULL * 86400 * 10000000;
    day = {ticks.LowPart, ticks.HighPart};
    FileTimeToSystemTime(&day, &later);
    wchar_t date[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &later, nullptr, date, 64);
    kalvero_.Arm(std::wstring(date) + L" 22:15", L"23:40");
    ASSERT_EQ(kalvero_.Text(IdCommand1), L"Disable") << Narrow(date);
    EXPECT_NE(kalvero_.Text(IdStart).find(date), std::wstring::npos) << Narrow(kalvero_.Text(IdStart));
    EXPECT_TRUE(ShowsWhole(kalvero_.Control(IdStart))) << Narrow(kalvero_.Text(IdStart));
    kalvero_.Click();
}

// A refused time says why in its box's tooltip; the channel box tells how
// the notation is written while its text is valid, and why not when not.
TEST_F(EndToEnd, TooltipsSayWhyATimeOrAChannelIsRefused) {
    const std::wstring form = kalvero_.Placeholder(IdStopp);
    EXPECT_NE(form.find(L"15"), std::wstring::npos) << "the locale's short form: " << Narrow(form);
    kalvero_.Arm(L"25:00", L"23:40");
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Enable");
    const std::wstring why = kalvero_.ToolTip(IdStart);
    EXPECT_EQ(why.rfind(Said("“{text}” is not a time of day. Type {examples}", {{"text", "25:00"}}), 0), 0u) << Narrow(why);
    EXPECT_EQ(kalvero_.Placeholder(IdStart), L"25:00") << "in grey, what was refused; why, in its balloon";
    EXPECT_EQ(kalvero_.ToolTip(IdStopp), L"");
    EXPECT_EQ(kalvero_.Placeholder(IdStopp), L"23:40") << "emptied though read: its own text, not an example";

    kalvero_.SetText(IdChannel, L"C++");
    EXPECT_EQ(kalvero_.ToolTip(IdChannel).rfind(
                  Said("position {position}: {problem}",
                       {{"position", "3"},
                        {"problem", Tr("+ holds Shift for the next key, and none follows; for a plus sign write {+}")}}),
                  0), 0u)
        << Narrow(kalvero_.ToolTip(IdChannel));
    kalvero_.SetText(IdChannel, L"C{+}{+}");
    EXPECT_EQ(kalvero_.ToolTip(IdChannel).rfind(Widen(NotationSummary().substr(0, NotationSummary().find('\n'))), 0), 0u)
        << Narrow(kalvero_.ToolTip(IdChannel));

    // A channel that cannot be typed does not arm; every box keeps its text.
    const std::wstring start = FarQuarterPast().typed;
    kalvero_.Arm(start, L"23:40", L"12{BADKEY}");
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Enable");
    EXPECT_NE(kalvero_.ToolTip(IdChannel).find(Said("Not armed: the channel text cannot be typed: {reason}",
                                                {{"reason", Tr("position {position}: {problem}", {{"position", "4"}})}})),
              std::wstring::npos)
        << Narrow(kalvero_.ToolTip(IdChannel));
    EXPECT_EQ(kalvero_.Text(IdStart), start);
    EXPECT_EQ(kalvero_.Text(IdChannel), L"12{BADKEY}");
    const std::wstring refused = Said("Not armed: the channel text cannot be typed: {reason}");
    EXPECT_TRUE(PumpUntil([&] { return kalvero_.Balloon().find(refused) != std::wstring::npos; }))
        << "shown at the box, as a refused time is: " << Narrow(kalvero_.Balloon());

    kalvero_.Arm(start, L"23:40", L"7");
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Disable");
    EXPECT_EQ(kalvero_.ToolTip(IdStart), L"");
}

// What Enable wrote into the boxes arms again after Disable.
TEST_F(EndToEnd, RewrittenTimesArmAgain) {
    ASSERT_TRUE(std::getenv("KALVERO_EXPECTED_22_15"));
    const QuarterPast quarter = FarQuarterPast();
    kalvero_.Arm(quarter.typed, quarter.typed);
    kalvero_.Click();
    ASSERT_EQ(kalvero_.Text(IdCommand1), L"Enable");
    kalvero_.Click();
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Disable");
    EXPECT_EQ(kalvero_.Text(IdStart), quarter.written);
    EXPECT_EQ(kalvero_.Text(IdStopp), quarter.written);
}

TEST_F(EndToEnd, RejectedArmingEmptiesBothBoxes) {
    kalvero_.Arm(L"2215", L"23:45", L"7");
    EXPECT_EQ(kalvero_.Text(IdStart), L"");
    EXPECT_EQ(kalvero_.Text(IdStopp), L"");
    // The reason shows at once at the refused box, naming its text; the
    // stop, emptied though it was read, shows its own text in grey.
    const std::wstring named = Said("“{text}” is not a time of day. Type {examples}", {{"text", "2215"}});
    EXPECT_TRUE(PumpUntil([&] { return kalvero_.Balloon().find(named) != std::wstring::npos; }))
        << Narrow(kalvero_.Balloon());
    EXPECT_NE(kalvero_.Placeholder(IdStopp).find(L"23:45"), std::wstring::npos) << Narrow(kalvero_.Placeholder(IdStopp));
    // Typing into the box takes it away.
    kalvero_.SetText(IdStart, L"2");
    EXPECT_TRUE(PumpUntil([this] { return kalvero_.Balloon().empty(); }));
    EXPECT_EQ(kalvero_.ToolTip(IdStart), L"");
    kalvero_.SetText(IdStart, L"");
    EXPECT_EQ(kalvero_.Text(IdChannel), L"7");
    EXPECT_EQ(kalvero_.Text(IdCommand1), L"Enable");
    // Two ticks later (the clock changed twice), the title is still unset.
    for (int tick = 0; tick < 2; ++tick) {
        const std::wstring clock = kalvero_.Text(IdClock);
        ASSERT_TRUE(PumpUntil([&] { return kalvero_.Text(IdClock) != clock; }));
    }
    EXPECT_EQ(kalvero_.Title(), L"Kalvero");
}

std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) return L"<none>";
    return std::wstring(value, length ? length - 1 : 0);
}

// Every text of the message boxes a process shows, once one is up; each
// box is answered with OK.
std::wstring AnswerMessageBoxes(DWORD process, int seconds) {
    struct Found {
        DWORD process;
        std::vector<HWND> boxes;
    } found{process, {}};
    for (int i = 0; i < seconds * 20 && found.boxes.empty(); ++i) {
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* f = reinterpret_cast<Found*>(data);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (pid == f->process && std::wstring(name) == L"#32770" && IsWindowVisible(window))
                    f->boxes.push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        Pump(50);
    }
    std::wstring texts;
    for (const HWND box : found.boxes) {
        Pump(300);  // its texts are in it
        texts += QuestionTexts(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    return texts;
}

// Started from a shortcut or a scheduled task, with no console and no
// standard handles: a refused Enable says why in a message box, and --help
// is laid out for one, its example quoted for cmd.exe.
TEST(CommandLineWithoutConsole, SaysWhatItWouldPrintInAMessageBox) {
    struct Case {
        const wchar_t* arguments;
        std::wstring said;
        DWORD status;
    };
    const std::string refused = Tr("“{text}” is not a time of day. Type {examples}", {{"text", "25:00"}});
    for (const Case& c : {Case{L" --start 25:00 --stop 23:00 --enable", Said("Not armed: {reason}", {{"reason", refused}}), 2},
                          Case{L" --help",
                               L"--enable: " +
                                   Said("presses Enable once the window is up; a refusal ends Kalvero with status 2 "
                                        "and the reason") +
                                   L".",
                               0},
                          Case{L" --help", L"start \"\" Kalvero.exe --start 22:15 --channel 7{ENTER} --stop 23:00 "
                                           L"--enable", 0}}) {
        SCOPED_TRACE(Narrow(c.arguments));
        std::wstring command = L"\"" + KalveroPath + L"\"" + c.arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(KalveroPath.c_str(), command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                                   nullptr, nullptr, &startup, &process));
        const std::wstring said = AnswerMessageBoxes(process.dwProcessId, 20);
        EXPECT_NE(said.find(c.said), std::wstring::npos) << Narrow(said);
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
        DWORD status = 99;
        GetExitCodeProcess(process.hProcess, &status);
        EXPECT_EQ(status, c.status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
}

TEST(Resources, ExecutableCarriesTheIcon) {
    const HMODULE image = LoadLibraryExW(KalveroPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(image);
    const HICON icon = static_cast<HICON>(LoadImageW(image, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
    EXPECT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    DestroyIcon(icon);
    FreeLibrary(image);
}

// The executable's icon carries 16, 32, 48 and 256 pixels; the window
// class's is the one 32 x 32 sixteen-colour original.
TEST(Resources, IconSizes) {
    const HMODULE image = LoadLibraryExW(KalveroPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(image);
    // The icon group's directory: a 6-byte header, then 14-byte entries of
    // width, height (0 for 256), colour count, ...
    const auto entries = [image](int id) {
        std::vector<std::pair<int, int>> found;  // size, colour count
        const HRSRC group = FindResourceW(image, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14));
        if (!group) return found;
        const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(image, group)));
        const int count = data[4] | (data[5] << 8);
        for (int i = 0; i < count; ++i) {
            const BYTE* entry = data + 6 + 14 * i;
            found.emplace_back(entry[0] == 0 ? 256 : entry[0], entry[2]);
        }
        return found;
    };
    using Entries = std::vector<std::pair<int, int>>;
    EXPECT_EQ(entries(1), (Entries{{16, 0}, {32, 0}, {48, 0}, {256, 0}}));
    EXPECT_EQ(entries(2), (Entries{{32, 16}}));
    FreeLibrary(image);
}

// Every resource is tagged German (Germany), as the version record's block.
TEST(Resources, ResourcesAreTaggedGerman) {
    const HMODULE image = LoadLibraryExW(KalveroPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(image);
    const WORD german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    EXPECT_TRUE(FindResourceExW(image, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), german)) << "version";
    EXPECT_TRUE(FindResourceExW(image, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1), german)) << "icon";
    EXPECT_TRUE(FindResourceExW(image, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), german)) << "manifest";
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    EXPECT_FALSE(FindResourceExW(image, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), english));
    FreeLibrary(image);
}

TEST(Resources, VersionRecordCarriesTheProductsNamesInGerman) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(KalveroPath.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(KalveroPath.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(10, 0));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(10, 0));

    EXPECT_EQ(VersionString(info, L"FileVersion"), L"0.10");
    EXPECT_EQ(VersionString(info, L"ProductVersion"), L"0.10");
    EXPECT_EQ(VersionString(info, L"ProductName"), L"Ostrami");
    EXPECT_EQ(VersionString(info, L"InternalName"), L"Kalvero");
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"Kalvero.exe");
    EXPECT_EQ(VersionString(info, L"Comments"), L"alpha version - use at own risk");
    EXPECT_EQ(VersionString(info, L"CompanyName"), L".");
    EXPECT_EQ(VersionString(info, L"FileDescription"), L"Kalvero");

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0407);
    EXPECT_EQ(translation[1], 1200);
}

}  // namespace
}  // namespace kalvero::win32

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-Kalvero.exe\n", argv[0]);
        return 2;
    }
    kalvero::win32::KalveroPath = kalvero::Widen(argv[1]);
    kalvero::ChooseLanguage(kalvero::UserInterfaceLanguages());
    return RUN_ALL_TESTS();
}
