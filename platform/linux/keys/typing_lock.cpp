#include "platform/linux/keys/typing_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kalvero {

namespace {

std::string DefaultPath() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/kalvero-typing.lock";
    return "/tmp/kalvero-typing-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

TypingLock::TypingLock() : path_(DefaultPath()) {}

TypingLock::Run::Run(const TypingLock& lock) {
    fd_ = open(lock.Path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + lock.timeout_;
    while (!(held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TypingLock::Run::~Run() {
    if (fd_ >= 0) close(fd_);  // closing the file lets go of the lock
}

}  // namespace kalvero
