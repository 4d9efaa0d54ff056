// RtfToPlainText and PlainTextToRtf: both forms of the plain text, the edge cases of the conversions,
// and conversions on many threads at once.
#include "richtext/RichTextConversion.h"
#include "richtext/RichTextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A failed conversion is recorded with its RTF, and the test goes on with the text it got.
std::string ToPlain(const std::string& rtf, bool normalise)
{
    CStringA text;
    EXPECT_TRUE(RtfToPlainText(rtf.c_str(), text, normalise)) << rtf;
    return text.GetString();
}

std::string ToRtf(const char16_t* text)
{
    CStringA rtf;
    EXPECT_TRUE(PlainTextToRtf(CStringW(text), rtf));
    return rtf.GetString();
}

// The group is left open for the cases to close; the final space ends \fs20.
const char kNoteHeader[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}\\pard\\f0\\fs20 ";

TEST(RtfToPlainText, BothFormsOfTheText)
{
    const std::string h = kNoteHeader;
    const struct {
        std::string rtf;
        // Breaks are a single "\r" and text that is not empty gets a closing one. Up to two \par
        // at the end vanish first: three of them leave one break, and with the closing one that
        // gives "one\r\r".
        const char* normalised;
        // Breaks are "\r\n" and none is added at the end, so the same three \par give "one\r\n".
        // Both forms leave out hidden text, pictures, objects and field instructions, and both
        // turn \'0d\'0a into two breaks, not one.
        const char* stored; // normalise not set
    } cases[] = {
        {"", "", ""},
        {"{\\rtf1}", "", ""},
        {h + "one}", "one\r", "one"},
        {h + "one\\par}", "one\r", "one"},
        {h + "one\\par\\par}", "one\r", "one"},
        {h + "one\\par\\par\\par}", "one\r\r", "one\r\n"},
        {h + "one\\par two\\line three\\tab four}", "one\rtwo\rthree\tfour\r", "one\r\ntwo\r\nthree\tfour"},
        {h + "a\\u10?b\\'0d\\'0ac\\par}", "a\rb\r\rc\r", "a\r\nb\r\n\r\nc"},
        {h + "shown{\\v hidden} text\\par}", "shown text\r", "shown text"},
        {h + "go to {\\field{\\*\\fldinst{HYPERLINK \"https://example.org\"}}{\\fldrslt{\\ul\\cf1 the site}}} now}",
         "go to the site now\r", "go to the site now"},
        {h + "a{\\pict\\pngblip 89504e47}b{\\object\\objemb{\\*\\objdata 0102}}c}", "abc\r", "abc"},
        {"plain text\r\nnot RTF", "plain text\rnot RTF\r", "plain text\r\nnot RTF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToPlain(c.rtf, true), c.normalised) << c.rtf;
        EXPECT_EQ(ToPlain(c.rtf, false), c.stored) << c.rtf;
    }
}

TEST(RtfToPlainText, TextOfExactly131070BytesGetsNoClosingBreak)
{
    // The lengths on either side show that this is an exception for one exact size and not a limit
    // from which the break is left out.
    for (size_t length : {131069u, 131070u, 131071u}) {
        const std::string text = ToPlain(kNoteHeader + std::string(length, 'x') + "}", true);
        EXPECT_EQ(text.size(), length == 131070u ? length : length + 1);
        EXPECT_EQ(text.back() == '\r', length != 131070u);
    }
}

TEST(RtfToPlainText, NoInputIsAFailure)
{
    // Starts with content to show that a failed call empties the result and does not leave the old
    // text behind.
    CStringA text("left over");
    EXPECT_FALSE(RtfToPlainText(nullptr, text, true));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(PlainTextToRtf, WritesTheNoteDefaultAndParagraphs)
{
    // Mixes the three kinds of line break; each has to become one paragraph.
    const std::string rtf = ToRtf(u"first\r\nsecond\rthird\nfourth\tend");
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0", 0), 0u);
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}"), std::string::npos);
    // The empty first entry is the automatic colour, so black is number 1, the \cf1 in front of
    // the text.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue0;}"), std::string::npos);
    EXPECT_NE(rtf.find("\\fs20\\cf1 first\\par"), std::string::npos);
    const richtext::CRichTextDoc doc = rttest::Read(rtf);
    EXPECT_EQ(rttest::Shape(doc), "first<p>second<p>third<p>fourth\tend");
    // \fs counts half points: 20 is 10 points, or 200 twips.
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.heightTwips, 200);
    EXPECT_EQ(doc.colors[size_t(doc.paragraphs[0].runs[0].format.textColor)], richtext::RtfColor::Rgb(0, 0, 0));
    EXPECT_EQ(ToPlain(rtf, true), "first\rsecond\rthird\rfourth\tend\r");
    EXPECT_EQ(ToPlain(rtf, false), "first\r\nsecond\r\nthird\r\nfourth\tend");
}

TEST(PlainTextToRtf, CharactersBeyondTheEightBitRangeSurviveTheRoundTrip)
{
    const char16_t* texts[] = {u"Grüße ж 😀", u"\\{braces}\\ and \u20AC \uFFFD \U0001F600\U0001F601", u"",
                               u"\u00A0\u2028x"};
    for (const char16_t* text : texts) {
        const std::string rtf = ToRtf(text);
        // The bytes are taken as unsigned; as signed characters, those above 0x7F could be
        // negative and pass the comparison.
        for (unsigned char c : rtf)
            ASSERT_LT(c, 0x80) << rtf; // the RTF itself is ASCII
        // The expected bytes go through the same string conversion as the input, so the comparison
        // covers just the way through RTF and back.
        const std::string expected = CStringA(CStringW(text)).GetString();
        EXPECT_EQ(ToPlain(rtf, false), expected) << rtf;
        // Empty text stays empty and gets no closing break.
        EXPECT_EQ(ToPlain(rtf, true), expected.empty() ? expected : expected + "\r") << rtf;
    }
    EXPECT_NE(ToRtf(u"ж 😀").find("\\u1078? \\u-10179?\\u-8704?"), std::string::npos);
}

TEST(RichTextConversion, ConversionsOnManyThreadsGiveTheSameResults)
{
    const std::string fields = rttest::Fixture("fields.rtf");
    const std::string table = rttest::Fixture("table.rtf");
    // The expected results are made before any thread starts.
    const std::string expectedFields = ToPlain(fields, true), expectedTable = ToPlain(table, false);
    const std::string expectedRtf = ToRtf(u"Grüße ж 😀\r\nzwei");
    // One counter for each thread, so the threads count without a lock.
    std::vector<int> failures(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread's number is captured by value because the loop changes it; the rest is shared
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                CStringA a, b, c;
                if (!RtfToPlainText(fields.c_str(), a, true) || a.GetString() != expectedFields)
                    ++failures[size_t(t)];
                if (!RtfToPlainText(table.c_str(), b, false) || b.GetString() != expectedTable)
                    ++failures[size_t(t)];
                if (!PlainTextToRtf(CStringW(u"Grüße ж 😀\r\nzwei"), c) || c.GetString() != expectedRtf)
                    ++failures[size_t(t)];
            }
        });
    }
    // The counters may be read once every thread has finished.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(8, 0));
}

} // namespace
