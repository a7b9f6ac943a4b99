/*
 * Keeps a second process ready to release keys on the X display if the process typing them goes
 * away mid-run. The constructor spawns this same program with one end of a socket pair, and
 * RunBegins and RunEnded each write a line of text to the other end. RunKeyReleaseGuard, in the
 * spawned process, remembers the keycodes of the run in progress until the socket closes. Codes
 * still pending then go to LetGo, which opens its own display connection.
 */
#include "platform/linux/x11/key_release_guard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace kalvero {

namespace {

constexpr int GuardDescriptor = 3;

// Lets go of every one of `keycodes` that is down, until none has been down
// for a while: a run's events the server still held for the dead client
// may come a moment after its death.
void LetGo(const std::set<unsigned>& keycodes) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const auto start = std::chrono::steady_clock::now();
    auto quietSince = start;
    // Ends after 150 ms with no listed key seen down, or after about 2 s in total even if
    // something keeps pressing one.
    while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(150) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        bool down = false;
        for (const unsigned code : keycodes) {
            // XQueryKeymap gives one bit per keycode: code 50 is bit 2 of byte 6. The range check
            // keeps a larger number from indexing past the 32 bytes.
            if (code < 256 && (static_cast<unsigned char>(keys[code / 8]) >> (code % 8) & 1)) {
                XTestFakeKeyEvent(display, code, False, 0);
                down = true;
            }
        }
        XSync(display, False);
        if (down) quietSince = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
}

}  // namespace

KeyReleaseGuard::KeyReleaseGuard() {
    int ends[2];
    // Close-on-exec keeps Kalvero's end out of the guard: a copy held there would stop the guard's
    // read from ever seeing the end of the stream.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[1], GuardDescriptor);
    // The guard starts with no signal blocked and the default actions.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string variable = std::string(KeyGuardVariable) + "=" + std::to_string(GuardDescriptor);
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        // An inherited value is dropped, so the guard finds just the one added below.
        if (std::strncmp(*entry, KeyGuardVariable, std::strlen(KeyGuardVariable)) != 0) environment.push_back(*entry);
    }
    environment.push_back(variable.data());
    environment.push_back(nullptr);
    char name[] = "kalvero-key-guard";
    char* arguments[] = {name, nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &files, &attributes, arguments, environment.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        return;
    }
    socket_ = ends[0];
    guard_ = pid;
}

KeyReleaseGuard::~KeyReleaseGuard() {
    if (socket_ < 0) return;
    close(socket_);  // the guard hears the end and ends
    // Waited for a moment, so no process is left behind unwaited.
    for (int i = 0; i < 50; ++i) {
        // waitpid gives 0 while the guard still runs; its process id or an error ends the wait,
        // which otherwise gives up after about 100 ms.
        if (waitpid(guard_, nullptr, WNOHANG) != 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void KeyReleaseGuard::Say(const char* text, std::size_t size) {
    // A guard that died must not raise SIGPIPE here, nor a full socket buffer hold up the typing.
    if (socket_ >= 0) (void)!send(socket_, text, size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void KeyReleaseGuard::RunBegins(const std::vector<std::uint32_t>& keycodes) {
    std::string line = "keys";
    for (const std::uint32_t code : keycodes) line += " " + std::to_string(code);
    line += "\n";
    Say(line.data(), line.size());
}

void KeyReleaseGuard::RunEnded() { Say("done\n", 5); }

int RunKeyReleaseGuard(int descriptor) {
    std::set<unsigned> pending;
    std::string heard;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0) break;
        heard.append(buffer, static_cast<std::size_t>(got));
        // A read may stop mid-line or bring several lines: whole ones are handled, the rest stays
        // in heard.
        for (std::size_t end; (end = heard.find('\n')) != std::string::npos; heard.erase(0, end + 1)) {
            std::istringstream line(heard.substr(0, end));
            std::string word;
            line >> word;
            // Each line replaces what was pending: "keys 50 38" leaves 38 and 50, "done" leaves
            // nothing.
            pending.clear();
            if (word != "keys") continue;
            for (unsigned code = 0; line >> code;) pending.insert(code);
        }
    }
    if (!pending.empty()) LetGo(pending);
    return 0;
}

}  // namespace kalvero
