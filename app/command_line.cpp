/*
 * Turns the program's arguments into a CommandLine, and the requests that need no window into text
 * and an exit status. ReadCommandLine walks the arguments once, then checks the values it
 * collected, and returns at the first mistake. Its result goes to AnswerWithoutWindow, which
 * switches on the asks field: it either hands text to the caller's callback and returns a status,
 * or returns nothing so that the window can open. Nothing here prints or ends the program itself.
 */
#include "app/command_line.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "app/restart_command.h"
#include "app/words.h"
#include "platform/portable/utf8.h"

namespace kalvero {

namespace {

// Pairs an option's spelling, dashes included, with the field it fills. The member pointer lets
// one table serve both for storing a value and, later, for checking it.
struct Option {
    std::string_view name;
    std::optional<std::string> CommandLine::*value;
};

// The options that take a value. A row here is enough to have an option read in both spellings and
// checked for UTF-8 and length; the array's size must grow with it. -session is not in the table,
// so its value gets none of those checks.
constexpr std::array<Option, 5> Valued{{
    {"--start", &CommandLine::start},
    {"--channel", &CommandLine::channel},
    {"--stop", &CommandLine::stop},
    {"--since", &CommandLine::since},
    {"--resume", &CommandLine::resume},
}};

// An argument as a refusal quotes it: on one line, whatever it holds (a
// control character or a byte that is not UTF-8 as \xNN, so nothing the
// terminal would act on is printed), and cut where it runs long.
std::string Shown(std::string_view argument) {
    constexpr std::size_t Longest = 64;
    // Decided once for the whole argument: a single bad byte anywhere makes every byte from 0x80
    // up come out as \xNN, even those of well-formed characters.
    const bool valid = !DecodeUtf8(argument).invalidAt;
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const auto byte = static_cast<unsigned char>(argument[i]);
        // Continuation bytes (10xxxxxx) are not counted, so in valid UTF-8 the cut falls before a
        // character's first byte and never splits one. 64 characters are shown whole; the 65th
        // becomes the ellipsis.
        if ((byte & 0xC0) != 0x80 && ++characters > Longest) return shown + "…";
        // C1 controls are U+0080–U+009F: 0xC2 0x80–0x9F in UTF-8.
        const bool c1 = valid && byte == 0xC2 && i + 1 < argument.size() &&
                        static_cast<unsigned char>(argument[i + 1]) < 0xA0;
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !valid) || c1) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
            // A C1 control is two bytes long, so U+0085 reads \xC2\x85. Stepping i past the second
            // byte matters: the next round would otherwise append it raw, since the argument as a
            // whole is valid.
            if (c1) {
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(argument[++i]));
                shown += escaped;
            }
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

// Starts from a fresh CommandLine, so whatever was read before the mistake is dropped.
CommandLine Mistake(std::string what) {
    CommandLine line;
    line.asks = CommandLine::Asks::Mistake;
    line.mistake = std::move(what);
    return line;
}

}  // namespace

// Arguments count in their order: "--help --foo" gives the help, "--foo --help" a mistake. An
// option given twice keeps its last value.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            line.asks = CommandLine::Asks::Help;
            return line;
        }
        if (argument == "--version") {
            line.asks = CommandLine::Asks::Version;
            return line;
        }
        if (argument == "--enable") {
            line.enable = true;
            continue;
        }
        // As the last argument, with no value after it, -session falls through and is refused
        // below as an unknown option.
        if (argument == "-session" && i + 1 < arguments.size()) {
            line.session = arguments[++i];
            continue;
        }
        // Without a '=' the whole argument is the name. Only the first '=' splits, so a value may
        // hold more of them.
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        bool known = false;
        for (const Option& option : Valued) {
            if (name != option.name) continue;
            known = true;
            // A name shorter than its argument means a '=' was there. "--start=" therefore sets
            // start to an empty text, which is not the same as leaving it unset.
            if (name.size() < argument.size()) {
                line.*option.value = argument.substr(name.size() + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken whatever it looks like: "--start --enable" puts
                // "--enable" into start and leaves enable false.
                line.*option.value = arguments[++i];
            } else {
                const std::string example = std::string(name) + (name == "--channel" ? " '7{ENTER}'" : " 22:15");
                return Mistake(Tr("{option} needs a value, as in {example}", {{"option", name}, {"example", example}}));
            }
        }
        if (!known) return Mistake(Tr("unknown option {option} (--help lists them)", {{"option", Shown(argument)}}));
    }
    // Only tests that the word can be read; the field keeps the text itself. These checks wait
    // until the loop is done, so help and version return without them.
    if (line.resume && !ReadResumeToken(*line.resume)) {
        return Mistake(Tr("{option} takes only what Kalvero gave the desktop to restart it",
                          {{"option", "--resume"}}));
    }
    if (line.since && !ReadSince(*line.since)) {
        return Mistake(Tr("{option} needs a local date and time, as in {example}",
                          {{"option", "--since"}, {"example", "--since 2026-12-14T22:00:00"}}));
    }
    // A value is put into its box as given, or refused: never changed.
    for (const Option& option : Valued) {
        const std::optional<std::string>& value = line.*option.value;
        if (!value) continue;
        const DecodedText decoded = DecodeUtf8(*value);
        if (decoded.invalidAt) {
            return Mistake(Tr("{option} is not valid UTF-8 from character {position} on",
                              {{"option", option.name}, {"position", std::to_string(*decoded.invalidAt)}}));
        }
        // Counted in code points, not bytes: "ä" is one though it takes two bytes. Exactly
        // BoxTextLimit characters still pass.
        if (decoded.codePoints.size() > BoxTextLimit) {
            return Mistake(Tr("{option} is {length} characters long; a box holds at most {limit}",
                              {{"option", option.name},
                               {"length", std::to_string(decoded.codePoints.size())},
                               {"limit", std::to_string(BoxTextLimit)}}));
        }
    }
    return line;
}

namespace {

// `text` after `lead` (padded to `indent` characters), wrapped at 96 bytes
// with each further line indented as far.
std::string Wrapped(std::string lead, std::size_t indent, std::string text) {
    std::string out;
    // A lead longer than the indent is kept whole, not cut.
    if (lead.size() < indent) lead.append(indent - lead.size(), ' ');
    // A lead of 19 bytes leaves room for 77. The search for a space starts at index 77, as the
    // space itself is dropped and the line still ends at 96. The subtraction is unsigned, so a
    // lead must stay shorter than 96 bytes.
    while (lead.size() + text.size() > 96) {
        const std::size_t cut = text.rfind(' ', 96 - lead.size());
        // A first word too long for the room is left whole, and the rest of the text follows on
        // that one line.
        if (cut == std::string::npos || cut == 0) break;
        out += lead + text.substr(0, cut) + "\n";
        text.erase(0, cut + 1);
        lead.assign(indent, ' ');
    }
    return out + lead + text + "\n";
}

}  // namespace

// The shape decides the layout, the shell only the example at the end.
std::string CommandLineHelp(HelpShell shell, HelpShape shape) {
    struct Option {
        std::string_view name;
        std::string_view says;
    };
    // The table is built at compile time, so it holds the English texts; each is translated when
    // the loop below reaches it.
    static constexpr Option Options[] = {
        {"--start TIME", TrMark("the start time, as typed into the start box (22:15, or a date and a time)")},
        {"--channel TEXT", TrMark("the channel text, in the key notation (7{ENTER} types 7 and Enter)")},
        {"--stop TIME", TrMark("the stop time, as typed into the stop box")},
        {"--enable",
         TrMark("presses Enable once the window is up; a refusal ends Kalvero with status 2 and the reason")},
        {"--help", TrMark("prints this and ends")},
        {"--version", TrMark("prints the version and ends")},
        {"--since TIME", TrMark("given by the desktop when it restarts Kalvero: until when the one before ran, so "
                                "that a start missed meanwhile is said")},
        {"--resume WORD", TrMark("given by the desktop when it restarts Kalvero: the recording that was armed, "
                                 "whole, recording or not")},
    };
    const bool terminal = shape == HelpShape::Terminal;
    const std::string usage =
        Tr("Usage: {command}", {{"command", "Kalvero [--start TIME] [--channel TEXT] [--stop TIME] [--enable]"}});
    const std::string what = Tr("Schedules one recording in a TV application by typing into the active window: at "
                                "the start the channel text and R, at the stop S. Without options the window opens "
                                "with its boxes empty.");
    std::string help = usage + "\n" + (terminal ? Wrapped("", 0, what) : what + "\n") + "\n";
    for (const Option& option : Options) {
        const std::string says = Tr(option.says);
        // A proportional font lines nothing up: each option leads its own
        // paragraph. A terminal's columns are of fixed width.
        if (terminal) help += Wrapped("  " + std::string(option.name), 19, says);
        else help += std::string(option.name) + ": " + says + ".\n";
    }
    // cmd's start takes a first quoted argument as the window's title, hence the empty pair before
    // the program.
    const std::string example =
        shell == HelpShell::Cmd ? "start \"\" Kalvero.exe --start 22:15 --channel 7{ENTER} --stop 23:00 --enable"
                                : "Kalvero --start 22:15 --channel '7{ENTER}' --stop 23:00 --enable &";
    return help + "\n" + Tr("Example: {command}", {{"command", example}}) + "\n" +
           Tr("Each instance schedules one recording; run several for several recordings.") + "\n";
}

// Two literals joined by the compiler, so KALVERO_VERSION must be defined as a quoted string.
std::string VersionLine() { return "Kalvero " KALVERO_VERSION; }

// Help and version give status 0, a mistake gives 2 and is flagged as an error for the callback.
std::optional<int> AnswerWithoutWindow(const CommandLine& line,
                                       const std::function<void(const std::string&, bool)>& say, HelpShell shell,
                                       HelpShape shape) {
    switch (line.asks) {
        case CommandLine::Asks::Help:
            say(CommandLineHelp(shell, shape), false);
            return 0;
        case CommandLine::Asks::Version:
            say(VersionLine() + "\n", false);
            return 0;
        case CommandLine::Asks::Mistake:
            say(NoteLine(line.mistake) + "\n", true);
            return 2;
        case CommandLine::Asks::Window:
            break;
    }
    return std::nullopt;
}

}  // namespace kalvero
