#include "platform/windows/running_instances.h"

#include <windows.h>

#include <charconv>

#include "platform/windows/owned_handle.h"

namespace kalvero {

namespace {

// When the process was made, in 100 ns units; empty where it cannot be read.
std::string MadeAt(HANDLE process) {
    FILETIME made, ended, kernel, user;
    if (!GetProcessTimes(process, &made, &ended, &kernel, &user)) return {};
    return std::to_string((static_cast<unsigned long long>(made.dwHighDateTime) << 32) | made.dwLowDateTime);
}

}  // namespace

std::string RunningInstances::Own() const {
    return std::to_string(GetCurrentProcessId()) + ":" + MadeAt(GetCurrentProcess());
}

bool RunningInstances::Runs(const std::string& who) const {
    const std::size_t colon = who.find(':');
    if (colon == std::string::npos) return false;
    unsigned long pid = 0;
    const auto [end, error] = std::from_chars(who.data(), who.data() + colon, pid);
    if (error != std::errc() || end != who.data() + colon || pid == 0) return false;
    const KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    // A process of higher rights (a Kalvero run as administrator) may not
    // be opened: it is there all the same.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD status = 0;
    if (!GetExitCodeProcess(process.get(), &status) || status != STILL_ACTIVE) return false;
    return MadeAt(process.get()) == who.substr(colon + 1);
}

}  // namespace kalvero
