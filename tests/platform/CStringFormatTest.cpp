#include "platform/base/CStringT.h"
#include "platform/base/Utf8Encoding.h"

#include <gtest/gtest.h>

namespace {

template <typename... Args>
CString Fmt(const char16_t* format, const Args&... args)
{
    CString s;
    s.Format(format, args...);
    return s;
}

TEST(CStringFormat, FollowsTheFrameworkConventions)
{
    const CStringA narrow("narrow");
    const struct {
        CString actual;
        const char16_t* expected;
    } cases[] = {
        {Fmt(u"%#010x", 0x800405D1u), u"0x800405d1"},
        {Fmt(u"%#010x", 0), u"0000000000"},
        {Fmt(u"%#010x", 0x1A), u"0x0000001a"},
        {Fmt(u"%#02d-%#02d", 5, 12), u"05-12"},
        {Fmt(u"%#03d", 7), u"007"},
        {Fmt(u"%d", 0x80040500u), u"-2147220224"},
        {Fmt(u"%u", -1), u"4294967295"},
        {Fmt(u"%x", -1), u"ffffffff"},
        {Fmt(u"%I64d", int64_t(-5000000000)), u"-5000000000"},
        {Fmt(u"%lld|%llu", int64_t(-1), uint64_t(18446744073709551615ull)), u"-1|18446744073709551615"},
        {Fmt(u"%g %g %g", 0.1, 1e20, 100000.0), u"0.1 1e+20 100000"},
        {Fmt(u"%.2f", 2.345), u"2.35"},
        {Fmt(u"%c%c", u'A', u'\x00e9'), u"A\x00e9"},
        {Fmt(u"%s and %S", u"wide", "narrow"), u"wide and narrow"},
        {Fmt(u"%s/%s", CString(u"W"), narrow), u"W/narrow"},
        {Fmt(u"[%5s][%-5s][%.2s]", u"ab", u"ab", u"abcd"), u"[   ab][ab   ][ab]"},
        {Fmt(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {Fmt(u"100%%"), u"100%"},
        {Fmt(u"%d %d"), u" "},            // missing arguments print nothing
        {Fmt(u"%s", 42), u""},            // a number where text is expected is not read as a pointer
        {Fmt(u"%*d", 4, 7), u"   7"},
        {Fmt(u"%p", reinterpret_cast<void*>(0x1234)), u"0000000000001234"},
        {Fmt(u"%S", "Gr\xc3\xbc\xc3\x9f" "e"), u"Gr\x00fc\x00df" u"e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, CString(c.expected)) << CStringA(c.expected).GetString();
}

TEST(CStringFormat, NarrowFormatTakesNarrowStringsForPercentS)
{
    CStringA s;
    s.Format("%s|%S|%d", "a", u"\x00e9", 3);
    EXPECT_EQ(s, "a|\xc3\xa9|3");
    s.AppendFormat("%05.1f", 2.25);
    EXPECT_EQ(s, "a|\xc3\xa9|3002.2");
}

// %c takes one UTF-16 unit: a wide format writes it as it is, a narrow one as its UTF-8 bytes (the
// width still counts it as one character).
TEST(CStringFormat, PercentCBeyondOneByte)
{
    EXPECT_EQ(Fmt(u"[%c|%c|%-3c]", u'\x20AC', 0x00E9, u'\x0416'), CString(u"[\x20AC|\x00E9|\x0416  ]"));
    const struct {
        const char* format;
        char16_t character;
        const char* expected;
    } cases[] = {
        {"%c", u'A', "A"},
        {"%c", u'\x00E9', "\xC3\xA9"},
        {"%c", u'\x20AC', "\xE2\x82\xAC"},
        {"[%3c]", u'\x00E9', "[  \xC3\xA9]"},
    };
    for (const auto& c : cases) {
        CStringA s;
        s.Format(c.format, c.character);
        EXPECT_EQ(s, CStringA(c.expected)) << c.format << " " << int(c.character);
    }
}

// "text.Format(u"%s (%d)", text, n)" is a natural way to decorate a text; the string must still
// read its old value while the new one is built.
TEST(CStringFormat, TheStringItselfMayBeTheFormatOrAnArgument)
{
    const CString original(u"a subject long enough to live on the heap");
    CString s = original;
    s.Format(u"%s (%d)", s, 2);
    EXPECT_EQ(s, original + u" (2)");

    s = original;
    s.Std().shrink_to_fit(); // the first appended character moves the buffer
    s.AppendFormat(u", %s", s);
    EXPECT_EQ(s, original + u", " + original);

    s = u"%d items";
    s.Format(s, 3);
    EXPECT_EQ(s, CString(u"3 items"));
}

TEST(CString, ExtractionClampsLikeTheFramework)
{
    const CString s(u"abcdef");
    EXPECT_EQ(s.Mid(2, 2), u"cd");
    EXPECT_EQ(s.Mid(-3, 2), u"ab");
    EXPECT_EQ(s.Mid(4, 100), u"ef");
    EXPECT_EQ(s.Mid(7), u"");
    EXPECT_EQ(s.Left(-1), u"");
    EXPECT_EQ(s.Left(100), u"abcdef");
    EXPECT_EQ(s.Right(2), u"ef");
    EXPECT_EQ(s.Right(100), u"abcdef");
    EXPECT_EQ(s.Find(u'c'), 2);
    EXPECT_EQ(s.Find(u"de", 1), 3);
    EXPECT_EQ(s.Find(u'a', 1), -1);
    EXPECT_EQ(s.Find(u'a', 10), -1);
    EXPECT_EQ(CString(u"a/b/c").ReverseFind(u'/'), 3);
    EXPECT_EQ(s.FindOneOf(u"xe"), 4);
}

TEST(CString, EditingAndTrimming)
{
    CString s(u"  a-b-c \t\r\n");
    s.Trim();
    EXPECT_EQ(s, u"a-b-c");
    EXPECT_EQ(s.Replace(u"-", u"--"), 2);
    EXPECT_EQ(s, u"a--b--c");
    EXPECT_EQ(s.Remove(u'-'), 4);
    EXPECT_EQ(s.Insert(1, u"XY"), 5);
    EXPECT_EQ(s, u"aXYbc");
    EXPECT_EQ(s.Delete(1, 10), 1);
    CString t(u"xxhixx");
    t.Trim(u'x');
    EXPECT_EQ(t, u"hi");

    int pos = 0;
    CString list(u";a;;b;");
    EXPECT_EQ(list.Tokenize(u";", pos), u"a");
    EXPECT_EQ(list.Tokenize(u";", pos), u"b");
    EXPECT_EQ(list.Tokenize(u";", pos), u"");
    EXPECT_EQ(pos, -1);
}

TEST(CString, CaseMappingAndComparisonUseUnicodeRules)
{
    CString s(u"stra\u00dfe \u00e9t\u00e9");
    s.MakeUpper();
    EXPECT_EQ(s, u"STRASSE \x00c9T\x00c9");
    EXPECT_EQ(CString(u"\x00c9T\x00c9").MakeLower(), u"\x00e9t\x00e9");
    EXPECT_EQ(CString(u"\x00e9t\x00e9").CompareNoCase(u"\x00c9T\x00c9"), 0);
    EXPECT_LT(CString(u"abc").CompareNoCase(u"ABD"), 0);
    EXPECT_LT(CString(u"a").Compare(u"b"), 0);
    EXPECT_LT(CString(u"\x00e9").Collate(u"f"), 0); // by code unit it would sort after f
}

TEST(CString, ConvertsBetweenWidthsThroughUtf8)
{
    CStringA utf8(CString(u"\x00e9\xD83D\xDE00"));
    EXPECT_EQ(utf8, "\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(CString(utf8), u"\x00e9\xD83D\xDE00");
    // Ill-formed input becomes replacement characters, never dropped silently or over-read.
    EXPECT_EQ(CString("a\xc3"), u"a\xFFFD");
    EXPECT_EQ(CString("\xed\xa0\x80" "b"), u"\xFFFD" u"b");
    EXPECT_EQ(CStringA(CString(u"\xD800x")), "\xef\xbf\xbdx");
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), u"");
}

// The room a writer reserves (Utf8Length) is exactly what the conversion writes, at every width of
// character and for every ill-formed unit; case mapping of ASCII and of other letters agrees with ICU's.
TEST(CString, Utf8LengthIsWhatTheConversionWrites)
{
    const struct {
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"aZ~", "aZ~"},
        {u"\x00e9\x07ff", "\xc3\xa9\xdf\xbf"},
        {u"\x0800\xffff", "\xe0\xa0\x80\xef\xbf\xbf"},
        {u"\xD83D\xDE00!", "\xf0\x9f\x98\x80!"},
        {u"x\xDC00", "x\xef\xbf\xbd"},       // a lone low surrogate
        {u"\xD800", "\xef\xbf\xbd"},         // a high one at the end
        {u"\xD800\xD800\xDC00", "\xef\xbf\xbd\xf0\x90\x80\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Utf8Length(c.text), c.utf8.size());
        std::string written(c.utf8.size(), '\0');
        EXPECT_EQ(platform::Utf16ToUtf8Into(c.text, written.data()), c.utf8.size());
        EXPECT_EQ(written, c.utf8);
        EXPECT_EQ(platform::Utf16ToUtf8(c.text), c.utf8);
    }
    EXPECT_EQ(CString(u"Bench-42@Example.ORG").MakeLower(), u"bench-42@example.org");
    EXPECT_EQ(CString(u"bench-42@example.org").MakeUpper(), u"BENCH-42@EXAMPLE.ORG");
    EXPECT_EQ(CString(u"\x00c9" u"Ab").MakeLower(), u"\x00e9" u"ab");
}

TEST(CString, BufferAccess)
{
    CString s;
    char16_t* p = s.GetBuffer(10);
    p[0] = u'h';
    p[1] = u'i';
    p[2] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"hi");
    EXPECT_EQ(s.GetLength(), 2);
    s.GetBufferSetLength(1);
    EXPECT_EQ(s, u"h");
}

} // namespace
