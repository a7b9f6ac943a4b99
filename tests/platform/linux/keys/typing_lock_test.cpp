// The file lock that keeps two instances' runs of keys apart: nobody else
// takes it while one process holds it, everyone once it is let go.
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

// Whether another process gets the lock at the same path.
bool OtherProcessGetsIt(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        FileTypingLock other(path);
        _exit(other.TryTake() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileTypingLock, HoldsOthersOffUntilLetGo) {
    const std::string path = LockPath();
    FileTypingLock lock(path);
    ASSERT_TRUE(lock.TryTake());
    EXPECT_FALSE(OtherProcessGetsIt(path));
    lock.Release();
    EXPECT_TRUE(OtherProcessGetsIt(path));
    EXPECT_TRUE(lock.TryTake()) << "taken again after a release";
}

TEST(FileTypingLock, IsInTheRuntimeFolder) {
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(FileTypingLock().Path(), "/run/user/1000/kalvero-typing.lock");
}

}  // namespace
}  // namespace kalvero
