// Windows drops keys sent to a program with higher rights and still counts
// them typed: the key sender says so at arming, naming the program behind
// Kalvero's window, and again after a trigger typed into such a program.
// Wine runs every program with the same rights, so what Windows tells of a
// program is a stand-in here; the windows and the typing are real.
#include "platform/portable/key_queue.h"
#include "platform/windows/sendinput_key_sender.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace kalvero {
namespace {

class FakeRights : public WindowRights {
public:
    explicit FakeRights(std::map<HWND, WindowProgram>& programs) : programs_(programs) {}
    std::optional<WindowProgram> ProgramOf(HWND window) override {
        const auto found = programs_.find(window);
        if (found == programs_.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<HWND, WindowProgram>& programs_;
};

HWND MakeWindow(const wchar_t* title, DWORD exStyle = 0) {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"RightsTestWindow";
        return RegisterClassW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExW(exStyle, L"RightsTestWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void Pump() {
    MSG message;
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(10);
    }
}

class WindowRightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv_ = MakeWindow(L"TV");
        kalvero_ = MakeWindow(L"Kalvero");
        SetWindowPos(kalvero_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Pump();
        way_.SetOwnWindow(kalvero_);
        sender_.SetWay(way_);
    }
    void TearDown() override {
        DestroyWindow(kalvero_);
        DestroyWindow(tv_);
    }

    std::map<HWND, WindowProgram> programs_;
    SendInputKeySender way_{std::make_unique<FakeRights>(programs_)};
    KeyQueue sender_;
    HWND tv_ = nullptr;
    HWND kalvero_ = nullptr;
};

const KeyProblem Dropped{.what = KeyProblem::What::HigherRightsProgram, .text = "DScaler.exe"};

TEST_F(WindowRightsTest, ArmingNamesTheProgramBehindKalveroWhenItRunsHigher) {
    struct Case {
        bool higher;
        KeyFailure said;
    };
    for (const Case& c : {Case{true, Failure(Dropped)}, Case{false, std::nullopt}}) {
        programs_[tv_] = WindowProgram{"DScaler.exe", false, c.higher};
        EXPECT_EQ(sender_.Prepare({"7", "{R}", "{S}"}), c.said);
    }
}

TEST_F(WindowRightsTest, TheWindowBehindIsTheFirstAUserSees) {
    // In front of the TV window but behind Kalvero's: a minimized window, a
    // tool window, and a window Kalvero owns. None of them is what the user
    // records from.
    const HWND minimized = MakeWindow(L"minimized");
    ShowWindow(minimized, SW_MINIMIZE);
    const HWND tool = MakeWindow(L"tool", WS_EX_TOOLWINDOW);
    const HWND owned = CreateWindowExW(0, L"RightsTestWindow", L"owned", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                       kalvero_, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (const HWND window : {minimized, tool, owned})
        SetWindowPos(window, tv_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(tv_, tool, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(kalvero_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    EXPECT_EQ(WindowBehind(kalvero_), tv_);
    for (const HWND window : {owned, tool, minimized}) DestroyWindow(window);
}

TEST_F(WindowRightsTest, KeysTypedIntoAProgramRunningHigherAreSaidToBeDropped) {
    programs_[tv_] = WindowProgram{"DScaler.exe", false, true};
    SetForegroundWindow(tv_);
    Pump();
    ASSERT_EQ(GetForegroundWindow(), tv_);
    EXPECT_EQ(sender_.Send("{R}"), std::nullopt);
    EXPECT_EQ(sender_.EndTick(), std::nullopt) << "SendInput counts them typed";
    EXPECT_EQ(sender_.Misdirected(), Failure(Dropped));

    // (Here the stand-in of the TV application is a window of the test's
    // own process, which is then said to be Kalvero's own.)
    programs_[tv_].higher = false;
    EXPECT_EQ(sender_.Send("{R}"), std::nullopt);
    EXPECT_EQ(sender_.EndTick(), std::nullopt);
    EXPECT_NE(sender_.Misdirected(), Failure(Dropped));
}

// Windows itself: Kalvero's own window belongs to no other program, and a
// program of the same rights is not higher.
TEST(ProcessWindowRights, OwnWindowsAreNotAskedAbout) {
    const HWND own = MakeWindow(L"own");
    EXPECT_EQ(ProcessWindowRights().ProgramOf(own), std::nullopt);
    DestroyWindow(own);
}

}  // namespace
}  // namespace kalvero
