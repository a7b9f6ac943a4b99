#include "app/channel_problems.h"

#include <gtest/gtest.h>

namespace kalvero {
namespace {

TEST(ChannelProblems, NoneForATypableChannel) {
    ChannelProblems problems;
    problems.CheckChannel("+(ab)~{F5}7");
    EXPECT_FALSE(problems.Any());
    EXPECT_EQ(problems.Text(), "");
}

TEST(ChannelProblems, NotationAndControlCharactersAreShownWhileTyped) {
    ChannelProblems problems;
    problems.CheckChannel("7{FOO}");
    EXPECT_TRUE(problems.Any());
    EXPECT_EQ(problems.Text(), "position 3: unknown key name FOO");
    problems.CheckChannel("7\a");
    EXPECT_EQ(problems.Text(), "position 2: the control character U+0007 cannot be typed");
    problems.CheckChannel("7");
    EXPECT_FALSE(problems.Any());
}

TEST(ChannelProblems, FailuresStayUntilClearedAndKeysUnavailableStaysForGood) {
    ChannelProblems problems;
    problems.SetKeysUnavailable("no XTest");
    problems.CheckChannel("{");
    problems.AddFailure("Record key not typed: display gone");
    problems.AddFailure("Keys not typed: display gone");
    EXPECT_EQ(problems.Text(),
              "Keys cannot be typed: no XTest\n"
              "position 1: unclosed {\n"
              "Record key not typed: display gone\n"
              "Keys not typed: display gone");

    problems.ClearFailures();
    problems.CheckChannel("7");
    EXPECT_TRUE(problems.Any());
    EXPECT_EQ(problems.Text(), "Keys cannot be typed: no XTest");
    problems.SetKeysUnavailable("");
    EXPECT_FALSE(problems.Any());
}

}  // namespace
}  // namespace kalvero
