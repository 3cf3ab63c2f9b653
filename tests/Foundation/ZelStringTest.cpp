/*
 * Pins how zelString fills numbered placeholders, formats integers, replaces text and
 * concatenates. Placeholders are matched as plain text and not parsed as numbers, which explains
 * the less obvious rows of the table. The expected strings are exact, so they also settle what
 * happens with unsupported bases and with the smallest int.
 */
#include <gtest/gtest.h>

#include <climits>

#include "zelString.h"

namespace {

struct ArgCase {
    const char* text;
    int value;
    const char* expected;
};

}  // namespace

TEST(ZelString, ArgFillsTheLowestPlaceholderFoundByText) {
    const ArgCase cases[] = {
        {"record_%1", 20, "record_20"},
        {"levels/level_%1.json", 7, "levels/level_7.json"},
        {"no placeholder", 3, "no placeholder"},
        {"a%2b%1", 7, "a%2b7"},                // %1 is looked for before %2, wherever it sits
        {"x%1y%1", 4, "x4y%1"},                // only the first occurrence
        {"only %10 here", 5, "only 50 here"},  // "%1" is found inside "%10"
        {"x%19", 3, "x39"},
        {"%20 stays", 1, "10 stays"},  // no %20 as such, but "%2" is found inside it
        {"%5", -12, "-12"},
        {"100%", 1, "100%"},
    };
    for (const auto& c : cases) {
        // A new string for each row, so that a placeholder filled in one case cannot affect
        // another.
        zelString s(c.text);
        EXPECT_EQ(s.arg(c.value).getString(), c.expected) << c.text;
    }
}

TEST(ZelString, SuccessiveArgsFillInOrderAndChain) {
    zelString s("%1-%2-%3");
    EXPECT_EQ(s.arg(1).arg(2).replaceArg("three").getString(), "1-2-three");
    // The filled text itself is searched too: a value holding "%1" is filled next.
    zelString t("%2/%3");
    // The first call fills %2 and gives "%1/%3". The 9 then goes into the %1 that came from the
    // value, and %3 is left as it was.
    EXPECT_EQ(t.replaceArg("%1").arg(9).getString(), "9/%3");
}

TEST(ZelString, FromIntTable) {
    // Bases outside 2 to 16 give an empty string. INT_MIN is listed in three bases because its
    // magnitude does not fit in an int, so negating it as an int would overflow. For an ordinary
    // base, 35 in base 7 is 5 * 7 + 0, written "50".
    struct Case {
        int value, base;
        const char* expected;
    } cases[] = {
        {0, 10, "0"},
        {0, 2, "0"},
        {-255, 16, "-ff"},
        {255, 2, "11111111"},
        {INT_MAX, 16, "7fffffff"},
        {INT_MIN, 10, "-2147483648"},
        {INT_MIN, 2, "-10000000000000000000000000000000"},
        {INT_MIN, 16, "-80000000"},
        {35, 7, "50"},
        {-1, 10, "-1"},
        {5, 1, ""},
        {5, 17, ""},
        {5, 0, ""},
        {5, -10, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelString::fromInt(c.value, c.base).getString(), c.expected)
            << c.value << " base " << c.base;
    EXPECT_EQ(zelString(INT_MIN).getString(), "-2147483648");
}

TEST(ZelString, ReplaceOnlyTheFirstOccurrence) {
    zelString s("a-b-a");
    EXPECT_TRUE(s.replace("a", "xyz"));
    EXPECT_EQ(s.getString(), "xyz-b-a");
    EXPECT_FALSE(s.replace("q", "r"));
    // An empty search text counts as not found, so nothing is inserted and the string stays as it
    // was.
    EXPECT_FALSE(s.replace("", "r"));
    EXPECT_EQ(s.getString(), "xyz-b-a");
}

TEST(ZelString, ConcatenationLeavesOperandsAlone) {
    // The int constructor writes the number as decimal text, so b holds "6" and not a character
    // with code 6.
    zelString a("mini_"), b(6);
    zelString c = a + b;
    EXPECT_EQ(c.getString(), "mini_6");
    EXPECT_EQ(a.getString(), "mini_");
    // UTF-8 passes through as bytes.
    EXPECT_EQ((zelString("\xd0\x96 %1").arg(2) + zelString("!")).getString(), "\xd0\x96 2!");
}
