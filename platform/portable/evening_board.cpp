/*
 * Shares among the running instances, as one checked block of text, which recording each has armed
 * and which recordings it has ended. A change is first kept in unwritten_ and goes out through
 * WriteOwn, which reads the shared text afresh, edits this instance's line and writes the whole
 * board back while the typing lock is held. Reading does not wait for that lock: ReadBoard refuses
 * a text whose check does not match, and Current then stays with the last board that read whole.
 * Others turns that board into this instance's view of the rest.
 */
#include "platform/portable/evening_board.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/portable/hex_text.h"

namespace kalvero {

namespace {

constexpr std::string_view Heading = "kalvero-evening 1 ";
constexpr std::string_view Ending = "end ";

// The board's check: FNV-1a of its text, in sixteen hex digits.
std::string Sum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(hash));
    return sum;
}

// A name of an instance or of a recording: no space, nothing a line is
// split at.
bool Plain(std::string_view word) {
    return !word.empty() && word.size() <= 64 && std::all_of(word.begin(), word.end(), [](char c) {
        return c > ' ' && c < 0x7F && c != ',';
    });
}

// Empty parts are kept: "a,,b" gives three and an empty text gives one, so a doubled space in a
// line changes the field count ReadLine checks. For the last part `to` is npos, and substr cuts
// the length off at the end of the text.
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t to = text.find(at, from);
        parts.push_back(text.substr(from, to - from));
        if (to == std::string_view::npos) return parts;
        from = to + 1;
    }
}

template <typename Number>
std::optional<Number> NumberOf(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end is compared too: "12x"
    // is refused, not read as 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<BoardLine> ReadLine(std::string_view line) {
    const std::vector<std::string_view> f = Split(line, ' ');
    // The fields come in WriteBoard's order: the mark L, who, order, arming, recording, start,
    // stop, channel, ended. The last three are "-" when there is nothing to tell.
    if (f.size() != 9 || f[0] != "L" || !Plain(f[1])) return std::nullopt;
    BoardLine read;
    read.who = f[1];
    const auto order = NumberOf<std::uint64_t>(f[2]);
    const auto arming = NumberOf<std::uint64_t>(f[3]);
    const auto start = NumberOf<std::int64_t>(f[5]);
    if (!order || !arming || !start || (f[4] != "0" && f[4] != "1")) return std::nullopt;
    read.order = *order;
    read.told.arming = *arming;
    read.told.recording = f[4] == "1";
    read.told.start = Moment{*start};
    if (f[6] != "-") {
        const auto stop = NumberOf<std::int64_t>(f[6]);
        if (!stop) return std::nullopt;
        read.told.stop = Moment{*stop};
    }
    if (f[7] != "-") {
        // The channel travels as hex, so a space or a newline in it cannot break up the line.
        const auto channel = BytesOfHex(f[7]);
        if (!channel) return std::nullopt;
        read.told.channel = *channel;
    }
    if (f[8] != "-") {
        for (const std::string_view ended : Split(f[8], ',')) {
            if (!Plain(ended)) return std::nullopt;
            read.told.ended.emplace_back(ended);
        }
    }
    return read;
}

// The order is part of the name, so a recording armed anew, which gets a new order, is not hit by
// an ended mark meant for the one before it.
std::string Name(const BoardLine& line) { return line.who + "#" + std::to_string(line.order); }

}  // namespace

std::string WriteBoard(const Board& board) {
    std::string text(Heading);
    text += std::to_string(board.orders) + "\n";
    for (const BoardLine& line : board.lines) {
        const ToldRecording& told = line.told;
        std::string ended;
        for (const std::string& name : told.ended) ended += (ended.empty() ? "" : ",") + name;
        text += "L " + line.who + " " + std::to_string(line.order) + " " + std::to_string(told.arming) + " " +
                (told.recording ? "1" : "0") + " " + std::to_string(told.start.seconds) + " " +
                (told.stop ? std::to_string(told.stop->seconds) : "-") + " " +
                (told.channel.empty() ? "-" : HexOf(told.channel)) + " " + (ended.empty() ? "-" : ended) + "\n";
    }
    // The check covers the heading and the lines but not the "end " line, the same stretch
    // ReadBoard takes as the body.
    return text + std::string(Ending) + Sum(text) + "\n";
}

std::optional<Board> ReadBoard(std::string_view bytes) {
    // No bytes at all are a board without lines, not a failure, so the first writer starts
    // counting orders from 0.
    if (bytes.empty()) return Board{};
    if (bytes.size() > SharedBytesLimit || bytes.substr(0, Heading.size()) != Heading || bytes.back() != '\n')
        return std::nullopt;
    const std::size_t ending = bytes.rfind(Ending);
    if (ending == std::string_view::npos || (ending > 0 && bytes[ending - 1] != '\n')) return std::nullopt;
    const std::string_view body = bytes.substr(0, ending);
    if (bytes.substr(ending + Ending.size()) != Sum(body) + "\n") return std::nullopt;
    // The body's last newline is left off, or Split would add an empty last line and ReadLine
    // would refuse the board.
    std::vector<std::string_view> lines = Split(body.substr(0, body.size() - 1), '\n');
    Board board;
    const auto orders = NumberOf<std::uint64_t>(lines.front().substr(Heading.size()));
    if (!orders || lines.size() - 1 > BoardLinesLimit) return std::nullopt;
    board.orders = *orders;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::optional<BoardLine> line = ReadLine(lines[i]);
        if (!line) return std::nullopt;
        board.lines.push_back(std::move(*line));
    }
    return board;
}

EveningBoard::~EveningBoard() {
    // With no line of ours on the last known board and nothing waiting to be written, there is
    // nothing to take away, and the lock is left alone.
    if (std::none_of(board_.lines.begin(), board_.lines.end(), [&](const BoardLine& l) { return l.who == own_; }) &&
        !unwritten_)
        return;
    Tell(std::nullopt);
}

const Board& EveningBoard::Current() {
    std::string bytes = turns_->Lock().ReadShared();
    // Equal bytes spare the parsing. bytes_ changes only together with board_, so a text that
    // could not be read is tried again at the next call.
    if (bytes == bytes_) return board_;
    if (std::optional<Board> board = ReadBoard(bytes)) {
        board_ = std::move(*board);
        bytes_ = std::move(bytes);
    }
    return board_;
}

std::vector<OtherRecording> EveningBoard::Others() {
    // A line that could not be written earlier gets another chance here, but only if the lock can
    // be had at once; inside a turn, BeginTurn has already written it.
    if (unwritten_ && turnDepth_ == 0 && turns_->TryEnter()) {
        WriteOwn();
        turns_->Leave();
    }
    const Board& board = Current();
    std::vector<const BoardLine*> live;
    const BoardLine* own = nullptr;
    for (const BoardLine& line : board.lines) {
        if (line.who == own_) {
            own = &line;
        } else if (instances_->Runs(line.who)) {
            live.push_back(&line);
        }
    }
    // An ended mark counts from our own line or from that of a running instance; marks left by an
    // instance that is gone are ignored.
    const auto endedBySomeone = [&](const std::string& name) {
        const auto ends = [&](const BoardLine* line) {
            return std::find(line->told.ended.begin(), line->told.ended.end(), name) != line->told.ended.end();
        };
        return (own && ends(own)) || std::any_of(live.begin(), live.end(), ends);
    };
    const std::string ours = own ? Name(*own) : std::string();
    std::vector<OtherRecording> others;
    for (const BoardLine* line : live) {
        // The third value tells whether the other was armed after ours: order 7 against our 5 is
        // true, and without a line of our own it is true for every other.
        OtherRecording other{Name(*line), line->told, !own || line->order > own->order, false, false};
        if (endedBySomeone(other.who)) {
            other.endedElsewhere = true;
            other.told.recording = false;
        }
        other.endedOurs =
            own && std::find(line->told.ended.begin(), line->told.ended.end(), ours) != line->told.ended.end();
        others.push_back(std::move(other));
    }
    return others;
}

void EveningBoard::BeginTurn() {
    turns_->Enter();
    ++turnDepth_;
    // What was told while the lock was out of reach goes out before the turn's own work.
    if (unwritten_) WriteOwn();
}

void EveningBoard::EndTurn() {
    if (turnDepth_ == 0) return;
    --turnDepth_;
    turns_->Leave();
}

bool EveningBoard::AwaitOthers() {
    // Read before the pause starts, so that a write made during it shows as a difference.
    const std::string before = turns_->Lock().ReadShared();
    return turns_->Pause([&] { return turns_->Lock().ReadShared() != before; });
}

void EveningBoard::Tell(const std::optional<ToldRecording>& recording) {
    // The outer optional says that something waits to be written, the inner one what: a recording,
    // or none to take the line away. It is set before the lock is tried, so a failed try loses
    // nothing, and a later Tell replaces what was waiting.
    unwritten_ = recording;
    const TypingHold hold(*turns_);
    if (hold.Held()) WriteOwn();
}

// Only while the lock is held.
void EveningBoard::WriteOwn() {
    if (!unwritten_ || !turns_->Held()) return;
    TypingLock& lock = turns_->Lock();
    // Another instance may have written since our last read, so the edit starts from the shared
    // text. If that is unreadable, the lines start over but the order count goes on from the last
    // known board.
    Board board = ReadBoard(lock.ReadShared()).value_or(Board{board_.orders, {}});
    std::erase_if(board.lines, [&](const BoardLine& line) { return line.who != own_ && !instances_->Runs(line.who); });
    const auto own = std::find_if(board.lines.begin(), board.lines.end(),
                                  [&](const BoardLine& line) { return line.who == own_; });
    if (!*unwritten_) {
        if (own != board.lines.end()) board.lines.erase(own);
    } else if (own != board.lines.end() && own->told.arming == (*unwritten_)->arming) {
        own->told = **unwritten_;
    } else {
        if (own != board.lines.end()) board.lines.erase(own);
        // New lines go to the back, so the first line is the one armed longest ago.
        if (board.lines.size() >= BoardLinesLimit) board.lines.erase(board.lines.begin());
        board.lines.push_back({own_, ++board.orders, **unwritten_});
    }
    std::string bytes = WriteBoard(board);
    lock.WriteShared(bytes);
    // Keeping the text just written lets Current recognise it without parsing it again.
    board_ = std::move(board);
    bytes_ = std::move(bytes);
    unwritten_.reset();
}

}  // namespace kalvero
