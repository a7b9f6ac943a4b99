#include "app/win32/main_window.h"

#include "app/report_words.h"
#include "app/restart_command.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "app/help_text.h"
#include "app/report_words.h"
#include "app/restart_command.h"
#include "app/win32/control_ids.h"
#include "app/win32/dpi.h"
#include "app/win32/resource_ids.h"
#include "app/window_layout.h"
#include "app/words.h"
#include "platform/windows/wide_text.h"

namespace kalvero::win32 {

namespace {

constexpr UINT_PTR Timer1 = 1;
// Hides the balloon of a refusal after a while.
constexpr UINT_PTR BalloonTimer = 2;
constexpr UINT BalloonMilliseconds = 10000;
// The balloon's one tool, placed by hand.
constexpr UINT_PTR BalloonTool = 1;
// Posted when the window loses the front: by then another window has it.
constexpr UINT TickIfWaitingMessage = WM_APP + 1;
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr COLORREF ProblemColour = RGB(0xFF, 0xD0, 0xD0);

struct ControlId {
    const ControlLayout* layout;
    int id;
};

constexpr std::array<ControlId, 10> ControlIds{{
    {&Text1, IdText1}, {&Label1, IdLabel1}, {&Start, IdStart}, {&Label4, IdLabel4}, {&Channel, IdChannel},
    {&Label3, IdLabel3}, {&Stopp, IdStopp}, {&Label2, IdLabel2}, {&Clock, IdClock}, {&Command1, IdCommand1},
}};
static_assert(ControlIds.size() == Controls.size());
static_assert(TabOrder.size() + BoxNames.size() == Controls.size(), "every control is in the creation order once");

int IdOf(const ControlLayout& layout) {
    for (const ControlId& control : ControlIds) {
        if (control.layout == &layout) return control.id;
    }
    return 0;
}

struct WindowKind {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

WindowKind KindOf(ControlKind kind) {
    constexpr DWORD Box = WS_EX_CLIENTEDGE;
    switch (kind) {
        case ControlKind::HelpBox:
            return {L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_TABSTOP, Box};
        case ControlKind::TextBox: return {L"EDIT", ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP, Box};
        case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 0};
        case ControlKind::Label: return {L"STATIC", SS_CENTER, 0};
    }
    return {L"STATIC", 0, 0};
}

const ControlLayout* LabelOf(const ControlLayout* box) {
    for (const NamedBy& named : BoxNames) {
        if (named.box == box) return named.label;
    }
    return nullptr;
}

// Tab moves through the controls in the order they were created, so the
// ones that take the focus come in the tab order. Each box's label comes
// right before it, which is where a screen reader looks for a box's name;
// labels take no focus, so Tab passes them by.
std::array<const ControlLayout*, Controls.size()> CreationOrder() {
    std::array<const ControlLayout*, Controls.size()> order{};
    std::size_t next = 0;
    for (const ControlLayout* layout : TabOrder) {
        if (const ControlLayout* label = LabelOf(layout)) order[next++] = label;
        order[next++] = layout;
    }
    return order;
}

int Scale(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1);
    return text;
}

}  // namespace

bool MainWindow::Create(HINSTANCE instance, int show) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KALVERO_CLASS));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClassName;
    if (!RegisterClassExW(&windowClass)) return false;

    const std::wstring title = Widen(WindowTitle);
    window_ = CreateWindowExW(0, WindowClassName, title.c_str(), WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!window_) return false;

    presenter_.Load();
    ShowWindow(window_, show);
    lastFocus_ = Control(IdOf(*TabOrder.front()));
    SetFocus(lastFocus_);
    return true;
}

void MainWindow::CreateControls() {
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    for (const ControlLayout* layout : CreationOrder()) {
        const WindowKind kind = KindOf(layout->kind);
        const std::wstring caption = Widen(layout->caption);
        CreateWindowExW(kind.exStyle, kind.windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | kind.style, 0, 0,
                        0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(*layout))), instance,
                        nullptr);
    }
    const std::wstring help = Widen(HelpText);
    SetWindowTextW(Control(IdText1), help.c_str());
    // The clock is read, never typed into.
    SendMessageW(Control(IdClock), EM_SETREADONLY, TRUE, 0);

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               instance, nullptr);
    // The time boxes tell why a time was refused, the channel box its
    // problems and the notation, the button whether the computer is kept
    // awake.
    for (const int id : {IdStart, IdStopp, IdChannel, IdCommand1}) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(Control(id));
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);

    // Why Enable refused the times, at the box without hovering: a balloon
    // placed by hand (an edit control's own balloon is not drawn under
    // Wine), which typing into the box or ten seconds take away.
    balloon_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_BALLOON, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance, nullptr);
    TOOLINFOW balloon{};
    balloon.cbSize = sizeof balloon;
    balloon.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    balloon.hwnd = window_;
    balloon.uId = BalloonTool;
    balloon.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(balloon_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&balloon));
    SendMessageW(balloon_, TTM_SETMAXTIPWIDTH, 0, 400);
    problemBrush_ = Brush(CreateSolidBrush(ProblemColour));
}

// Sizes follow the window's DPI: a twip is 1/1440 inch.
void MainWindow::Layout(UINT dpi) {
    RECT frame{0, 0, Scale(WidenedClientWidth(widening_), dpi), Scale(ClientHeightTwips, dpi)};
    FrameFor(frame, WindowStyle, dpi);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    const int height = -static_cast<int>(ControlFontPoints * dpi / 72.0 + 0.5);
    const std::wstring family = Widen(ControlFontFamily);
    // The controls move to the new font before the old one is deleted.
    Font font(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, family.c_str()));
    for (const ControlLayout* layout : Controls) {
        const ControlLayout l = Widened(*layout, widening_);
        const HWND control = Control(IdOf(*layout));
        MoveWindow(control, Scale(l.left, dpi), Scale(l.top, dpi), Scale(l.width, dpi), Scale(l.height, dpi), TRUE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    }
    font_ = std::move(font);
    // A box that held more text than it showed stays scrolled when it
    // widens: it shows from the start again, the caret where it was.
    for (const int id : {IdStart, IdChannel, IdStopp, IdClock}) {
        DWORD from = 0, to = 0;
        SendMessageW(Control(id), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        SendMessageW(Control(id), EM_SETSEL, 0, 0);
        SendMessageW(Control(id), EM_SETSEL, from, to);
    }
    // Boxes that moved leave parts of their old frames behind (the clock's,
    // after the window widened): everything is drawn whole again.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void MainWindow::StartTimer(int milliseconds) {
    SetTimer(window_, Timer1, static_cast<UINT>(milliseconds), nullptr);
}

void MainWindow::StopTimer() { KillTimer(window_, Timer1); }

// The question comes to the front; where Windows keeps it from there, the
// taskbar button flashes until Kalvero is brought up.
int MainWindow::Ask(const std::string& question, UINT style) {
    if (GetForegroundWindow() != window_) {
        FLASHWINFO flash{sizeof flash, window_, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
        FlashWindowEx(&flash);
    }
    return MessageBoxW(window_, Widen(question).c_str(), L"Kalvero", style | MB_SETFOREGROUND | MB_TOPMOST);
}

namespace {

// The text a message box shows, in its own id on every Windows and Wine.
constexpr int MessageBoxTextId = 0xFFFF;

// A message box's text changed where it stands, never taking the front: the
// box grows or shrinks to it, and the buttons below move with it.
void Reword(HWND box, const std::wstring& text) {
    const HWND label = GetDlgItem(box, MessageBoxTextId);
    if (!label) return;
    wchar_t shown[2048] = {};
    GetWindowTextW(label, shown, 2048);
    if (text == shown) return;
    RECT place;
    GetWindowRect(label, &place);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
    RECT needed{0, 0, place.right - place.left, 0};
    const HDC context = GetDC(label);
    const HGDIOBJ before = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    DrawTextW(context, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(context, before);
    ReleaseDC(label, context);
    const int grow = (needed.bottom - needed.top) - (place.bottom - place.top);
    SetWindowTextW(label, text.c_str());
    if (grow == 0) return;
    SetWindowPos(label, nullptr, 0, 0, place.right - place.left, needed.bottom - needed.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    struct Below {
        LONG top;
        int grow;
    } below{place.bottom, grow};
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            const auto* b = reinterpret_cast<const Below*>(data);
            RECT at;
            GetWindowRect(child, &at);
            MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&at), 2);
            if (at.top >= b->top)
                SetWindowPos(child, nullptr, at.left, at.top + b->grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&below));
    RECT frame;
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(box, nullptr, TRUE);
}

}  // namespace

// The question open, as its box words it: the close question, or Disable's
// with what its answers do; empty when there is nothing (left) to ask.
std::string MainWindow::Question() const {
    if (closeAsked_) return presenter_.CloseQuestion();
    const std::string question = presenter_.DisableQuestion();
    return question.empty() ? question : question + "\n\n" + DisableAnswersLegend();
}

// The question's answer; with nothing to ask, `nothingLeft`.
int MainWindow::AskQuestion(UINT style, int nothingLeft) {
    const std::string asked = Question();
    return asked.empty() ? nothingLeft : Ask(asked, style);
}

// Yes stops the recording, No leaves it; Cancel keeps it armed. A tick
// during the question can end the recording: StateChanged then ends the
// box as Cancel, since there is nothing left to stop.
DisableAnswer MainWindow::AskDisableWhileRecording(std::string_view) {
    const int answer = AskQuestion(MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON1, IDCANCEL);
    if (answer == IDYES) return DisableAnswer::StopRecording;
    if (answer == IDNO) return DisableAnswer::LeaveRecording;
    return DisableAnswer::KeepArmed;
}

// A question open follows the recording where it stands: its words change
// in place. Asked again, it would come to the front over the TV
// application just as the trigger's keys arrive there, and hold the next
// trigger as a Kalvero window in front. One with nothing left to ask ends
// as answered (closing then goes ahead).
void MainWindow::StateChanged() {
    std::pair<HWND, HWND> search{window_, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM data) -> BOOL {
            auto* found = reinterpret_cast<std::pair<HWND, HWND>*>(data);
            wchar_t name[16] = {};
            GetClassNameW(candidate, name, 16);
            if (std::wstring(name) != L"#32770" || GetWindow(candidate, GW_OWNER) != found->first) return TRUE;
            found->second = candidate;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.second) return;
    if (const std::string now = Question(); !now.empty()) {
        Reword(search.second, Widen(now));
        return;
    }
    PostMessageW(search.second, WM_COMMAND, static_cast<WPARAM>(closeAsked_ ? IDYES : IDCANCEL), 0);
}

// Windows restarts a registered program after a restart for updates (where
// the user lets it restore apps), with this command line after the
// program's name. A line longer than Windows keeps is said, not cut.
void MainWindow::KeepForRestart(const std::vector<std::string>& arguments) {
    const std::wstring line = arguments.empty() ? std::wstring() : Widen(WindowsCommandLine(arguments));
    restartRegistered_ = !line.empty() && line.size() < RESTART_MAX_CMD_LINE;
    if (line.size() >= RESTART_MAX_CMD_LINE)
        WriteNote(NoteLine(Tr("the recording's command line is too long for Windows to restart Kalvero with it.")));
    if (restartRegistered_) {
        RegisterApplicationRestart(line.c_str(), 0);
    } else {
        UnregisterApplicationRestart();
    }
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->OnMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            Layout(DpiOf(window_));
            return 0;
        case WM_DPICHANGED: {
            Layout(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_ACTIVATE:
            // Like a dialog, keep the focused control across deactivation.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(window_, focus)) lastFocus_ = focus;
                // A trigger that waited for Kalvero to leave the front types
                // as soon as another window is active.
                if (presenter_.TriggerWaits()) PostMessageW(window_, TickIfWaitingMessage, 0, 0);
            } else if (lastFocus_) {
                SetFocus(lastFocus_);
            }
            return 0;
        case WM_NEXTDLGCTL: {
            // The help box asks for this when Tab is pressed in it.
            const HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                             : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
            if (next) SetFocus(next);
            return 0;
        }
        case WM_TIMER:
            if (wParam == BalloonTimer) {
                HideBalloon();
                return 0;
            }
            // The timer fires once; the presenter aims it again.
            if (wParam == Timer1) {
                KillTimer(window_, Timer1);
                presenter_.TimerFired();
            }
            return 0;
        case TickIfWaitingMessage:
            presenter_.TickIfWaiting();
            return 0;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) {
                presenter_.ShownChanged(false);
            } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
                presenter_.ShownChanged(IsWindowVisible(window_) != FALSE);
            }
            return 0;
        case WM_SHOWWINDOW:
            presenter_.ShownChanged(wParam != FALSE && !IsIconic(window_));
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IdCommand1 && HIWORD(wParam) == BN_CLICKED) {
                presenter_.Click();
            } else if (LOWORD(wParam) == IdChannel && HIWORD(wParam) == EN_CHANGE) {
                presenter_.ChannelEdited();
            } else if ((LOWORD(wParam) == IdStart || LOWORD(wParam) == IdStopp) && HIWORD(wParam) == EN_CHANGE) {
                presenter_.TimeEdited(LOWORD(wParam) == IdStart ? Start : Stopp);
            } else if (LOWORD(wParam) == IdClock && HIWORD(wParam) == EN_SETFOCUS) {
                // The clock is read, never typed into: no text cursor.
                HideCaret(Control(IdClock));
            }
            return 0;
        case WM_CTLCOLOREDIT:
            if (reinterpret_cast<HWND>(lParam) == Control(IdChannel) && channelInvalid_) {
                SetBkColor(reinterpret_cast<HDC>(wParam), ProblemColour);
                return reinterpret_cast<LRESULT>(problemBrush_.Get());
            }
            break;
        case WM_CTLCOLORSTATIC:
            // The read-only boxes keep the white of a box one reads.
            if (reinterpret_cast<HWND>(lParam) == Control(IdText1) || reinterpret_cast<HWND>(lParam) == Control(IdClock)) {
                SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            break;
        case WM_QUERYENDSESSION:
            // The last chance to tell Windows what to restart with: the
            // registration is made again, as the boxes read now, with the
            // time Kalvero ends, so that the restarted one says what it
            // missed meanwhile.
            if (restartRegistered_) KeepForRestart(presenter_.RestartArguments(true));
            // While armed, a shutdown or log-out waits for the user, who
            // sees why (the reason the keeper of wakefulness gave Windows)
            // and may go on all the same.
            return presenter_.Armed() ? FALSE : TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                presenter_.TellSessionEnding(false, restartRegistered_);
                DestroyWindow(window_);
            }
            return 0;
        case WM_CLOSE: {
            // While armed the user is asked first; the default keeps Kalvero.
            // A question whose recording moved on says its new words, and
            // goes when there is nothing left to ask.
            closeAsked_ = true;
            const int answer = AskQuestion(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, IDYES);
            closeAsked_ = false;
            if (answer != IDYES) return 0;
            if (presenter_.Armed()) presenter_.TellEnding(Tr("closed by the user"));
            DestroyWindow(window_);
            return 0;
        }
        case WM_DESTROY:
            KillTimer(window_, Timer1);
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

std::string MainWindow::StartText() const { return Narrow(TextOf(Control(IdStart))); }
void MainWindow::SetStartText(std::string_view text) { SetWindowTextW(Control(IdStart), Widen(text).c_str()); }
std::string MainWindow::StopText() const { return Narrow(TextOf(Control(IdStopp))); }
void MainWindow::SetStopText(std::string_view text) { SetWindowTextW(Control(IdStopp), Widen(text).c_str()); }
void MainWindow::SetChannelText(std::string_view text) { SetWindowTextW(Control(IdChannel), Widen(text).c_str()); }
std::string MainWindow::ChannelText() const { return Narrow(TextOf(Control(IdChannel))); }
std::string MainWindow::ButtonCaption() const { return Narrow(TextOf(Control(IdCommand1))); }
void MainWindow::SetButtonCaption(std::string_view caption) {
    SetWindowTextW(Control(IdCommand1), Widen(caption).c_str());
}
void MainWindow::SetTitle(std::string_view title) { SetWindowTextW(window_, Widen(title).c_str()); }
// Set only when it changes.
void MainWindow::SetClockText(std::string_view text) {
    const std::wstring clock = Widen(text);
    const HWND box = Control(IdClock);
    if (TextOf(box) != clock) SetWindowTextW(box, clock.c_str());
}

// Tooltips show lines broken by CR LF.
void MainWindow::SetToolTip(const ControlLayout& control, std::string_view tip) {
    std::wstring text;
    for (const wchar_t c : Widen(tip)) {
        if (c == L'\n') text += L'\r';
        text += c;
    }
    const int id = IdOf(control);
    std::wstring& kept = tips_[id];
    kept = std::move(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(id));
    tool.lpszText = kept.data();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Shown in grey while the box is empty, with the focus in it too.
void MainWindow::SetPlaceholder(const ControlLayout& box, std::string_view text) {
    SendMessageW(Control(IdOf(box)), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

// Its tip points at the middle of the box's lower edge.
void MainWindow::ShowBalloon(const ControlLayout& box, std::string_view text) {
    balloonText_ = Widen(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = BalloonTool;
    tool.lpszText = balloonText_.data();
    SendMessageW(balloon_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    RECT place;
    GetWindowRect(Control(IdOf(box)), &place);
    SendMessageW(balloon_, TTM_TRACKPOSITION, 0, MAKELPARAM((place.left + place.right) / 2, place.bottom));
    SendMessageW(balloon_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    SetTimer(window_, BalloonTimer, BalloonMilliseconds, nullptr);
}

void MainWindow::HideBalloon() {
    KillTimer(window_, BalloonTimer);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = BalloonTool;
    SendMessageW(balloon_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::ShowChannelInvalid(bool invalid) {
    if (invalid == channelInvalid_) return;
    channelInvalid_ = invalid;
    InvalidateRect(Control(IdChannel), nullptr, TRUE);
}

// Measured in the boxes' font at the window's DPI, and given in twips.
int MainWindow::TextTwips(std::string_view text) const {
    const HWND box = Control(IdStart);
    const HDC dc = GetDC(box);
    const HGDIOBJ previous = SelectObject(dc, font_.Get());
    const std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    return MulDiv(size.cx, 1440, static_cast<int>(DpiOf(window_)));
}

// The box's edge and the edit's margins: its width less its formatting
// rectangle, where the text goes, and a pixel for the caret.
int MainWindow::BoxMarginTwips() const {
    const HWND box = Control(IdStart);
    RECT outer{};
    RECT text{};
    GetWindowRect(box, &outer);
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    const int pixels = (outer.right - outer.left) - (text.right - text.left) + 1;
    return MulDiv(pixels, 1440, static_cast<int>(DpiOf(window_)));
}

void MainWindow::WidenColumns(Widening widening) {
    widening_ = widening;
    Layout(DpiOf(window_));
}

// The taskbar button flashes until Kalvero is brought to the front, where
// the channel box's tooltip tells the notice.
// The taskbar button flashes until the window comes to the front; good
// news stops it, since what it called the user for was settled.
void MainWindow::RaiseNotice(std::string_view, Notice kind) {
    const DWORD how = kind == Notice::Settled ? FLASHW_STOP : FLASHW_ALL | FLASHW_TIMERNOFG;
    FLASHWINFO flash{sizeof flash, window_, how, 0, 0};
    FlashWindowEx(&flash);
}

void MainWindow::WriteNote(std::string_view line) { OutputDebugStringW((Widen(line) + L"\n").c_str()); }

}  // namespace kalvero::win32
