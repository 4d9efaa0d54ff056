// The reader: damaged input gives a best reading, never a crash, in memory proportional to the input;
// code pages, Unicode escapes, destinations, numbering and font tables in their various forms.
#include "richtext/CRtfReader.h"
#include "richtext/RichTextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using richtext::CRichTextDoc;

// Leaves the outer group open: each case adds its body and either closes the group or leaves it
// cut off. The final space ends \pard, so the body's first character is text.
const std::string kReaderHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\pard ";

// S_OK means that the outer group was closed, and what follows it is ignored. S_FALSE means that
// the input ended too early or reading had to stop, with what was read up to there kept. Nesting
// of 400 groups is read; 100000 is given up.
TEST(CRtfReader, DamagedInputGivesTheBestReading)
{
    const struct {
        std::string rtf;
        HRESULT result;
        const char* shape;
    } cases[] = {
        {kReaderHeader + "whole}", S_OK, "whole"},
        {kReaderHeader + "cut off", S_FALSE, "cut off"},
        {kReaderHeader + "a{\\b b{\\i c", S_FALSE, "a|b{b}|c{bi}"},
        {kReaderHeader + "a}}} after the end", S_OK, "a"},
        {kReaderHeader + std::string(100000, '{') + "deep" + std::string(100000, '}') + "}", S_FALSE, ""},
        {kReaderHeader + "a" + std::string(400, '{') + "b" + std::string(400, '}') + "c}", S_OK, "abc"},
        {kReaderHeader + "\\fs99999999999999999999999 big\\u99999999999?\\u-99999999? x}", S_OK, "big\xEF\xBF\xBD\xEF\xBF\xBD x"},
        {kReaderHeader + "a\\bin99999999999999 bcd}", S_FALSE, "a"},
        {kReaderHeader + "a\\bin3 {}\\b}", S_OK, "ab"},
        {kReaderHeader + "a{\\pict\\bin9999 12}b}", S_FALSE, "a"},
        {kReaderHeader + "a{\\pict 0102", S_FALSE, "a"},
        // Text in a picture's group before its word is read once, and the picture is kept from its word.
        {kReaderHeader + "a{\\result x\\pict 01}b}", S_OK, "ax|#|b"},
        {kReaderHeader + "a\\'zz\\'4", S_FALSE, "azz4"},
        {kReaderHeader + "a\\", S_FALSE, "a"},
        {kReaderHeader + "{\\field{\\*\\fldinst{HYPERLINK \"x\"", S_FALSE, ""},
        {kReaderHeader + "{\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt{cut", S_FALSE, "cut{l1}"},
        {kReaderHeader + "\\cf99\\highlight-5\\f77\\ulc3 colours}", S_OK, "colours"},
        {"{\\rtf1{\\fonttbl{\\f0 Unclosed", S_FALSE, ""},
        {"{\\rtf1{\\colortbl\\red300\\green-4\\blue", S_FALSE, ""},
        {"{\\rtf", S_FALSE, ""},
    };
    for (const auto& c : cases) {
        CRichTextDoc doc;
        // The message is cut to 200 characters because one case holds 200000 braces.
        EXPECT_EQ(richtext::CRtfReader().Read(c.rtf, doc), c.result) << c.rtf.substr(0, 200);
        EXPECT_EQ(rttest::Shape(doc), c.shape) << c.rtf.substr(0, 200);
        // What was read can always be written and read back to the same document.
        EXPECT_TRUE(rttest::Read(rttest::Write(doc)) == doc) << c.rtf.substr(0, 200);
    }
}

// Input of modest size must not grow through copying: each \row repeats the row definition and the
// paragraph format in a new paragraph.
TEST(CRtfReader, RowsShareTheirDefinitionAndFormatsStayBounded)
{
    std::string rtf = kReaderHeader + "\\trowd";
    // The 2000 \cellx words come to about 21 KB; a copy for each of the 3000 rows would take over
    // 60 MB.
    for (int i = 0; i < 2000; ++i)
        rtf += "\\cellx" + std::to_string(i * 10 + 10);
    rtf += "\\pard\\intbl";
    // More tab stops than the reader keeps, and below more numbering text, because every paragraph
    // holds its own copy of both.
    for (int i = 0; i < 100; ++i)
        rtf += "\\tx" + std::to_string(i * 100 + 100);
    rtf += "{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb " + std::string(5000, 'x') + "}}";
    for (int i = 0; i < 3000; ++i)
        rtf += "\\row";
    rtf += "}";
    CRichTextDoc doc;
    ASSERT_EQ(richtext::CRtfReader().Read(rtf, doc), S_OK);
    // One paragraph for each \row and the last one after them.
    ASSERT_EQ(doc.paragraphs.size(), 3001u);
    // Compares the pointers, not the text: the first and the last row must hold the same
    // definition object.
    EXPECT_EQ(doc.paragraphs[0].rowDefinition.get(), doc.paragraphs[2999].rowDefinition.get());
    EXPECT_EQ(doc.paragraphs[0].RowDefinition().substr(0, 20), "\\cellx10\\cellx20\\cel");
    EXPECT_EQ(doc.paragraphs[5].format.tabs.size(), richtext::kMaxTabStops);
    EXPECT_EQ(doc.paragraphs[5].format.numberingBefore.size(), richtext::kMaxNumberingText);
}

TEST(CRtfReader, BytesAreReadInTheCodePageOfTheirFontOrTheDocument)
{
    const struct {
        std::string rtf;
        const char* text;
    } cases[] = {
        // Japanese: lead and trail bytes, also a trail byte written as a plain character.
        {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\f0 \\'82\\'a0\\'93\\'fa\\'96\\{\\'82\\'a0}",
         "あ日本あ"},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}\\f0 \\'e6 \\'80}", "ж Ђ"},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\f0 \\'e6 \\'80}", "æ €"},
        {"{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}{\\f1\\fnil Sym;}}\\f0 \\'b9\\f1 \\'e1}",
         "ą|α"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 Caf\\'e9;}}\\f0\\uc2 \\u26085\\'93\\'fa!\\uc0\\u26412 x}", "日!本x"},
    };
    for (const auto& c : cases) {
        const CRichTextDoc doc = rttest::Read(c.rtf);
        EXPECT_EQ(rttest::Shape(doc), c.text) << c.rtf;
    }
    // Uses the last case by its index: bytes in a font's name are decoded too.
    EXPECT_EQ(rttest::Utf8(rttest::Read(cases[4].rtf).fonts[0].face), "Café");
}

// A group marked \* with an unknown word is dropped whole, while an unknown word without the mark
// loses just itself, its number and one space. Of the two picture alternatives one is kept, and
// \plain inside a link clears the bold but not the link.
TEST(CRtfReader, DestinationsAndUnknownWords)
{
    const struct {
        std::string body;
        const char* shape;
    } cases[] = {
        {"a{\\*\\unknown{\\pict 01} skipped}b", "ab"},
        {"a{\\unknownword kept}b\\unknownword2 c", "akeptbc"},
        {"{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\generator Riched20;}text", "text"},
        {"{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart3\\pnindent360{\\pntxta .}}item", "item"},
        {"{\\listtext\\'b7\\tab}\\ls1 item", "item"},
        {"\\ldblquote q\\rdblquote \\emdash \\~x\\-y\\_z", "\xE2\x80\x9Cq\xE2\x80\x9D\xE2\x80\x94\xC2\xA0x\xC2\xADy\xE2\x80\x91z"},
        {"{\\*\\shppict{\\pict\\pngblip 01}}{\\nonshppict{\\pict\\wmetafile8 01}}", "#"},
        {"x\\nestcell y\\nestrow z", "x\ty\vz"},
        {"{\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt{\\b\\plain link}}}", "link{l1}"},
    };
    for (const auto& c : cases) {
        const CRichTextDoc doc = rttest::Read(kReaderHeader + c.body + "}");
        EXPECT_EQ(rttest::Shape(doc), c.shape) << c.body;
    }
    // Cases 3 and 4 are read again by index, so new cases belong at the end of the table.
    const CRichTextDoc numbered = rttest::Read(kReaderHeader + cases[3].body + "}");
    EXPECT_EQ(numbered.paragraphs[0].format.numbering, richtext::Numbering::Arabic);
    EXPECT_EQ(numbered.paragraphs[0].format.numberingStart, 3);
    EXPECT_EQ(numbered.paragraphs[0].format.numberingIndent, 360);
    EXPECT_EQ(rttest::Utf8(numbered.paragraphs[0].format.numberingAfter), ".");
    // The body has no list table for \ls1 to refer to, yet the item still counts as a bullet.
    EXPECT_EQ(rttest::Read(kReaderHeader + cases[4].body + "}").paragraphs[0].format.numbering, richtext::Numbering::Bullet);
    // A numbering group that names no kind numbers nothing and keeps none of its details, so the
    // document reads the same once written.
    const CRichTextDoc kindless = rttest::Read("{\\rtf\\pn{\\fonttbl\\f}\\pnf\\pnstart4}");
    // -1 and 1 are the values of a paragraph without numbering; the \pnstart4 has left no trace.
    EXPECT_EQ(kindless.paragraphs[0].format.numberingFont, -1);
    EXPECT_EQ(kindless.paragraphs[0].format.numberingStart, 1);
    EXPECT_TRUE(rttest::Read(rttest::Write(kindless)) == kindless);
}

// The first two entries stand bare and are told apart by their semicolons, the third has its own
// group. The \*\panose and \*\falt groups must not add to the name "Times".
TEST(CRtfReader, FontTablesWithAndWithoutEntryGroups)
{
    const CRichTextDoc doc = rttest::Read(
        "{\\rtf1\\deff1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman\\fprq2\\fcharset204 Times{\\*\\panose 0203}{\\*\\falt TNR};"
        "{\\f7\\fmodern Courier New;}}\\f7 mono\\f3 default}");
    ASSERT_EQ(doc.fonts.size(), 3u);
    EXPECT_EQ(rttest::Utf8(doc.fonts[0].face), "Arial");
    EXPECT_EQ(doc.fonts[1].family, "froman");
    EXPECT_EQ(doc.fonts[1].pitch, 2);
    EXPECT_EQ(doc.fonts[1].charset, 204);
    EXPECT_EQ(rttest::Utf8(doc.fonts[1].face), "Times");
    EXPECT_EQ(rttest::Utf8(doc.fonts[2].face), "Courier New");
    ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
    // Runs hold the position in doc.fonts, not the number in the RTF: \f7 is the third entry,
    // hence 2.
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.font, 2);
    EXPECT_EQ(doc.paragraphs[0].runs[1].format.font, 1); // an unknown font number is the default font
}

// A result that spans \par becomes one field per paragraph, both with the same instruction. PAGE
// has no result and gets no number, and two equal links side by side stay separate.
TEST(CRtfReader, FieldsAreNumberedInTheOrderTheirResultsAppear)
{
    const CRichTextDoc doc = rttest::Read(kReaderHeader +
        "{\\field{\\*\\fldinst{HYPERLINK \"a\"}}{\\fldrslt{A1\\par A2}}}{\\field{\\*\\fldinst{PAGE}}}"
        "{\\field{\\*\\fldinst{HYPERLINK \"b\"}}{\\fldrslt{B}}}{\\field{\\*\\fldinst{HYPERLINK \"b\"}}{\\fldrslt{B}}}}");
    EXPECT_EQ(rttest::Shape(doc), "A1{l1}<p>A2{l2}|B{l3}|B{l4}");
    ASSERT_EQ(doc.fields.size(), 4u);
    // Field numbers start at 1 because 0 marks a run without a field, so number 2 is fields[1].
    EXPECT_EQ(rttest::Utf8(doc.fields[1].instruction), "HYPERLINK \"a\"");
    EXPECT_EQ(rttest::Utf8(doc.fields[3].instruction), "HYPERLINK \"b\"");
}

} // namespace
