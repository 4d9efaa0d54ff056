/*
 * Converts text between UTF-16 and 8-bit code pages in both directions, including characters and
 * page names that cannot be converted.
 */
#include "platform/base/LegacyCodePage.h"

#include <gtest/gtest.h>

TEST(LegacyCodePage, Windows1252BothWays)
{
    // The literal is split after \xDF because the following e would be read as another hex digit.
    // Byte 0x81 maps to U+0081 and back.
    EXPECT_EQ(platform::LegacyBytesToWide("Gr\xFC\xDF" "e \x80 \x81"), u"Grüße € \u0081");
    std::string bytes;
    EXPECT_TRUE(platform::WideToLegacyBytes(u"Grüße € \u0081", bytes));
    EXPECT_EQ(bytes, "Gr\xFC\xDF" "e \x80 \x81");
}

TEST(LegacyCodePage, CharactersThePageLacksBecomeQuestionMarks)
{
    std::string bytes;
    EXPECT_FALSE(platform::WideToLegacyBytes(u"a\u0416b", bytes));
    EXPECT_EQ(bytes, "a?b");
    // A surrogate without its partner becomes a single question mark.
    const char16_t lone[] = {u'x', 0xDC00, 0};
    EXPECT_FALSE(platform::WideToLegacyBytes(lone, bytes));
    EXPECT_EQ(bytes, "x?");
    EXPECT_TRUE(platform::WideToLegacyBytes(u"", bytes));
    EXPECT_EQ(bytes, "");
}

TEST(LegacyCodePage, OtherPagesByName)
{
    EXPECT_EQ(platform::LegacyBytesToWide("\xC6", "windows-1251"), u"Ж");
    std::string bytes;
    EXPECT_FALSE(platform::WideToLegacyBytes(u"x", bytes, "no-such-charset"));
    EXPECT_EQ(platform::LegacyBytesToWide("x", "no-such-charset"), u"");
}
