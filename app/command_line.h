// What Kalvero's command line asks, read alike by both windows: the help
// and the version, which are printed without a window, and the boxes to
// fill and Enable to press once the window is up, exactly as a user would
// (a script, a launcher or a TV guide arming an instance).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kalvero {

// The most characters a box holds, in both windows.
inline constexpr std::size_t BoxTextLimit = 32767;

struct CommandLine {
    enum class Asks { Window, Help, Version, Mistake };
    Asks asks = Asks::Window;
    // What goes into the boxes, where given.
    std::optional<std::string> start, channel, stop;
    // Press Enable once the window is up.
    bool enable = false;
    // Restarted by the desktop: until when the Kalvero before could run
    // ("2026-12-14T22:00:00"), so that what it missed is said.
    std::optional<std::string> since;
    // Restarted by the desktop: the recording that was armed, whole, as
    // one word the Kalvero before wrote (ResumeToken).
    std::optional<std::string> resume;
    // Qt's own -session, which a session manager restarts Kalvero with:
    // the session client it was, for Qt alone.
    std::optional<std::string> session;
    // For a mistake: what was wrong, in one line.
    std::string mistake;
};

// Reads the arguments after the program's name. "--start 22:15" and
// "--start=22:15" alike.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// Where --help is read: printed to a terminal in columns of fixed width,
// or shown in a message box, in a proportional font.
enum class HelpShape { Terminal, Dialog };
// Which shell its example is quoted for: a Unix shell, or cmd.exe (which
// takes 7{ENTER} as it is, and quotes would stay in the text).
enum class HelpShell { Posix, Cmd };

// What --help prints.
std::string CommandLineHelp(HelpShell shell = HelpShell::Posix, HelpShape shape = HelpShape::Terminal);

// What --version prints: "Kalvero 0.10".
std::string VersionLine();

// Answers what needs no window (the help, the version, a mistake) through
// `say`, which hears the text and whether it goes where errors go; the exit
// status then, or nothing when the window is to open.
std::optional<int> AnswerWithoutWindow(const CommandLine& line,
                                       const std::function<void(const std::string& text, bool error)>& say,
                                       HelpShell shell = HelpShell::Posix, HelpShape shape = HelpShape::Terminal);

}  // namespace kalvero
