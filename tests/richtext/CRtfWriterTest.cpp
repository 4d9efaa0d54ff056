// The writer: every character and paragraph property survives writing and reading, in the form the
// Windows clients read.
#include "richtext/CRtfWriter.h"
#include "richtext/RichTextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace richtext;

CRichTextDoc TwoFontDocument()
{
    CRichTextDoc doc;
    doc.fonts.push_back(RtfFont{u"Segoe UI", 0, "fswiss", 2});
    // The name holds characters that have a meaning in RTF, and the pitch of -1 stands for none
    // given, so no \fprq is written for this font.
    doc.fonts.push_back(RtfFont{u"Times; New {Roman}", 204, "froman", -1});
    // Index 0 is the automatic colour, which the new document already has; these two become 1 and
    // 2.
    doc.colors.push_back(RtfColor::Rgb(255, 0, 0));
    doc.colors.push_back(RtfColor::Rgb(0, 128, 255));
    return doc;
}

TEST(CRtfWriter, EveryCharacterPropertySurvives)
{
    CRichTextDoc doc = TwoFontDocument();
    std::vector<RtfCharFormat> formats;
    // Relies on the Underline values being consecutive with DoubleWave as the last; a kind added
    // after it would go untested.
    for (int underline = 0; underline <= int(Underline::DoubleWave); ++underline) {
        RtfCharFormat f;
        f.underline = Underline(underline);
        f.underlineColor = underline % 3;
        formats.push_back(f);
    }
    RtfCharFormat all;
    all.font = 1;
    all.heightTwips = 370;
    all.bold = all.italic = all.strike = all.hidden = all.protect = true;
    all.offsetHalfPoints = -4;
    all.textColor = 2;
    all.backColor = 1;
    formats.push_back(all);
    // The same format raised instead of lowered and without bold, so the writer has to switch
    // single properties between neighbouring runs.
    all.offsetHalfPoints = 7;
    all.bold = false;
    formats.push_back(all);
    // A plain run after the fullest one shows that everything is switched off again.
    formats.push_back(RtfCharFormat{});
    // Neighbouring formats all differ, so reading back cannot join two runs into one.
    for (size_t i = 0; i < formats.size(); ++i)
        doc.paragraphs.back().runs.push_back(RtfRun{formats[i], u"r" + std::u16string(1, char16_t(u'a' + i)) + u"ж€é", nullptr});
    const std::string rtf = rttest::Write(doc);
    EXPECT_TRUE(rttest::Read(rtf) == doc) << rtf;
    // A bare semicolon would end the font entry, so it is written as \'3b.
    EXPECT_NE(rtf.find("{\\f1\\froman\\fcharset204 Times\\'3b New \\{Roman\\};}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("ra\\u1078?\\'80\\'e9"), std::string::npos) << rtf;           // windows-1252 font
    EXPECT_NE(rtf.find("\\u1078?\\u8364?\\u233?"), std::string::npos) << rtf;         // Cyrillic font
    EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"), std::string::npos);
}

TEST(CRtfWriter, EveryParagraphPropertySurvives)
{
    CRichTextDoc doc = TwoFontDocument();
    // Each kind serves two paragraphs in a row, 0 to 11; the last two paragraphs have no
    // numbering.
    const Numbering kinds[] = {Numbering::Bullet, Numbering::Arabic, Numbering::LowerLetter, Numbering::UpperLetter,
                               Numbering::LowerRoman, Numbering::UpperRoman};
    doc.paragraphs.clear();
    for (int i = 0; i < 14; ++i) {
        RtfParagraph paragraph;
        paragraph.format.alignment = Alignment(i % 4);
        paragraph.format.leftIndent = i * 100;
        paragraph.format.rightIndent = -i;
        paragraph.format.firstIndent = i % 2 ? -360 : 0;
        paragraph.format.spaceBefore = i * 3;
        paragraph.format.spaceAfter = 200;
        // Runs from -50 to 80, so negative, zero and positive spacing are all covered.
        paragraph.format.lineSpacing = i * 10 - 50;
        paragraph.format.lineSpacingMultiple = i % 2 == 1;
        paragraph.format.tabs = {{720, uint8_t(i % 4)}, {1440 + i, 0}};
        if (i < 12) {
            paragraph.format.numbering = kinds[i / 2];
            paragraph.format.numberingStart = i / 2 + 1;
            paragraph.format.numberingIndent = 360;
            // Cycles through -1, 0 and 1: no font of its own, then each of the two fonts.
            paragraph.format.numberingFont = i % 3 - 1;
            paragraph.format.numberingAfter = i % 4 == 1 ? u")" : u"";
            paragraph.format.numberingBefore = i % 4 == 3 ? u"\u00B7" : u"";
        }
        paragraph.runs.push_back(RtfRun{RtfCharFormat{}, u"p" + std::u16string(1, char16_t(u'a' + i)), nullptr});
        paragraph.end = ParagraphEnd::Paragraph;
        doc.paragraphs.push_back(paragraph);
    }
    // The last paragraph has to end the document, or it would not equal what the reader returns.
    doc.paragraphs.back().end = ParagraphEnd::Last;
    const std::string rtf = rttest::Write(doc);
    EXPECT_TRUE(rttest::Read(rtf) == doc) << rtf;
    // This is paragraph 9: lower roman, start 5, ")" after the number and no font. Paragraph 8 has
    // the same kind and start and is "v", so the count goes on to "vi" while \pnstart5 stays.
    EXPECT_NE(rtf.find("{\\pntext vi)\\tab}{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart5\\pnindent360{\\pntxta )}}"),
              std::string::npos) << rtf;
}

TEST(CRtfWriter, TheHeaderIsTheOneWindowsClientsRead)
{
    CRichTextDoc doc = TwoFontDocument();
    doc.paragraphs.back().runs.push_back(RtfRun{RtfCharFormat{}, u"x", nullptr});
    const std::string rtf = rttest::Write(doc);
    // Compares everything before the font table, so an added or reordered header word fails here.
    EXPECT_EQ(rtf.substr(0, rtf.find("{\\fonttbl")), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033");
    EXPECT_NE(rtf.find("}\r\n\\viewkind4\\uc1 \r\n\\pard"), std::string::npos);
    // The last paragraph is closed with \par as well, and the reader makes no further paragraph of
    // it.
    EXPECT_EQ(rtf.substr(rtf.size() - 10), "x\\par\r\n}\r\n");
}

} // namespace
