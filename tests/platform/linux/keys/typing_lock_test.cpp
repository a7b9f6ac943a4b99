// The lock that keeps two instances' runs of keys apart: a run waits while
// another holds it, and goes ahead without it rather than never.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/linux/keys/typing_lock.h"

namespace kalvero {
namespace {

std::string LockPath() {
    char folder[] = "/tmp/kalvero-lock-XXXXXX";
    return std::string(mkdtemp(folder)) + "/typing.lock";
}

// Whether another process gets the lock while this one holds a run.
bool OtherProcessGetsIt(const TypingLock& lock) {
    const pid_t child = fork();
    if (child == 0) {
        const TypingLock::Run run(lock);
        _exit(run.Held() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(TypingLock, ARunHoldsOthersOffUntilItEnds) {
    const TypingLock lock(LockPath(), std::chrono::milliseconds(50));
    {
        const TypingLock::Run run(lock);
        ASSERT_TRUE(run.Held());
        // The other waits out its timeout, then goes on without the lock.
        EXPECT_FALSE(OtherProcessGetsIt(lock));
    }
    EXPECT_TRUE(OtherProcessGetsIt(lock));
}

TEST(TypingLock, IsInTheRuntimeFolder) {
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(TypingLock().Path(), "/run/user/1000/kalvero-typing.lock");
}

}  // namespace
}  // namespace kalvero
