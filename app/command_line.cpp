#include "app/command_line.h"

#include <array>
#include <string_view>

#include "app/restart_command.h"
#include "platform/portable/utf8.h"

namespace kalvero {

namespace {

struct Option {
    std::string_view name;
    std::optional<std::string> CommandLine::*value;
};

constexpr std::array<Option, 4> Valued{{
    {"--start", &CommandLine::start},
    {"--channel", &CommandLine::channel},
    {"--stop", &CommandLine::stop},
    {"--since", &CommandLine::since},
}};

CommandLine Mistake(std::string what) {
    CommandLine line;
    line.asks = CommandLine::Asks::Mistake;
    line.mistake = std::move(what);
    return line;
}

}  // namespace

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
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        bool known = false;
        for (const Option& option : Valued) {
            if (name != option.name) continue;
            known = true;
            if (name.size() < argument.size()) {
                line.*option.value = argument.substr(name.size() + 1);
            } else if (i + 1 < arguments.size()) {
                line.*option.value = arguments[++i];
            } else {
                return Mistake(std::string(name) + " needs a value, as in " + std::string(name) +
                               (name == "--channel" ? " '7{ENTER}'" : " 22:15"));
            }
        }
        if (!known) return Mistake("unknown option " + argument + " (--help lists them)");
    }
    if (line.since && !ReadSince(*line.since)) {
        return Mistake("--since needs a local date and time, as in --since 2026-12-14T22:00:00");
    }
    // A value is put into its box as given, or refused: never changed.
    for (const Option& option : Valued) {
        const std::optional<std::string>& value = line.*option.value;
        if (!value) continue;
        const DecodedText decoded = DecodeUtf8(*value);
        if (decoded.invalidAt) {
            return Mistake(std::string(option.name) + " is not valid UTF-8 from character " +
                           std::to_string(*decoded.invalidAt) + " on");
        }
        if (decoded.codePoints.size() > BoxTextLimit) {
            return Mistake(std::string(option.name) + " is " + std::to_string(decoded.codePoints.size()) +
                           " characters long; a box holds at most " + std::to_string(BoxTextLimit));
        }
    }
    return line;
}

std::string CommandLineHelp(HelpShell shell, HelpShape shape) {
    struct Option {
        const char* name;
        const char* says;
    };
    static constexpr Option Options[] = {
        {"--start TIME", "the start time, as typed into the start box (22:15, or a date and a time)"},
        {"--channel TEXT", "the channel text, in the key notation (7{ENTER} types 7 and Enter)"},
        {"--stop TIME", "the stop time, as typed into the stop box"},
        {"--enable", "presses Enable once the window is up; a refusal ends Kalvero with status 2 and the reason"},
        {"--help", "prints this and ends"},
        {"--version", "prints the version and ends"},
        {"--since TIME", "given by the desktop when it restarts Kalvero: until when the one before ran, so that a "
                         "start missed meanwhile is said"},
    };
    std::string help =
        "Usage: Kalvero [--start TIME] [--channel TEXT] [--stop TIME] [--enable]\n"
        "Schedules one recording in a TV application by typing into the active window: at the start the"
        + std::string(shape == HelpShape::Terminal ? "\n" : " ") +
        "channel text and R, at the stop S. Without options the window opens with its boxes empty.\n\n";
    for (const Option& option : Options) {
        if (shape == HelpShape::MessageBox) {
            // A proportional font lines nothing up: each option leads its
            // own paragraph.
            help += std::string(option.name) + ": " + option.says + ".\n";
            continue;
        }
        // Columns of fixed width, wrapped at 96 characters.
        std::string line = "  " + std::string(option.name);
        line.append(19 - line.size(), ' ');
        std::string says = option.says;
        while (line.size() + says.size() > 96) {
            const std::size_t cut = says.rfind(' ', 96 - line.size());
            help += line + says.substr(0, cut) + "\n";
            says.erase(0, cut + 1);
            line.assign(19, ' ');
        }
        help += line + says + "\n";
    }
    help += shell == HelpShell::Cmd
                ? "\nExample: start \"\" Kalvero.exe --start 22:15 --channel 7{ENTER} --stop 23:00 --enable\n"
                : "\nExample: Kalvero --start 22:15 --channel '7{ENTER}' --stop 23:00 --enable &\n";
    return help + "Each instance schedules one recording; run several for several recordings.\n";
}

std::string VersionLine() { return "Kalvero " KALVERO_VERSION; }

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
            say("Kalvero: " + line.mistake + "\n", true);
            return 2;
        case CommandLine::Asks::Window:
            break;
    }
    return std::nullopt;
}

}  // namespace kalvero
