// The note by which instances tell each other that a window of theirs is in
// front: another running Kalvero's note counts, our own and a dead one's do
// not, and going inactive takes back only our own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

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

TEST(FrontWindowNote, TellsAnotherRunningKalveroInFront) {
    const std::string folder = Folder();
    FrontWindowNote note(folder + "/front");
    EXPECT_FALSE(note.OtherActive()) << "no note yet";

    note.SetOwnActive(true);
    EXPECT_FALSE(note.OtherActive()) << "our own window is not another's";

    OtherKalvero other(folder);
    Write(note.Path(), std::to_string(other.Pid()) + "\n");
    EXPECT_TRUE(note.OtherActive());
    note.SetOwnActive(false);
    EXPECT_TRUE(note.OtherActive()) << "going inactive takes back only our own note";

    other.End();
    EXPECT_FALSE(note.OtherActive()) << "an instance killed while in front leaves a note that counts for nothing";
}

TEST(FrontWindowNote, AProgramOfAnotherNameDoesNotCount) {
    const std::string folder = Folder();
    FrontWindowNote note(folder + "/front");
    Write(note.Path(), std::to_string(getppid()) + "\n");
    EXPECT_FALSE(note.OtherActive());
    Write(note.Path(), "garbage");
    EXPECT_FALSE(note.OtherActive());
}

// What another user can plant where a note would be counts for nothing,
// and never holds the reading up: a FIFO (whose open() would wait for a
// writer for good), a file of another owner.
TEST(FrontWindowNote, APlantedNoteCountsForNothingAndHoldsNothingUp) {
    const std::string folder = Folder();
    OtherKalvero other(folder);
    FrontWindowNote note(folder + "/front");
    ASSERT_EQ(mkfifo(note.Path().c_str(), 0666), 0);
    EXPECT_FALSE(note.OtherActive()) << "returned at once";
    note.SetOwnActive(true);
    unlink(note.Path().c_str());
    Write(note.Path(), std::to_string(other.Pid()) + "\n");
    ASSERT_EQ(chown(note.Path().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(note.OtherActive()) << "a file of another owner";
}

TEST(FrontWindowNote, ANoteThatCannotBeWrittenCountsForNothing) {
    FrontWindowNote note("/nonexistent-folder/front");
    note.SetOwnActive(true);
    EXPECT_FALSE(note.OtherActive());
}

}  // namespace
}  // namespace kalvero
