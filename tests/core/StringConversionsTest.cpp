/*
 * Checks the conversions between UTF-8, UTF-16 and ANSI text, and with them case changes, hex
 * output, SHA-256 digests and the repair of text read in the wrong encoding. Most tests run a
 * table of inputs and expected results through one loop and print the input or name of a row that
 * fails. Validation and conversion treat bad bytes differently: the validator tells truncated from
 * ill-formed text, while the converters put U+FFFD in its place and go on. Null text counts as
 * empty in the calls that are tried with it.
 */
#include "core/text/StringConversions.h"

#include "platform/base/Exceptions.h"
#include "platform/base/LegacyCodePage.h"

#include <gtest/gtest.h>

#include <string>

TEST(ValidateUtf8, FollowsTheTableOfWellFormedSequences)
{
    // Truncated means that the text stops before its last sequence is complete: E2 82 lacks the
    // third of three bytes. Once the bytes present already break the rules, the result is
    // ill-formed, as with C3 41, where 41 cannot continue C3.
    const struct {
        std::string bytes;
        int result;
    } cases[] = {
        {"", kUtf8WellFormed},
        {"abc", kUtf8WellFormed},
        {"\xC3\xA9", kUtf8WellFormed},
        {"\xE0\xA0\x80", kUtf8WellFormed},                 // first three-byte form
        {"\xEF\xBF\xBD", kUtf8WellFormed},                 // U+FFFD
        {"\xF0\x90\x80\x80", kUtf8WellFormed},             // first four-byte form
        {"\xF4\x8F\xBF\xBF", kUtf8WellFormed},             // U+10FFFF
        {"\xC3", kUtf8Truncated},
        {"a\xE2\x82", kUtf8Truncated},
        {"\x41\xFF", kUtf8Truncated},                      // an invalid lead byte at the end counts as cut off
        {"\xC0\x80", kUtf8IllFormed},                      // overlong
        {"\xC1\xBF", kUtf8IllFormed},                      // overlong
        {"\xE0\x9F\xBF", kUtf8IllFormed},                  // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", kUtf8IllFormed},              // overlong four-byte form
        {"\xED\xA0\x80", kUtf8IllFormed},                  // surrogate
        {"\xF4\x90\x80\x80", kUtf8IllFormed},              // above U+10FFFF
        {"\xF5\x80\x80\x80", kUtf8IllFormed},              // lead byte above F4
        {"\x80\x41", kUtf8IllFormed},                      // stray continuation byte
        {"\xC3\x41", kUtf8IllFormed},                      // missing continuation byte
        {"\xF8\x88\x80\x80\x80", kUtf8IllFormed},          // five-byte form
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateUtf8Text(c.bytes.c_str()), c.result) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ValidateUtf8Text(nullptr), kUtf8WellFormed);
}

TEST(ValidateUtf8, ChecksTheRangeIncludingZeroBytes)
{
    // The end pointer is exclusive and a zero byte does not stop the check. The first four bytes
    // end with the complete pair C3 A9; the fifth adds a lone C3, which would go unnoticed if the
    // scan stopped at index 1.
    const BYTE bytes[] = {'a', 0, 0xC3, 0xA9, 0xC3};
    EXPECT_EQ(ValidateUtf8(bytes, bytes + 4), kUtf8WellFormed);
    EXPECT_EQ(ValidateUtf8(bytes, bytes + 5), kUtf8Truncated);
    EXPECT_EQ(ValidateUtf8(bytes, bytes), kUtf8WellFormed);
}

TEST(Utf8ToWideN, CutsToTheLimitInUtf16Units)
{
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, so 9F and e would run together. The text has 7 bytes but 5 UTF-16 units, and the
    // limit counts units: 3 gives three letters although they take 4 bytes. A limit of -1 means no
    // limit.
    const char* grusse = "Gr\xC3\xBC\xC3\x9F" "e";
    const struct {
        const char* text;
        int limit;
        const char16_t* result;
    } cases[] = {
        {grusse, 3, u"Grü"}, {grusse, 10, u"Grüße"}, {grusse, -1, u"Grüße"}, {grusse, 5, u"Grüße"},
        {grusse, 0, u""},    {"", 3, u""},           {nullptr, 3, u""},
        // A pair the limit would split is left out whole rather than halved.
        {"a\xF0\x9F\x98\x80" "b", 2, u"a"}, {"a\xF0\x9F\x98\x80" "b", 3, u"a\U0001F600"},
    };
    // A null char pointer must not be streamed, so the message prints a substitute for it.
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToWideN(c.text, c.limit), CStringW(c.result)) << (c.text ? c.text : "(null)") << " " << c.limit;
}

TEST(StringConversions, UtfRoundTripsAndNullInputs)
{
    // The sample holds UTF-8 sequences of one to four bytes; the last character is also a
    // surrogate pair in UTF-16.
    const char16_t* wide = u"Grüße € \U0001F600";
    const char* utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80";
    EXPECT_EQ(WideToUtf8(wide), CStringA(utf8));
    EXPECT_EQ(WideToUtf8String(wide), CStringA(utf8));
    EXPECT_EQ(WideToAnsi(wide), CStringA(utf8)) << "the ANSI code page is UTF-8 here";
    EXPECT_EQ(WideToAnsiString(wide), CStringA(utf8));
    EXPECT_EQ(Utf8ToWide(utf8), CStringW(wide));
    EXPECT_EQ(AnsiToWide(utf8), CStringW(wide));
    EXPECT_EQ(AnsiToWideString(utf8), CStringW(wide));
    EXPECT_EQ(AnsiToWideStd(std::string(utf8)), std::u16string(wide));

    EXPECT_TRUE(WideToUtf8(nullptr).IsEmpty());
    EXPECT_TRUE(WideToAnsi(nullptr).IsEmpty());
    EXPECT_TRUE(AnsiToWide(nullptr).IsEmpty());
    EXPECT_TRUE(Utf8ToWide(nullptr).IsEmpty());

    // Ill-formed input is replaced, not reported.
    EXPECT_EQ(Utf8ToWide("a\xFF" "b"), CStringW(u"a\uFFFDb"));
    // D800 is the first half of a pair and b cannot be its second half, so it becomes U+FFFD,
    // which is EF BF BD in UTF-8. The closing 0 is needed because the call gets a pointer without
    // a length.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(WideToUtf8(lone), CStringA("a\xEF\xBF\xBD" "b"));
}

// Each character maps to one of the same size. The sharp s stays as it is, since SS would add a
// unit, and U+0130 becomes a plain i without a combining dot. Both small sigmas share one capital,
// while lowering leaves a final sigma alone. The Deseret letter shows that a surrogate pair is
// mapped as one character.
TEST(StringConversions, CaseChangesKeepTheLength)
{
    const struct {
        const char16_t* text;
        const char16_t* upper;
        const char16_t* lower;
    } cases[] = {
        {u"Straße", u"STRAßE", u"straße"},
        {u"ÄÖÜ äöü", u"ÄÖÜ ÄÖÜ", u"äöü äöü"},
        {u"istanbul \u0130", u"ISTANBUL \u0130", u"istanbul i"},
        {u"\u03A3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2", u"\u03A3\u038A\u03A3\u03A5\u03A6\u039F\u03A3",
         u"\u03C3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2"},
        {u"\U00010428x", u"\U00010400X", u"\U00010428x"}, // Deseret, outside the basic plane
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        // Both calls change the string in place, so each needs its own copy.
        CStringW upper(c.text), lower(c.text);
        MakeUpperLocale(upper);
        MakeLowerLocale(lower);
        EXPECT_EQ(upper, CStringW(c.upper)) << CStringA(CStringW(c.text)).GetString();
        EXPECT_EQ(lower, CStringW(c.lower)) << CStringA(CStringW(c.text)).GetString();
        EXPECT_EQ(lower.GetLength(), CStringW(c.text).GetLength());
    }
}

TEST(BytesToHex, TwoUpperCaseDigitsPerByte)
{
    const BYTE bytes[] = {0x00, 0x0F, 0xA0, 0xFF, 0x5C};
    EXPECT_EQ(BytesToHex(bytes, 3), CStringA("000FA0"));
    EXPECT_EQ(BytesToHex(bytes, 5), CStringA("000FA0FF5C"));
    EXPECT_EQ(BytesToHex(bytes, 0), CStringA(""));
    CStringA target("old text");
    // The previous content is replaced: the result is the six digits alone, not the old text
    // followed by them.
    BytesToHexAppend(bytes, 3, target);
    EXPECT_EQ(target, CStringA("000FA0"));
}

TEST(BytesToHex, RefusesACountTheStringCannotHold)
{
    const BYTE bytes[] = {1};
    // Two digits per byte turn 0x40000000 into 0x80000000, one more than the largest int. The
    // other count is the largest size_t, whose double wraps around. The refusal has to come before
    // any byte is read, because the array holds only one.
    for (size_t count : {size_t(0x40000000), size_t(-1)}) {
        bool refused = false;
        try {
            BytesToHex(bytes, count);
        } catch (CInvalidArgException* e) {
            refused = true;
            // MFC exceptions are caught by pointer, and the handler that ends them must release
            // them with Delete.
            e->Delete();
        }
        EXPECT_TRUE(refused) << count;
    }
}

TEST(CalcSha256Hex, PublishedDigests)
{
    EXPECT_EQ(CalcSha256Hex(""), CStringA("E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"));
    EXPECT_EQ(CalcSha256Hex(nullptr), CalcSha256Hex(""));
    EXPECT_EQ(CalcSha256Hex("abc"), CStringA("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
}

namespace {
// What an importer makes of bytes when it reads them as 8-bit text.
std::u16string ReadAs8Bit(const std::string& bytes)
{
    return platform::LegacyBytesToWide(bytes);
}
// Puts the low byte first: H, U+0048, becomes 48 00, and the Cyrillic U+041F becomes 1F 04.
std::string Utf16LeBytes(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}
} // namespace

TEST(RecodeWideText, RepairsUnicodeAndUtf8ReadAs8BitText)
{
    // Inputs with a zero inside pass their length, since a constructor that takes only a pointer
    // would stop at the zero. The even-length rows matter because six or four 8-bit characters
    // could also be the bytes of three or two UTF-16 units, so length alone must not trigger a
    // repair. Big-endian input is expected back as it went in.
    const struct {
        const char* name;
        std::u16string input;
        std::u16string result;
    } cases[] = {
        {"empty", u"", u""},
        {"ASCII as UTF-16", ReadAs8Bit(Utf16LeBytes(u"Hello")), u"Hello"},
        {"Latin-1 as UTF-16", ReadAs8Bit(Utf16LeBytes(u"Grüße")), u"Grüße"},
        {"Cyrillic as UTF-16", ReadAs8Bit(Utf16LeBytes(u"Привет мир")), u"Привет мир"},
        {"UTF-16 with terminator", ReadAs8Bit(Utf16LeBytes(std::u16string(u"Hi\0", 3))), u"Hi"},
        {"UTF-8 read as 8-bit", ReadAs8Bit("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), u"Grüße €"},
        // Texts that need no repair come back unchanged.
        {"correct Latin-1", u"Grüße", u"Grüße"},
        {"correct even-length Latin-1", u"Grüßen", u"Grüßen"},
        {"correct Cyrillic", u"Привет", u"Привет"},
        {"plain ASCII", u"Hello world", u"Hello world"},
        {"ASCII of repeated letters", u"Mama", u"Mama"},
        {"big-endian UTF-16", ReadAs8Bit(std::string("\0H\0i", 4)), ReadAs8Bit(std::string("\0H\0i", 4))},
        {"symbols outside the page", u"€ ✓", u"€ ✓"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecodeWideText(c.input), c.result) << c.name;
}
