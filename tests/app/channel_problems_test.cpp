#include "app/channel_problems.h"

#include <gtest/gtest.h>

namespace kalvero {
namespace {

const std::string Summary = NotationSummary();

TEST(ChannelProblems, AValidChannelShowsHowTheNotationIsWritten) {
    ChannelProblems problems;
    for (const char* text : {"", "+(ab)~{F5}7", "C{+}{+}"}) {
        problems.CheckChannel(text);
        EXPECT_FALSE(problems.Invalid()) << text;
        EXPECT_EQ(problems.Text(), Summary) << text;
    }
}

// Each fault names the character and how to write it as a sign.
TEST(ChannelProblems, AnInvalidChannelSaysWhyAndHowToWriteIt) {
    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {
             Case{"C++", "position 3: + holds Shift for the next key, and none follows; for a plus sign write {+}"},
             Case{"50%", "position 3: % holds Alt for the next key, and none follows; for a percent sign write {%}"},
             Case{"{FOO", "position 1: { starts a key name, as in {ENTER}, and is not closed; for a brace write {{}"},
             Case{"7\a", "position 2: the control character U+0007 cannot be typed"},
         }) {
        ChannelProblems problems;
        problems.CheckChannel(c.text);
        EXPECT_TRUE(problems.Invalid()) << c.text;
        EXPECT_EQ(problems.Text(), c.reason) << c.text;
    }
}

// A failure of the last trigger is a note with its time, not a red box: a
// valid text typed afterwards is not shown as invalid, and the note stays
// until the next arming.
TEST(ChannelProblems, FailuresAreNotesWithTheirTime) {
    ChannelProblems problems;
    problems.CheckChannel("{FOO");
    problems.AddFailure("Channel text not typed: position 1: unclosed brace", "22:15:00");
    problems.AddFailure("The screen was locked at 22:15:00: the start waits for it to be unlocked", "");
    problems.CheckChannel("7");
    EXPECT_FALSE(problems.Invalid());
    EXPECT_EQ(problems.Text(),
              "At 22:15:00: Channel text not typed: position 1: unclosed brace\n"
              "The screen was locked at 22:15:00: the start waits for it to be unlocked\n" +
                  Summary);
    problems.ClearFailures();
    EXPECT_EQ(problems.Text(), Summary);
}

// Where no key can be typed at all, no text in the box can be: red for as
// long as the program runs.
TEST(ChannelProblems, KeysUnavailableStaysForGood) {
    ChannelProblems problems;
    problems.SetKeysUnavailable("no XTest");
    problems.CheckChannel("7");
    EXPECT_TRUE(problems.Invalid());
    EXPECT_EQ(problems.Text(), "Keys cannot be typed: no XTest\n" + Summary);
    problems.SetKeysUnavailable("");
    EXPECT_FALSE(problems.Invalid());
}

}  // namespace
}  // namespace kalvero
