// The benchmark's figures for the Windows program, run under Wine by
// tools/benchmark.py: trigger latency (a receiver window here notes when
// each key arrives, against the scheduled second), CPU of Kalvero.exe while
// idle and while armed, and its working set; each beside a reference in the
// same run: sleeping to the second and then SendInput, and a minimal clock
// window (win32_reference_clock.exe, beside this program).
//
//   wine win32_benchmark.exe Z:/path/to/Kalvero.exe [triggers] [seconds]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/win32/kalvero_process.h"

namespace {

using namespace kalvero::win32;

std::vector<ULONGLONG> arrivals;  // FILETIME units (100 ns), UTC

ULONGLONG Now() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return ULARGE_INTEGER{{now.dwLowDateTime, now.dwHighDateTime}}.QuadPart;
}

LRESULT CALLBACK Receiver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) arrivals.push_back(Now());
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles messages for a while, waking as soon as one comes, so a key's
// arrival is noted when it arrives.
void Pump(DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

// A whole second at least `ahead` seconds from now, in UTC units, and as
// local "hh:mm:ss".
ULONGLONG SecondAhead(int ahead, wchar_t text[16]) {
    const ULONGLONG second = (Now() / 10000000 + static_cast<ULONGLONG>(ahead) + 1) * 10000000;
    FILETIME utc{static_cast<DWORD>(second), static_cast<DWORD>(second >> 32)}, local;
    FileTimeToLocalFileTime(&utc, &local);
    SYSTEMTIME time;
    FileTimeToSystemTime(&local, &time);
    swprintf(text, 16, L"%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
    return second;
}

// The reference for latency: what a program that sleeps to the second and
// then types a key gets.
std::vector<double> SleepAndSendInput(HWND receiver, int triggers) {
    std::vector<double> latencies;
    for (int i = 0; i < triggers; ++i) {
        SetForegroundWindow(receiver);
        SetFocus(receiver);
        Pump(300);
        arrivals.clear();
        const ULONGLONG second = (Now() / 10000000 + 1) * 10000000;
        Sleep(static_cast<DWORD>((second - Now()) / 10000));
        INPUT keys[2]{};
        for (INPUT& key : keys) {
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = 'R';
        }
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
        for (int j = 0; j < 500 && arrivals.empty(); ++j) Pump(10);
        if (!arrivals.empty()) latencies.push_back(static_cast<double>(static_cast<LONGLONG>(arrivals[0] - second)) / 1e4);
    }
    return latencies;
}

// Starts the reference clock that sits beside this program.
PROCESS_INFORMATION StartReferenceClock() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring clock(path);
    clock = clock.substr(0, clock.find_last_of(L"\\/") + 1) + L"win32_reference_clock.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + clock + L"\"";
    CreateProcessW(clock.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    WaitForInputIdle(process.hProcess, 10000);
    return process;
}

double WorkingSetMB(HANDLE process) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process, &memory, sizeof memory);
    return static_cast<double>(memory.WorkingSetSize) / 1048576;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p / 100 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const int triggers = argc > 2 ? _wtoi(argv[2]) : 20;
    const int seconds = argc > 3 ? _wtoi(argv[3]) : 30;

    WNDCLASSW receiverClass{};
    receiverClass.lpfnWndProc = Receiver;
    receiverClass.hInstance = GetModuleHandleW(nullptr);
    receiverClass.lpszClassName = L"BenchmarkReceiver";
    RegisterClassW(&receiverClass);
    const HWND receiver = CreateWindowExW(0, L"BenchmarkReceiver", L"Key receiver", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                          0, 300, 300, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);

    const Kalvero kalvero(argv[1]);
    if (!kalvero.Window()) return 1;

    // Latency: each arming fires a start (R) and, a second later, a stop (S).
    std::vector<double> latencies;
    while (static_cast<int>(latencies.size()) < triggers) {
        wchar_t start[16], stop[16];
        const ULONGLONG startAt = SecondAhead(2, start);
        const ULONGLONG stopAt = startAt + 10000000;
        SecondAhead(3, stop);
        arrivals.clear();
        kalvero.Arm(start, stop);
        SetForegroundWindow(receiver);
        SetFocus(receiver);
        for (int i = 0; i < 800 && arrivals.size() < 2; ++i) Pump(10);
        if (arrivals.size() < 2) {
            wchar_t title[64] = {};
            GetWindowTextW(kalvero.Window(), title, 64);
            std::printf("keys did not arrive (%zu of 2; Kalvero's title: %ls)\n", arrivals.size(), title);
            return 1;
        }
        latencies.push_back(static_cast<double>(arrivals[0] - startAt) / 1e4);
        latencies.push_back(static_cast<double>(arrivals[1] - stopAt) / 1e4);
        Pump(600);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("  Kalvero.exe under Wine   median %6.1f ms   p99 %6.1f ms   (n=%zu)\n", Percentile(latencies, 50),
                Percentile(latencies, 99), latencies.size());
    const std::vector<double> reference = SleepAndSendInput(receiver, triggers);
    if (!reference.empty()) {
        std::printf("  sleep + SendInput        median %6.1f ms   p99 %6.1f ms   (n=%zu)\n",
                    Percentile(reference, 50), Percentile(reference, 99), reference.size());
    }

    // CPU, as for the Linux program: idle, then armed two hours ahead, each
    // beside the reference clock over the same interval.
    const PROCESS_INFORMATION clock = StartReferenceClock();
    for (const bool armed : {false, true}) {
        if (armed) {
            wchar_t later[16];
            SecondAhead(7200, later);
            kalvero.Arm(later, later);
        }
        SetForegroundWindow(receiver);
        Pump(2000);
        // Wine's GetProcessTimes for other processes is too coarse: the
        // Linux side measures the two processes between these lines.
        std::printf("CPU-START %s\n", armed ? "armed" : "idle");
        std::fflush(stdout);
        Pump(static_cast<DWORD>(seconds) * 1000);
        std::printf("CPU-END %s\n", armed ? "armed" : "idle");
        std::fflush(stdout);
    }

    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(kalvero.Process(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof memory);
    std::printf("  working set %.1f MB, private %.1f MB; reference clock's working set %.1f MB\n",
                static_cast<double>(memory.WorkingSetSize) / 1048576,
                static_cast<double>(memory.PrivateUsage) / 1048576,
                clock.hProcess ? WorkingSetMB(clock.hProcess) : 0.0);
    if (clock.hProcess) {
        TerminateProcess(clock.hProcess, 0);
        CloseHandle(clock.hProcess);
        CloseHandle(clock.hThread);
    }
    return 0;
}
