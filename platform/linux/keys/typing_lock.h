// Keeps the runs of keys of several Kalvero instances apart, on X11 and on
// Wayland alike: a run is typed while holding an exclusive lock on one file
// that every instance of the user opens. (An X server grab would hold off
// every other client too, and a receiver that asks the server about the
// keyboard while it reads our keys would get its answer only after the
// run, with the modifiers already let go.)
#pragma once

#include <chrono>
#include <string>

namespace kalvero {

class TypingLock {
public:
    // How long a run waits for the lock.
    static constexpr std::chrono::milliseconds DefaultTimeout{2000};

    // The lock file: kalvero-typing.lock in XDG_RUNTIME_DIR (else /tmp, named
    // with the user's id).
    TypingLock();
    explicit TypingLock(std::string path, std::chrono::milliseconds timeout = DefaultTimeout)
        : path_(std::move(path)), timeout_(timeout) {}

    // Held for as long as the Run lives. If the lock cannot be had within
    // the timeout (an instance stopped while holding it), the run goes ahead
    // without it: late keys are worse than interleaved ones.
    class Run {
    public:
        explicit Run(const TypingLock& lock);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        bool Held() const { return held_; }

    private:
        int fd_ = -1;
        bool held_ = false;
    };

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::chrono::milliseconds timeout_ = DefaultTimeout;
};

}  // namespace kalvero
