#include "app/win32/main_window.h"

#include <commctrl.h>

#include <array>

#include "app/help_text.h"
#include "app/win32/control_ids.h"
#include "app/win32/resource_ids.h"
#include "app/window_layout.h"
#include "platform/key_notation.h"
#include "platform/win32/wide_text.h"

namespace kalvero::win32 {

namespace {

constexpr UINT_PTR Timer1 = 1;
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr COLORREF ProblemColour = RGB(0xFF, 0xD0, 0xD0);

struct ControlSpec {
    const ControlLayout* layout;
    int id;
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

// Created in focus order, which is also the order Tab moves in; labels take
// no focus.
const std::array<ControlSpec, 10> Controls{{
    {&Start, IdStart, L"EDIT", ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {&Clock, IdClock, L"EDIT", ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {&Command1, IdCommand1, L"BUTTON", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 0},
    {&Stopp, IdStopp, L"EDIT", ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {&Text1, IdText1, L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP,
     WS_EX_CLIENTEDGE},
    {&Channel, IdChannel, L"EDIT", ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {&Label1, IdLabel1, L"STATIC", SS_CENTER, 0},
    {&Label2, IdLabel2, L"STATIC", SS_CENTER, 0},
    {&Label3, IdLabel3, L"STATIC", SS_CENTER, 0},
    {&Label4, IdLabel4, L"STATIC", SS_CENTER, 0},
}};

int Scale(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1);
    return text;
}

}  // namespace

MainWindow::~MainWindow() {
    if (font_) DeleteObject(font_);
    if (problemBrush_) DeleteObject(problemBrush_);
}

bool MainWindow::Create(HINSTANCE instance, int show) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KALVERO));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClassName;
    if (!RegisterClassExW(&windowClass)) return false;

    const std::wstring title = Widen(WindowTitle);
    window_ = CreateWindowExW(0, WindowClassName, title.c_str(), WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!window_) return false;

    schedule_.Load();
    ShowWindow(window_, show);
    lastFocus_ = Control(IdStart);
    SetFocus(lastFocus_);
    AimTimer();
    return true;
}

void MainWindow::CreateControls() {
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    for (const ControlSpec& spec : Controls) {
        const std::wstring caption = Widen(spec.layout->caption);
        CreateWindowExW(spec.exStyle, spec.windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | spec.style, 0, 0,
                        0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
    }
    const std::wstring help = Widen(HelpText);
    SetWindowTextW(Control(IdText1), help.c_str());

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               instance, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(IdChannel));
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
    problemBrush_ = CreateSolidBrush(ProblemColour);
}

// Sizes follow the window's DPI: a twip is 1/1440 inch.
void MainWindow::Layout(UINT dpi) {
    RECT frame{0, 0, Scale(ClientWidthTwips, dpi), Scale(ClientHeightTwips, dpi)};
    AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, 0, dpi);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (font_) DeleteObject(font_);
    const int height = -static_cast<int>(ControlFontPoints * dpi / 72.0 + 0.5);
    const std::wstring family = Widen(ControlFontFamily);
    font_ = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, family.c_str());
    for (const ControlSpec& spec : Controls) {
        const ControlLayout& l = *spec.layout;
        const HWND control = Control(spec.id);
        MoveWindow(control, Scale(l.left, dpi), Scale(l.top, dpi), Scale(l.width, dpi), Scale(l.height, dpi), TRUE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
}

// Ticks fall just after each whole and half second of the wall clock, so the
// clock turns over right on the second and a trigger fires within a few
// milliseconds of its time. Re-aimed every tick, it never drifts.
void MainWindow::AimTimer() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetTimer(window_, Timer1, static_cast<UINT>(TickMilliseconds - now.wMilliseconds % TickMilliseconds + 2),
             nullptr);
}

void MainWindow::CheckChannel() {
    const ParsedKeys parsed = ParseTypableKeys(ChannelText());
    notationProblem_ = parsed.ok() ? std::string() : parsed.error->Describe();
    ShowChannelProblems();
}

void MainWindow::ShowChannelProblems() {
    std::string problems = notationProblem_;
    if (!scheduleFailure_.empty()) problems += (problems.empty() ? "" : "\r\n") + scheduleFailure_;
    tooltipText_ = Widen(problems);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(IdChannel));
    tool.lpszText = tooltipText_.data();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    InvalidateRect(Control(IdChannel), nullptr, TRUE);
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
            Layout(GetDpiForWindow(window_));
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
            if (wParam == Timer1) {
                schedule_.Timer();
                AimTimer();
            }
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IdCommand1 && HIWORD(wParam) == BN_CLICKED) {
                schedule_.Click();
            } else if (LOWORD(wParam) == IdChannel && HIWORD(wParam) == EN_CHANGE) {
                CheckChannel();
            }
            return 0;
        case WM_CTLCOLOREDIT:
            if (reinterpret_cast<HWND>(lParam) == Control(IdChannel) && !tooltipText_.empty()) {
                SetBkColor(reinterpret_cast<HDC>(wParam), ProblemColour);
                return reinterpret_cast<LRESULT>(problemBrush_);
            }
            break;
        case WM_DESTROY:
            // Closing ends the program at once: nothing is typed or asked.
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
std::string MainWindow::ChannelText() const { return Narrow(TextOf(Control(IdChannel))); }
std::string MainWindow::ButtonCaption() const { return Narrow(TextOf(Control(IdCommand1))); }
void MainWindow::SetButtonCaption(std::string_view caption) {
    SetWindowTextW(Control(IdCommand1), Widen(caption).c_str());
}
void MainWindow::SetTitle(std::string_view title) { SetWindowTextW(window_, Widen(title).c_str()); }
void MainWindow::SetClockText(std::string_view text) { SetWindowTextW(Control(IdClock), Widen(text).c_str()); }

void MainWindow::ReportFailure(std::string_view message) {
    OutputDebugStringW((L"Kalvero: " + Widen(message) + L"\n").c_str());
    if (!scheduleFailure_.empty()) scheduleFailure_ += "\r\n";
    scheduleFailure_ += message;
    ShowChannelProblems();
}

void MainWindow::ClearFailure() {
    scheduleFailure_.clear();
    ShowChannelProblems();
}

}  // namespace kalvero::win32
