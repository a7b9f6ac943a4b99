/*
 * Finds the window behind Kalvero's and tells whether a window's program runs at a higher
 * integrity level than ours, in which case Windows drops our keys to it. ProgramOf compares the
 * two levels and picks a name to show, and KeysDroppedTo turns the result into a problem to
 * report. A program whose level cannot be read counts as higher.
 */
#include "platform/windows/window_rights.h"

#include <vector>

#include "platform/windows/owned_handle.h"
#include "platform/windows/wide_text.h"

namespace kalvero {

namespace {

// The integrity level of a process (SECURITY_MANDATORY_MEDIUM_RID and the
// like), or nothing when it cannot be read.
std::optional<DWORD> IntegrityOf(HANDLE process) {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &opened)) return std::nullopt;
    const KernelHandle token(opened);
    DWORD size = 0;
    // This first call is meant to fail: it only reports how many bytes the label and its SID take.
    GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
    if (size == 0) return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
    const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    if (count == 0) return std::nullopt;
    // In an integrity SID the last sub-authority is the level, and a larger number is a higher
    // level.
    return *GetSidSubAuthority(sid, count - 1u);
}

std::string FileName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

std::string TitleOf(HWND window) {
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    return Narrow(title);
}

}  // namespace

std::optional<WindowProgram> ProcessWindowRights::ProgramOf(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    if (id == GetCurrentProcessId()) return std::nullopt;
    const KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return WindowProgram{TitleOf(window), true, true};
    WindowProgram program;
    wchar_t path[MAX_PATH] = L"";
    DWORD length = MAX_PATH;
    // This fails too for a path longer than the buffer; the window's title then serves as the
    // name.
    program.titled = !QueryFullProcessImageNameW(process.get(), 0, path, &length);
    program.name = program.titled ? TitleOf(window) : FileName(path);
    const std::optional<DWORD> theirs = IntegrityOf(process.get());
    const std::optional<DWORD> ours = IntegrityOf(GetCurrentProcess());
    // An equal level is not higher. When our own level cannot be read there is nothing to compare
    // with, and a level read from the other process then counts as not higher.
    program.higher = !theirs || (ours && *theirs > *ours);
    return program;
}

KeyProblem KeysDroppedTo(const WindowProgram& program) {
    return {.what = program.titled ? KeyProblem::What::HigherRightsWindow : KeyProblem::What::HigherRightsProgram,
            .text = program.name};
}

HWND WindowBehind(HWND own) {
    // GW_HWNDNEXT goes down the Z-order, so the first window to pass the tests is the nearest one
    // behind `own`.
    for (HWND window = GetWindow(own, GW_HWNDNEXT); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!IsWindowVisible(window) || IsIconic(window)) continue;
        if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) continue;
        // The root owner of a dialog is the window at the top of its chain of owners, so dialogs
        // of `own` are passed over.
        if (GetAncestor(window, GA_ROOTOWNER) == own) continue;
        return window;
    }
    return nullptr;
}

}  // namespace kalvero
