#include "platform/linux/keys/running_instances.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

namespace kalvero {

namespace {

// The start time in /proc/<pid>/stat: the 22nd field, counted after the
// command's name in parentheses (which may hold spaces).
std::string StartedAt(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return {};
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        // A process that ended and was not waited for yet runs no more.
        if (n == 3 && (field == "Z" || field == "X")) return "ended";
        if (n == 22) return field;
    }
    return {};
}

}  // namespace

std::string RunningInstances::Own() const {
    const std::string pid = std::to_string(getpid());
    return pid + ":" + StartedAt(pid);
}

bool RunningInstances::Runs(const std::string& who) const {
    const std::size_t colon = who.find(':');
    if (colon == std::string::npos) return false;
    const std::string pid = who.substr(0, colon);
    int number = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), number);
    if (error != std::errc() || end != pid.data() + pid.size() || number <= 0) return false;
    if (const std::string started = StartedAt(pid); !started.empty()) return started == who.substr(colon + 1);
    // Where /proc hides other users' processes, the process is there if a
    // signal could be sent to it, or only refused.
    return kill(number, 0) == 0 || errno == EPERM;
}

std::string ProcessName(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace kalvero
