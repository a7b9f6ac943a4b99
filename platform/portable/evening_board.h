// The evening as the instances typing into one desktop tell it each other:
// a line for each armed recording, kept in the bytes beside the typing
// lock, written only while it is held and read at any time. Reading skips
// a line whose instance is not running, and writing drops it, so a
// killed instance's recording is never taken for one that runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/portable/typing_turns.h"
#include "schedule/evening.h"

namespace kalvero {

// Who an instance is, and whether one still runs, in the platform's terms
// (a process and when it started, so a number used again is another).
class Instances {
public:
    virtual ~Instances() = default;
    virtual std::string Own() const = 0;
    virtual bool Runs(const std::string& who) const = 0;
};

// The board's text, apart from where it is kept.
struct BoardLine {
    std::string who;
    // Given by the board at each new arming: later armed, higher.
    std::uint64_t order = 0;
    ToldRecording told;
    bool operator==(const BoardLine&) const = default;
};
struct Board {
    std::uint64_t orders = 0;
    std::vector<BoardLine> lines;
    bool operator==(const Board&) const = default;
};
// The most lines a board holds: an evening has a handful of recordings.
inline constexpr std::size_t BoardLinesLimit = 64;
std::string WriteBoard(const Board& board);
// Nothing for bytes that are not a whole board (torn by a write under way,
// cut, or written by something else).
std::optional<Board> ReadBoard(std::string_view bytes);

class EveningBoard : public Evening {
public:
    EveningBoard(std::shared_ptr<TypingTurns> turns, std::unique_ptr<Instances> instances)
        : turns_(std::move(turns)), instances_(std::move(instances)), own_(instances_->Own()) {}
    // An instance that ends takes its line away.
    ~EveningBoard() override;
    EveningBoard(const EveningBoard&) = delete;
    EveningBoard& operator=(const EveningBoard&) = delete;

    std::vector<OtherRecording> Others() override;
    void BeginTurn() override;
    void EndTurn() override;
    bool AwaitOthers() override;
    void Tell(const std::optional<ToldRecording>& recording) override;

private:
    // The board as it reads now, or as it last read whole.
    const Board& Current();
    // Writes what this instance tells, holding the lock (waiting for it
    // outside a turn); kept to be written at the next chance where the
    // lock could not be had.
    void WriteOwn();

    std::shared_ptr<TypingTurns> turns_;
    std::unique_ptr<Instances> instances_;
    std::string own_;
    Board board_;
    std::string bytes_;  // as last read
    std::optional<std::optional<ToldRecording>> unwritten_;
    int turnDepth_ = 0;
};

}  // namespace kalvero
