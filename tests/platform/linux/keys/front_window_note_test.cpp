// The note by which instances tell each other that a window of theirs is in
// front: another running Kalvero's note counts, our own and a dead one's do
// not, going inactive takes back only our own, and a window's going leaves
// doubt for a moment, longer with a modifier held.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/linux/clock/boot_clock.h"
#include "platform/linux/keys/front_window_note.h"

namespace kalvero {
namespace {

std::string Folder() {
    char folder[] = "/tmp/kalvero-front-XXXXXX";
    return mkdtemp(folder);
}

// A running process whose name is Kalvero's: sleep, started through a link
// of that name.
class OtherKalvero {
public:
    explicit OtherKalvero(const std::string& folder) {
        const std::string link = folder + "/Kalvero";
        if (symlink("/bin/sleep", link.c_str()) != 0) ADD_FAILURE() << "no link";
        pid_ = fork();
        if (pid_ == 0) {
            execl(link.c_str(), "Kalvero", "30", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Its name is Kalvero's once it has executed.
        for (int i = 0; i < 2000 && Name() != "Kalvero"; ++i) usleep(1000);
    }
    ~OtherKalvero() { End(); }
    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    pid_t Pid() const { return pid_; }

private:
    std::string Name() const {
        std::ifstream comm("/proc/" + std::to_string(pid_) + "/comm");
        std::string name;
        std::getline(comm, name);
        return name;
    }
    pid_t pid_ = 0;
};

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

constexpr FrontNote None = FrontNote::NoneInFront;
constexpr FrontNote Other = FrontNote::OtherInFront;
constexpr FrontNote Changing = FrontNote::Changing;

// Looks at the note every 10 ms until it says something other than `said`
// or 10 s have gone, and returns what it says then.
FrontNote LookPast(const FrontWindowNote& note, FrontNote said) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (note.Look() == said && std::chrono::steady_clock::now() < end) usleep(10000);
    return note.Look();
}

TEST(FrontWindowNote, TellsAnotherRunningKalveroInFront) {
    const std::string folder = Folder();
    FrontWindowNote note(folder + "/front");
    EXPECT_EQ(note.Look(), None) << "no note yet";
    note.SetOwnActive(false);
    EXPECT_EQ(note.Look(), None) << "a window that was never in front leaves no doubt";

    note.SetOwnActive(true);
    EXPECT_EQ(note.Look(), None) << "our own window is not another's";

    OtherKalvero other(folder);
    Write(note.Path(), std::to_string(other.Pid()) + "\n");
    EXPECT_EQ(note.Look(), Other);
    note.SetOwnActive(false);
    EXPECT_EQ(note.Look(), Other) << "going inactive takes back only our own note";

    other.End();
    EXPECT_EQ(note.Look(), None) << "an instance killed while in front leaves a note that counts for nothing";
}

// Through the overview or a window switcher the window in front goes and
// may come straight back: until that is known, the note says so, and says
// whether a modifier was held (a switcher still up).
TEST(FrontWindowNote, AWindowGoingLeavesDoubtForAMomentLongerWithAModifierHeld) {
    const std::string folder = Folder();
    for (const bool held : {false, true}) {
        FrontWindowNote note(folder + "/front" + std::to_string(held));
        note.SetOwnActive(true);
        const auto went = std::chrono::steady_clock::now();
        note.SetOwnActive(false, held);
        const FrontNote doubt = held ? FrontNote::Switching : Changing;
        EXPECT_EQ(note.Look(), doubt) << held;
        EXPECT_EQ(LookPast(note, doubt), None) << held;
        const auto lasted = std::chrono::steady_clock::now() - went;
        const auto expected = held ? SettleAfterLeavingHeld : SettleAfterLeaving;
        // The note keeps milliseconds: a doubt may end up to one early.
        EXPECT_GE(lasted + std::chrono::milliseconds(1), expected) << held;
        if (held) {
            EXPECT_GT(lasted, SettleAfterLeaving) << "a modifier held lengthens it";
        }
    }

    // Another instance's window coming in front ends the doubt.
    OtherKalvero other(folder);
    FrontWindowNote note(folder + "/front");
    note.SetOwnActive(true);
    note.SetOwnActive(false);
    Write(note.Path(), std::to_string(other.Pid()) + "\n");
    EXPECT_EQ(note.Look(), Other);

    // A doubt no leaving makes (a planted time far ahead) counts for nothing.
    Write(note.Path(), "1 until " + std::to_string(BootClockMilliseconds() + 3600 * 1000) + "\n");
    EXPECT_EQ(note.Look(), None);
}

// A writer holding the note past the reader's wait: what it writes is not
// known, so the moment is one of doubt, and the reading goes on.
TEST(FrontWindowNote, ANoteHeldByAWriterIsDoubt) {
    const std::string folder = Folder();
    FrontWindowNote note(folder + "/front");
    Write(note.Path(), "");
    const int held = open(note.Path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(note.Look(), Changing);
    close(held);
    EXPECT_EQ(note.Look(), None);
}

TEST(FrontWindowNote, AProgramOfAnotherNameDoesNotCount) {
    const std::string folder = Folder();
    FrontWindowNote note(folder + "/front");
    Write(note.Path(), std::to_string(getppid()) + "\n");
    EXPECT_EQ(note.Look(), None);
    Write(note.Path(), "garbage");
    EXPECT_EQ(note.Look(), None);
}

// What another user can plant where a note would be counts for nothing,
// and never holds the reading up: a FIFO (whose open() would wait for a
// writer for good), a file of another owner.
TEST(FrontWindowNote, APlantedNoteCountsForNothingAndHoldsNothingUp) {
    const std::string folder = Folder();
    OtherKalvero other(folder);
    FrontWindowNote note(folder + "/front");
    ASSERT_EQ(mkfifo(note.Path().c_str(), 0666), 0);
    EXPECT_EQ(note.Look(), None) << "returned at once";
    note.SetOwnActive(true);
    unlink(note.Path().c_str());
    Write(note.Path(), std::to_string(other.Pid()) + "\n");
    ASSERT_EQ(chown(note.Path().c_str(), 65534, 65534), 0);
    EXPECT_EQ(note.Look(), None) << "a file of another owner";
}

TEST(FrontWindowNote, ANoteThatCannotBeWrittenCountsForNothing) {
    FrontWindowNote note("/nonexistent-folder/front");
    note.SetOwnActive(true);
    EXPECT_EQ(note.Look(), None);
}

}  // namespace
}  // namespace kalvero
