/*
 * Finds out within a time limit whether a D-Bus daemon replies, by talking to its Unix socket
 * directly. ProbeBus turns the first address of a list into a socket address, connects, sends the
 * opening of the authentication and waits for a line back, all against one deadline.
 * SilenceHungBuses runs it for the session and system bus and, for one that stays silent, points
 * the environment variable at an address that fails at once. It therefore has to run before
 * anything in the process connects to those buses.
 */
#include "platform/linux/dbus/bus_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kalvero {

namespace {

// An address that fails at once: its path cannot be a socket.
constexpr const char* FailingAddress = "unix:path=/dev/null/kalvero-bus-did-not-answer";

// Closes the descriptor on each of ProbeBus's many returns.
class Socket {
public:
    // Non-blocking, so that connect, send and recv return at once and the waiting happens in
    // WaitFor, which knows the deadline.
    Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Worked out anew on each pass, so a poll interrupted by a signal does not start the full
        // wait again. Less than a millisecond left rounds to 0 and counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd one{fd, events, 0};
        const int ready = poll(&one, 1, static_cast<int>(left));
        // Also true when poll reports an error or a hang-up; the caller's next socket call then
        // shows which.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// The value of `key` in the first address's "key=value,…" list.
std::string Value(std::string_view entries, std::string_view key) {
    while (!entries.empty()) {
        const std::size_t comma = entries.find(',');
        const std::string_view entry = entries.substr(0, comma);
        // The size test comes first so that the index of '=' is in range, and testing '=' keeps a
        // longer key with the same beginning from matching. In "path=/a,guid=12" the key "guid"
        // gives "12".
        if (entry.size() > key.size() && entry.substr(0, key.size()) == key && entry[key.size()] == '=')
            return std::string(entry.substr(key.size() + 1));
        if (comma == std::string_view::npos) break;
        entries.remove_prefix(comma + 1);
    }
    return {};
}

// D-Bus escapes bytes in addresses as %XX.
std::string Unescaped(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%2f" becomes "/". A '%' without two characters after it is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            plain += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

}  // namespace

BusAnswer ProbeBus(std::string_view address, std::chrono::milliseconds limit) {
    // Without a ';' find gives npos, and substr then takes the whole address.
    const std::string_view first = address.substr(0, address.find(';'));
    if (first.substr(0, 5) != "unix:") return BusAnswer::NotProbed;
    const std::string_view entries = first.substr(5);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    socklen_t length = 0;
    if (const std::string path = Unescaped(Value(entries, "path")); !path.empty()) {
        // A path that fills sun_path would leave no room for its terminating nul, which the zeroed
        // struct supplies and the length below counts.
        if (path.size() >= sizeof where.sun_path) return BusAnswer::NotProbed;
        std::memcpy(where.sun_path, path.data(), path.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    } else if (const std::string name = Unescaped(Value(entries, "abstract")); !name.empty()) {
        if (name.size() + 1 >= sizeof where.sun_path) return BusAnswer::NotProbed;
        // An abstract name is marked by a zero first byte, so the name starts at index 1. Its
        // length has to be exact: every byte counted belongs to the name, and trailing zeros would
        // name a different socket.
        std::memcpy(where.sun_path + 1, name.data(), name.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    } else {
        return BusAnswer::NotProbed;  // unix:runtime=yes, unix:dir=…: left to the library
    }
    // One deadline for connecting, sending and reading together, so several slow steps cannot add
    // up beyond the limit.
    const auto deadline = Clock::now() + limit;
    const Socket bus;
    if (bus.Fd() < 0) return BusAnswer::NotProbed;
    if (connect(bus.Fd(), reinterpret_cast<const sockaddr*>(&where), length) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) return BusAnswer::Unreachable;
        if (!WaitFor(bus.Fd(), POLLOUT, deadline)) return BusAnswer::Silent;
        int error = 0;
        socklen_t size = sizeof error;
        // Becoming writable says only that the attempt has ended; SO_ERROR says whether it
        // succeeded.
        getsockopt(bus.Fd(), SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) return BusAnswer::Unreachable;
    }
    // The nul byte every client sends first, then authentication as the
    // user this process runs as.
    char hex[32];
    const int digits = std::snprintf(hex, sizeof hex, "%u", static_cast<unsigned>(geteuid()));
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    // The user id goes as the hex codes of its decimal digits: 1000 becomes "31303030".
    for (int i = 0; i < digits; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(hex[i]));
        hello += pair;
    }
    hello += "\r\n";
    std::size_t sent = 0;
    while (sent < hello.size()) {
        if (!WaitFor(bus.Fd(), POLLOUT, deadline)) return BusAnswer::Silent;
        // MSG_NOSIGNAL turns a closed peer into an error here, where SIGPIPE would end the
        // program.
        const ssize_t wrote = send(bus.Fd(), hello.data() + sent, hello.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno != EAGAIN && errno != EINTR) return BusAnswer::Unreachable;
        if (wrote > 0) sent += static_cast<std::size_t>(wrote);
    }
    // Any line back is an answer: OK, or a REJECTED that the library will
    // meet at once too.
    std::string reply;
    // The size bound ends the loop for a peer that keeps sending without a newline, and that
    // counts as an answer too.
    while (reply.find('\n') == std::string::npos && reply.size() < 512) {
        if (!WaitFor(bus.Fd(), POLLIN, deadline)) return BusAnswer::Silent;
        char buffer[256];
        const ssize_t got = recv(bus.Fd(), buffer, sizeof buffer, 0);
        // Zero bytes means the peer closed the connection before completing a line.
        if (got == 0) return BusAnswer::Unreachable;
        if (got < 0 && errno != EAGAIN && errno != EINTR) return BusAnswer::Unreachable;
        if (got > 0) reply.append(buffer, static_cast<std::size_t>(got));
    }
    return BusAnswer::Answers;
}

SilencedBuses SilenceHungBuses(std::chrono::milliseconds limit) {
    const auto silence = [&](const char* variable, const char* fallback) {
        const char* set = std::getenv(variable);
        // An unset and an empty variable are treated alike: the fallback if there is one,
        // otherwise nothing to probe.
        const std::string address = set && *set ? set : fallback ? fallback : "";
        if (address.empty() || ProbeBus(address, limit) != BusAnswer::Silent) return false;
        setenv(variable, FailingAddress, 1);
        return true;
    };
    // The buses are probed one after the other, each with the full limit: with 2000 ms and both
    // hung, this takes about 4 seconds.
    SilencedBuses silenced;
    silenced.session = silence("DBUS_SESSION_BUS_ADDRESS", nullptr);
    silenced.system = silence("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/run/dbus/system_bus_socket");
    return silenced;
}

}  // namespace kalvero
