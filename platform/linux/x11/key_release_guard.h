// Keys a run pressed are let go even where Kalvero dies in the middle of it
// (killed, crashed): the X server drops the rest of a client's run with the
// client, and a key or a Shift left down repeats into the TV application.
// A small guard process, this program again, is told before each run which
// keycodes it may press and after it that the run ended; it outlives
// Kalvero, and where Kalvero went mid-run it lets go of every one of them
// still down, then ends. It ends with Kalvero either way.
#pragma once

#include <cstdint>
#include <vector>

namespace kalvero {

// Set in the guard's environment: the descriptor it hears Kalvero on.
inline constexpr const char* KeyGuardVariable = "KALVERO_KEY_GUARD";

class KeyReleaseGuard {
public:
    // Starts the guard. Where it cannot be started, runs are typed without
    // one: a key left down by a death mid-run then stays down.
    KeyReleaseGuard();
    ~KeyReleaseGuard();
    KeyReleaseGuard(const KeyReleaseGuard&) = delete;
    KeyReleaseGuard& operator=(const KeyReleaseGuard&) = delete;

    void RunBegins(const std::vector<std::uint32_t>& keycodes);
    void RunEnded();

private:
    void Say(const char* text, std::size_t size);

    int socket_ = -1;
    int guard_ = -1;  // its process id
};

// The guard's whole life, in the guard process: hears Kalvero on
// `descriptor` until it ends, and lets go of what a run left down.
int RunKeyReleaseGuard(int descriptor);

}  // namespace kalvero
