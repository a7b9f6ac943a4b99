// The lock that keeps two instances' runs of keys apart: nobody else takes
// it while one process holds it, everyone once it is let go, whatever
// another user puts where the shared file goes; and who holds it is told.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A process of `user` (-1: ours) that takes the lock at `path` and holds it
// until it is killed; the parent goes on once it holds it.
class OtherHolder {
public:
    OtherHolder(const std::string& path, int user = -1) {
        int ready[2];
        if (pipe(ready) != 0) ADD_FAILURE() << "no pipe";
        pid_ = fork();
        if (pid_ == 0) {
            if (user >= 0 && setuid(static_cast<uid_t>(user)) != 0) _exit(2);
            FileTypingLock lock(path);
            const char taken = lock.TryTake() ? 'y' : 'n';
            (void)!write(ready[1], &taken, 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char taken = 0;
        held_ = read(ready[0], &taken, 1) == 1 && taken == 'y';
        close(ready[0]);
    }
    ~OtherHolder() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    bool Held() const { return held_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    bool held_ = false;
};

// The kernel tells who holds it: a process killed while holding lets go.
TEST(FileTypingLock, TellsWhoHoldsIt) {
    const std::string path = LockPath();
    FileTypingLock lock(path);
    EXPECT_FALSE(lock.Holder()) << "nobody holds it";
    OtherHolder other(path);
    ASSERT_TRUE(other.Held());
    EXPECT_FALSE(lock.TryTake());
    const std::optional<TypingLockHolder> holder = lock.Holder();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->process, other.Pid());
    EXPECT_FALSE(holder->kalvero) << holder->program;
    std::string ours;
    std::getline(std::ifstream("/proc/self/comm"), ours);
    EXPECT_EQ(holder->program, ours) << "the process's name, as the kernel keeps it";
    EXPECT_EQ(holder->user, -1) << "our own user's";
    other.Kill();
    EXPECT_TRUE(lock.TryTake()) << "a holder killed lets go";
    lock.Release();

    if (geteuid() != 0) GTEST_SKIP() << "another user's holder needs root to be made";
    OtherHolder nobody(path, 65534);
    ASSERT_TRUE(nobody.Held());
    ASSERT_TRUE(lock.Holder());
    EXPECT_EQ(lock.Holder()->user, 65534);
}

// Whatever another user puts where the shared file goes (a link, a link to
// nothing, a folder, a FIFO, a file of their own), the lock still keeps
// instances apart, nothing is written through it, and it is said.
TEST(FileTypingLock, ASquattedFileNeitherOpensTheLockNorGoesUnsaid) {
    struct Squat {
        const char* what;
        void (*make)(const std::string& path, const std::string& target);
    };
    const Squat squats[] = {
        {"link", [](const std::string& path, const std::string& target) {
             std::ofstream(target) << "";
             ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
         }},
        {"dangling link",
         [](const std::string& path, const std::string& target) { ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0); }},
        {"folder", [](const std::string& path, const std::string&) { ASSERT_EQ(mkdir(path.c_str(), 0777), 0); }},
        {"FIFO", [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }},
        {"another's file", [](const std::string& path, const std::string&) {
             std::ofstream(path) << "";
             ASSERT_EQ(chmod(path.c_str(), 0600), 0);
             ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Squat& squat : squats) {
        if (geteuid() == 0 && std::string(squat.what) == "another's file") {
            // Root opens any file: the other user's instance does not.
            continue;
        }
        const std::string path = LockPath();
        const std::string target = path + ".target";
        squat.make(path, target);
        FileTypingLock lock(path);
        ASSERT_TRUE(lock.TryTake()) << squat.what;
        EXPECT_FALSE(OtherProcessGetsIt(path)) << squat.what << ": the lock still keeps others off";
        lock.WriteShared("board");
        const std::optional<KeyProblem> said = lock.SharedProblem();
        ASSERT_TRUE(said) << squat.what;
        EXPECT_EQ(said->what, KeyProblem::What::SharedFileUnusable);
        EXPECT_EQ(said->text, path);
        lock.Release();
        EXPECT_TRUE(lock.SharedProblem()) << squat.what << ": said without the lock too";
        struct stat written {};
        EXPECT_TRUE(stat(target.c_str(), &written) != 0 || written.st_size == 0) << squat.what;
        EXPECT_EQ(lock.ReadShared(), "") << squat.what;
    }
    // As another user would meet it, root's instance can be seen too.
    if (geteuid() == 0) {
        const std::string path = LockPath();
        std::ofstream(path) << "";
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        const pid_t child = fork();
        if (child == 0) {
            if (setuid(65534) != 0) _exit(2);
            FileTypingLock lock(path);
            const bool taken = lock.TryTake();
            const std::optional<KeyProblem> said = lock.SharedProblem();
            _exit(taken && said && said->what == KeyProblem::What::SharedFileUnusable ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another's 0600 file, met as nobody";
    }
    const std::string path = LockPath();
    FileTypingLock lock(path);
    ASSERT_TRUE(lock.TryTake());
    EXPECT_FALSE(lock.SharedProblem()) << "a file of its own making is shared";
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
