// The board the instances on a desktop share, and the turns they take at
// the typing lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/portable/evening_board.h"

namespace kalvero {
namespace {

Board TwoRecordings() {
    Board board;
    board.orders = 7;
    ToldRecording first{Moment{1800000000}, Moment{1800000300}, "7 {ENTER}\nü€😀", true, 3, {}};
    ToldRecording second{Moment{1800000300}, std::nullopt, "", false, 1, {"12:345#6", "99:1#7"}};
    board.lines = {{"12:345", 6, first}, {"99:1", 7, second}};
    return board;
}

// What one instance writes, every other reads back whole; a write caught
// half way (any cut), a byte changed, or something else in the file reads
// as no board at all, and the reader keeps the last whole one.
TEST(EveningBoard, ReadsBackWhatWasWrittenAndNothingTornOrForeign) {
    const Board board = TwoRecordings();
    const std::string bytes = WriteBoard(board);
    EXPECT_EQ(ReadBoard(bytes), board);
    EXPECT_EQ(ReadBoard(""), Board{}) << "a file nobody wrote yet";
    for (std::size_t cut = 1; cut < bytes.size(); ++cut)
        EXPECT_EQ(ReadBoard(bytes.substr(0, cut)), std::nullopt) << "cut at " << cut;
    for (const std::size_t at : {std::size_t{20}, bytes.size() / 2, bytes.size() - 3}) {
        std::string changed = bytes;
        changed[at] ^= 1;
        EXPECT_EQ(ReadBoard(changed), std::nullopt) << "byte " << at;
    }
    EXPECT_EQ(ReadBoard("0123456789\n"), std::nullopt);
    EXPECT_EQ(ReadBoard(std::string(SharedBytesLimit + 1, 'k')), std::nullopt);
}

// A lock another instance holds, taken over by one holder after another
// (each a take), then let go; or held by one that hangs.
class BusyLock : public TypingLock {
public:
    std::atomic<bool> held{true};
    std::atomic<std::uint64_t> takes{0};
    bool TryTake() override {
        bool free = false;
        if (!held.compare_exchange_strong(free, true)) return false;
        ++takes;
        return true;
    }
    void Release() override { held = false; }
    std::uint64_t Takes() const override { return takes; }
};

// Instances firing in one second type one after another: a run waits for
// each new holder anew, however many come before it, and goes ahead
// without the lock only after one holder kept it too long.
TEST(TypingTurns, WaitsForEachHolderAnewAndNoLongerForOneThatHangs) {
    using namespace std::chrono_literals;
    auto owned = std::make_unique<BusyLock>();
    BusyLock& lock = *owned;
    TypingTurns turns(std::move(owned), 100ms, 10s);
    std::thread others([&] {
        // Eight holders of 60 ms each: 480 ms in all, far past one bound.
        for (int n = 0; n < 8; ++n) {
            std::this_thread::sleep_for(60ms);
            ++lock.takes;
        }
        lock.held = false;
    });
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(turns.Enter()) << "waited through every holder";
    EXPECT_GE(std::chrono::steady_clock::now() - began, 400ms);
    others.join();
    // Nested holds keep the lock until the outermost ends.
    EXPECT_TRUE(turns.Enter());
    turns.Leave();
    EXPECT_TRUE(lock.held);
    turns.Leave();
    EXPECT_FALSE(lock.held);

    lock.held = true;  // one that hangs holding it
    const auto hung = std::chrono::steady_clock::now();
    EXPECT_FALSE(turns.Enter());
    EXPECT_FALSE(turns.Interrupted());
    EXPECT_LT(std::chrono::steady_clock::now() - hung, 5s);
    turns.Leave();

    // The program told to end while waiting: the wait stops at once, and
    // says why.
    int asked = 0;
    turns.SetInterrupt([&] { return ++asked >= 3; });
    EXPECT_FALSE(turns.Enter());
    EXPECT_TRUE(turns.Interrupted());
    EXPECT_EQ(asked, 3);
    turns.Leave();
}

}  // namespace
}  // namespace kalvero
