#include <gtest/gtest.h>

#include "Utf16.h"

TEST(Utf16, RoundTripsEveryPlane) {
    const char* texts[] = {"",   "points", "Счёт 1234", "점수", "スコア", "I scored 🎉 in Quorvel 𝄞",
                           "\0a"};
    for (const char* t : texts) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(t)), t);
    EXPECT_EQ(utf8ToUtf16("🎉"), (std::u16string{0xD83C, 0xDF89}));  // a pair, not six bytes' worth
    EXPECT_EQ(utf8ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"\xE2\x82", u"\uFFFD"},          // cut short at the end
        {"\xE2\x82x", u"\uFFFDx"},        // cut short before a plain byte
        {"\x80z", u"\uFFFDz"},            // stray continuation byte
        {"\xC0\xAF", u"\uFFFD"},          // overlong "/"
        {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83C, u'x'}), "\xEF\xBF\xBDx");  // lone high half
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDF89}), "\xEF\xBF\xBD");         // lone low half
}
