/*
 * Feeds byte strings to IsTextUnicode and checks two results: the verdict, and the mask that comes
 * back. The mask goes in holding the tests to run and comes out holding the tests that passed. The
 * table asks for all four tests and then repeats the call with a null mask, which has to give the
 * same verdict.
 */
#include "platform/base/IsTextUnicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr int kAllTests = IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS | IS_TEXT_UNICODE_REVERSE_ASCII16 |
                          IS_TEXT_UNICODE_REVERSE_STATISTICS;
// Writes the low byte of a unit first whatever the host's byte order, so u"A" becomes 41 00.
std::string Le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}
} // namespace

TEST(IsTextUnicode, JudgesUtf16LeAgainstEightBitAndReversedText)
{
    // Strings with zero bytes are built with an explicit length, as a plain literal would end at
    // the first zero. The big-endian row passes both reverse tests and is still judged not to be
    // Unicode.
    const struct {
        const char* name;
        std::string bytes;
        BOOL unicode;
        int passed;
    } cases[] = {
        {"ASCII as UTF-16", Le(u"Hello"), TRUE, IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS},
        {"with terminator", Le(std::u16string(u"Hi\0", 3)), TRUE, IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_STATISTICS},
        {"one character", Le(u"A"), TRUE, IS_TEXT_UNICODE_ASCII16},
        {"Cyrillic", Le(u"Привет"), TRUE, IS_TEXT_UNICODE_STATISTICS},
        {"big-endian ASCII", std::string("\0H\0i", 4), FALSE,
         IS_TEXT_UNICODE_REVERSE_ASCII16 | IS_TEXT_UNICODE_REVERSE_STATISTICS},
        {"8-bit text", "Hello!", FALSE, 0},
        {"8-bit repeated letters", "Mama", FALSE, 0},
        {"odd length", std::string("H\0i", 3), FALSE, 0},
        {"embedded zero unit", Le(std::u16string(u"H\0i", 3)), FALSE, 0},
        {"unpaired surrogate", Le(u"ab") + std::string("\x00\xD8", 2), FALSE, 0},
        {"empty", "", FALSE, 0},
    };
    for (const auto& c : cases) {
        // The call overwrites the mask, so it is filled again for each case.
        int tests = kAllTests;
        EXPECT_EQ(IsTextUnicode(c.bytes.data(), int(c.bytes.size()), &tests), c.unicode) << c.name;
        EXPECT_EQ(tests, c.passed) << c.name;
        EXPECT_EQ(IsTextUnicode(c.bytes.data(), int(c.bytes.size()), nullptr), c.unicode) << c.name;
    }
}

TEST(IsTextUnicode, RunsOnlyTheTestsAsked)
{
    const std::string bytes = Le(u"Hello");
    int tests = IS_TEXT_UNICODE_STATISTICS;
    EXPECT_EQ(IsTextUnicode(bytes.data(), int(bytes.size()), &tests), TRUE);
    EXPECT_EQ(tests, IS_TEXT_UNICODE_STATISTICS);
    // Without the reverse tests a byte-swapped text is not recognised as such, and not as Unicode either.
    const std::string swapped("\0H\0i", 4);
    tests = IS_TEXT_UNICODE_ASCII16;
    EXPECT_EQ(IsTextUnicode(swapped.data(), int(swapped.size()), &tests), FALSE);
}
