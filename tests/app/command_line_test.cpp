// The command line both windows read.
#include "app/command_line.h"
#include "app/restart_command.h"

#include <gtest/gtest.h>

namespace kalvero {
namespace {

using Arguments = std::vector<std::string>;

// One row holds one whole command line. A value may follow its option or be joined to it by "=".
// An option that needs a value takes the next argument whatever it looks like: "--start --enable"
// gives the start text "--enable" and leaves enable false. Of --version and --help the first one
// given decides.
TEST(CommandLine, ReadsWhatItAsks) {
    struct Case {
        Arguments arguments;
        CommandLine::Asks asks;
        // Empty optionals mean the option was not given, which differs from an empty value:
        // "--channel=" must read as "", not as none.
        std::optional<std::string> start, channel, stop;
        bool enable;
    };
    const std::optional<std::string> none;
    for (const Case& c : {
             Case{{}, CommandLine::Asks::Window, none, none, none, false},
             Case{{"--start", "22:15", "--channel", "7{ENTER}", "--stop", "23:00", "--enable"},
                  CommandLine::Asks::Window, "22:15", "7{ENTER}", "23:00", true},
             Case{{"--start=22:15", "--channel=", "--stop=24.12.2026 23:00"}, CommandLine::Asks::Window, "22:15",
                  "", "24.12.2026 23:00", false},
             Case{{"--start", "--enable"}, CommandLine::Asks::Window, "--enable", none, none, false},
             Case{{"--start", "22:15", "--help"}, CommandLine::Asks::Help, "22:15", none, none, false},
             Case{{"-h"}, CommandLine::Asks::Help, none, none, none, false},
             Case{{"--version", "--help"}, CommandLine::Asks::Version, none, none, none, false},
             // Qt's own, as a session manager restarts Kalvero: Qt reads it.
             Case{{"-session", "10d5a0b_1799_2", "--start", "22:15", "--enable"}, CommandLine::Asks::Window, "22:15",
                  none, none, true},
         }) {
        const CommandLine line = ReadCommandLine(c.arguments);
        // front() on an empty vector is undefined, so the row without arguments gets a name of its
        // own.
        const std::string seen = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(line.asks, c.asks) << seen;
        EXPECT_EQ(line.start, c.start) << seen;
        EXPECT_EQ(line.channel, c.channel) << seen;
        EXPECT_EQ(line.stop, c.stop) << seen;
        EXPECT_EQ(line.enable, c.enable) << seen;
    }
    EXPECT_EQ(ReadCommandLine({"-session", "10d5a0b_1799_2", "--enable"}).session, "10d5a0b_1799_2");
}

TEST(CommandLine, AMistakeSaysWhat) {
    // The first row spells out its pair type, from which the loop deduces the type of the whole
    // list; the bare braces after it convert to that. Worked values: 32767 digits plus the 7
    // characters of "{ENTER}" make 32774. The bytes C2 9B are valid UTF-8 for a control character,
    // so they alone are escaped and the ä stays; beside a stray FF the text is not UTF-8, and the
    // bytes of the ä are escaped too. 30 February has the right form but is no date.
    for (const auto& [arguments, said] :
         {std::pair<Arguments, std::string>{{"--stop"}, "--stop needs a value, as in --stop 22:15"},
          {{"--start", "22:15", "--channel"}, "--channel needs a value, as in --channel '7{ENTER}'"},
          {{"--record"}, "unknown option --record (--help lists them)"},
          {{"22:15"}, "unknown option 22:15 (--help lists them)"},
          // Quoted on one line, with nothing a terminal would act on, and
          // cut where it runs long.
          {{"--x\n\x1b[2J"}, "unknown option --x\\x0A\\x1B[2J (--help lists them)"},
          {{"-\xc2\x9b\xc3\xa4"}, "unknown option -\\xC2\\x9B\u00e4 (--help lists them)"},
          {{"-\xff\xc3\xa4"}, "unknown option -\\xFF\\xC3\\xA4 (--help lists them)"},
          {{std::string(100, 'x')}, "unknown option " + std::string(64, 'x') + "\u2026 (--help lists them)"},
          // A value that a box would cut, or that is not text, is refused,
          // never changed.
          {{"--channel", std::string(32767, '1') + "{ENTER}"},
           "--channel is 32774 characters long; a box holds at most 32767"},
          {{"--channel=7\xff{ENTER}"}, "--channel is not valid UTF-8 from character 2 on"},
          {{"--start", "22:15\xc3"}, "--start is not valid UTF-8 from character 6 on"},
          {{"--since", "yesterday"}, "--since needs a local date and time, as in --since 2026-12-14T22:00:00"},
          {{"--since", "2026-02-30T22:00:00"}, "--since needs a local date and time, as in --since 2026-12-14T22:00:00"}}) {
        const CommandLine line = ReadCommandLine(arguments);
        EXPECT_EQ(line.asks, CommandLine::Asks::Mistake);
        EXPECT_EQ(line.mistake, said);
    }
    // Matched with its quotes and the trailing &, so a change to this example in the help text
    // must be made here too.
    EXPECT_NE(CommandLineHelp().find("Kalvero --start 22:15 --channel '7{ENTER}' --stop 23:00 --enable &"),
              std::string::npos);
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(VersionLine().rfind("Kalvero 0.", 0), 0u);
}

// The time until which a Kalvero ran, as a restarted one reads it.
TEST(RestartCommand, TheTimeSinceReadsBack) {
    // The hour, minute and second add up to 79509 seconds after midnight; the one-digit 5 and 9
    // show that the text pads with zeros.
    const TimeValue wall = FromSeconds(DayNumber(std::chrono::sys_days{std::chrono::year{2026} / 12 / 14}) *
                                           SecondsPerDay +
                                       22 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(SinceText(wall), "2026-12-14T22:05:09");
    // ASSERT ends the test here on an empty result, before the next line dereferences it.
    ASSERT_TRUE(ReadSince("2026-12-14T22:05:09"));
    EXPECT_EQ(ToSeconds(*ReadSince("2026-12-14T22:05:09")), ToSeconds(wall));
    // The T between date and time is required, and nothing may follow the seconds.
    EXPECT_FALSE(ReadSince("2026-12-14 22:05:09"));
    EXPECT_FALSE(ReadSince("2026-12-14T22:05:09x"));
}

// The command line Windows keeps for a restart, quoted so that the
// program's reading of it gives the same arguments back.
TEST(RestartCommand, QuotesWhatWindowsWouldSplit) {
    for (const auto& [arguments, line] :
         {std::pair<Arguments, std::string>{{"--start", "22:15:00", "--channel", "7{ENTER}", "--enable"},
                                            "--start 22:15:00 --channel 7{ENTER} --enable"},
          {{"--start", "24.12.2026 22:15:00"}, "--start \"24.12.2026 22:15:00\""},
          {{"--channel", ""}, "--channel \"\""},
          {{"--channel", "say \"hi\""}, "--channel \"say \\\"hi\\\"\""},
          {{"--channel", "a\\b c\\"}, "--channel \"a\\b c\\\\\""},
          {{"--channel", "a\\\"b"}, "--channel \"a\\\\\\\"b\""},
          {{"--channel", "C:\\x"}, "--channel C:\\x"}}) {
        EXPECT_EQ(WindowsCommandLine(arguments), line);
    }
}

}  // namespace
}  // namespace kalvero
