// The file lock that keeps two instances' runs of keys apart: nobody else
// takes it while one process holds it, everyone once it is let go.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

// Named after the desktop the keys go to, whatever else the instance's
// environment holds: two instances with different runtime folders share it.
TEST(FileTypingLock, IsNamedAfterTheDesktop) {
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& [display, path] : std::vector<std::pair<std::string, std::string>>{
             {":0", "/tmp/kalvero-typing-x0.lock"},
             {":12.0", "/tmp/kalvero-typing-x12.lock"},
             {"unix:12", "/tmp/kalvero-typing-x12.lock"},
         }) {
        setenv("DISPLAY", display.c_str(), 1);
        for (const char* runtime : {"/run/user/1000", "/tmp/other-runtime"}) {
            setenv("XDG_RUNTIME_DIR", runtime, 1);
            EXPECT_EQ(FileTypingLock().Path(), path) << display << " " << runtime;
        }
    }
    // A Wayland display by its socket, however it is reached.
    char folder[] = "/tmp/kalvero-runtime-XXXXXX";
    const std::string runtime = mkdtemp(folder);
    { std::ofstream(runtime + "/wayland-7") << ""; }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "wayland-7", 1);
    const std::string byName = FileTypingLock().Path();
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    setenv("WAYLAND_DISPLAY", (runtime + "/wayland-7").c_str(), 1);
    EXPECT_EQ(FileTypingLock().Path(), byName);
    EXPECT_EQ(byName.rfind("/tmp/kalvero-typing-wayland-", 0), 0u) << byName;
    // A desktop that cannot be named (a remote X display): the runtime
    // folder.
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", "otherhost:0", 1);
    EXPECT_EQ(FileTypingLock().Path(), "/run/user/1000/kalvero-typing.lock");
}

// Made by one user, opened by another: the file is for everyone.
TEST(FileTypingLock, TheFileIsForEveryUser) {
    const std::string path = LockPath();
    FileTypingLock lock(path);
    ASSERT_TRUE(lock.TryTake());
    struct stat made {};
    ASSERT_EQ(stat(path.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0666u);
}

}  // namespace
}  // namespace kalvero
