// The benchmark's figures for the Windows program, run under Wine by
// tools/benchmark.py: trigger latency (a receiver window here notes when
// each key arrives, against the scheduled second), CPU of Kalvero.exe while
// idle and while armed, and its working set.
//
//   wine win32_benchmark.exe Z:/path/to/Kalvero.exe [triggers] [seconds]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/win32/kalvero_process.h"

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

void Pump(DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

// A whole second at least `ahead` seconds from now, in UTC units, and as
// local "hh:mm:ss".
ULONGLONG SecondAhead(int ahead, wchar_t text[16]) {
    const ULONGLONG second = (Now() / 10000000 + ahead + 1) * 10000000;
    FILETIME utc{static_cast<DWORD>(second), static_cast<DWORD>(second >> 32)}, local;
    FileTimeToLocalFileTime(&utc, &local);
    SYSTEMTIME time;
    FileTimeToSystemTime(&local, &time);
    swprintf(text, 16, L"%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
    return second;
}

double CpuSeconds(HANDLE process) {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(process, &created, &ended, &kernel, &user);
    const auto value = [](FILETIME t) { return ULARGE_INTEGER{{t.dwLowDateTime, t.dwHighDateTime}}.QuadPart; };
    return static_cast<double>(value(kernel) + value(user)) / 1e7;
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

    // CPU, as for the Linux program: idle, then armed two hours ahead.
    for (const bool armed : {false, true}) {
        if (armed) {
            wchar_t later[16];
            SecondAhead(7200, later);
            kalvero.Arm(later, later);
        }
        SetForegroundWindow(receiver);
        Pump(2000);
        const double before = CpuSeconds(kalvero.Process());
        Pump(static_cast<DWORD>(seconds) * 1000);
        std::printf("  CPU %s   %.4f %% of a core (the process alone, not wineserver)\n", armed ? "armed" : "idle ",
                    (CpuSeconds(kalvero.Process()) - before) / seconds * 100);
    }

    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(kalvero.Process(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof memory);
    std::printf("  working set %.1f MB, private %.1f MB\n", static_cast<double>(memory.WorkingSetSize) / 1048576,
                static_cast<double>(memory.PrivateUsage) / 1048576);
    return 0;
}
