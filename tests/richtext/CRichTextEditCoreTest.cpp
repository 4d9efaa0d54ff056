// The editing core: a table of operations with the text, runs and paragraphs they leave; undo brings
// back the original RTF bytes and redo the changed ones; groups, suspension and the modified flag.
#include "richtext/CRichTextEditCore.h"
#include "richtext/RichTextTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace richtext;

// "Hello bold world" (0-15, end 16), "Second line" (17-27, end 28), "link end" (29-36; link 29-32).
const std::string kEditBase =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}}\\pard\\f0\\fs20 Hello {\\b bold} world\\par "
    "Second line\\par {\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{link}}} end}";

// One row of two empty cells, with the row definition, the cells and the row end in nested groups.
// Inserted into the base text it adds three paragraphs, one for each cell and one for the row end;
// the \par after the row adds none.
const char kTable[] =
    "{\\rtf1{\\pard{{\\trowd\\trgaph54\\cellx1000\\cellx2000\\pard\\intbl{\\cell\\cell}{\\row}}\\par}}}";

// Gives one letter per paragraph, so comparing the string checks the number of paragraphs as well
// as their alignment.
std::string Alignments(const CRichTextDoc& doc)
{
    std::string letters;
    // The enumerator's numeric value picks the letter, so Alignment has to keep its order with
    // values 0 to 3; a fifth value would append the literal's terminating zero.
    for (const auto& paragraph : doc.paragraphs)
        letters += "LCRJ"[int(paragraph.format.alignment)];
    return letters;
}

// Callers pass kCharBold beside these values to name the one property to apply.
CharFormatValues Bold()
{
    CharFormatValues values;
    values.bold = true;
    return values;
}

// Used with kParaAlignment, so the default indents and spacing in this format are not what the
// test applies.
RtfParaFormat Centered()
{
    RtfParaFormat format;
    format.alignment = Alignment::Center;
    return format;
}

// Positions count one for each UTF-16 unit and one for each paragraph end, and ranges exclude
// their end. Delete(14, 20) therefore takes "ld", the paragraph end at 16 and "Sec", and the rest
// joins up as "worond line" in a single paragraph.
TEST(CRichTextEditCore, OperationsUndoAndRedo)
{
    const struct {
        const char* name;
        // Each operation has to amount to one undo step, because the loop below undoes once and
        // then expects nothing more to undo. An operation made of several calls must be wrapped in
        // a group.
        std::function<void(CRichTextEditCore&)> operation;
        // Inserted text takes the format on its left, so position 10 gives a bold "bold!", but it
        // does not lengthen a link that ends there: at 33 the "Y" joins " end". In the inserted
        // lines "\r\n", "\r" and "\n" each make one break.
        const char* shape;
        // An empty range at 20 still centres the paragraph around it, while the range 3 to 17,
        // which stops exactly where the second paragraph starts, leaves that paragraph alone.
        const char* alignments;
    } cases[] = {
        {"insert at the start", [](auto& e) { e.InsertText(0, u"Say: "); },
         "Say: Hello |bold{b}| world<p>Second line<p>link{l1}| end", "LLL"},
        {"insert inside bold", [](auto& e) { e.InsertText(8, u"X"); },
         "Hello |boXld{b}| world<p>Second line<p>link{l1}| end", "LLL"},
        {"insert after bold", [](auto& e) { e.InsertText(10, u"!"); },
         "Hello |bold!{b}| world<p>Second line<p>link{l1}| end", "LLL"},
        {"insert lines", [](auto& e) { e.InsertText(16, u"\r\nnew\rnewer\n"); },
         "Hello |bold{b}| world<p>new<p>newer<p><p>Second line<p>link{l1}| end", "LLLLLL"},
        {"insert inside a link", [](auto& e) { e.InsertText(31, u"X"); },
         "Hello |bold{b}| world<p>Second line<p>liXnk{l1}| end", "LLL"},
        {"insert after a link", [](auto& e) { e.InsertText(33, u"Y"); },
         "Hello |bold{b}| world<p>Second line<p>link{l1}|Y end", "LLL"},
        {"delete in a paragraph", [](auto& e) { e.Delete(5, 11); }, "Helloworld<p>Second line<p>link{l1}| end", "LLL"},
        {"delete across paragraphs", [](auto& e) { e.Delete(14, 20); },
         "Hello |bold{b}| worond line<p>link{l1}| end", "LL"},
        {"delete everything", [](auto& e) { e.Delete(0, e.Length()); }, "", "L"},
        {"delete a link", [](auto& e) { e.Delete(29, 33); }, "Hello |bold{b}| world<p>Second line<p> end", "LLL"},
        {"bold a word", [](auto& e) { e.ApplyCharFormat(0, 5, Bold(), kCharBold); },
         "Hello{b}| |bold{b}| world<p>Second line<p>link{l1}| end", "LLL"},
        {"bold across paragraphs", [](auto& e) { e.ApplyCharFormat(12, 20, Bold(), kCharBold); },
         "Hello |bold{b}| w|orld{b}<p>Sec{b}|ond line<p>link{l1}| end", "LLL"},
        {"centre one paragraph", [](auto& e) { e.ApplyParaFormat(20, 20, Centered(), kParaAlignment); },
         "Hello |bold{b}| world<p>Second line<p>link{l1}| end", "LCL"},
        {"centre up to a paragraph start", [](auto& e) { e.ApplyParaFormat(3, 17, Centered(), kParaAlignment); },
         "Hello |bold{b}| world<p>Second line<p>link{l1}| end", "CLL"},
        {"insert a picture", [](auto& e) { e.InsertRtf(6, "{\\rtf1 {\\pict\\pngblip\\picw1\\pich1 0102}}"); },
         "Hello |#|bold{b}| world<p>Second line<p>link{l1}| end", "LLL"},
        {"delete across a picture",
         [](auto& e) {
             // The group turns the insertion and the deletion into one undo step, as the loop
             // requires.
             e.BeginGroup();
             e.InsertRtf(6, "{\\rtf1 {\\pict\\pngblip\\picw1\\pich1 0102}}");
             // The picture takes one position, 6, and moves "bold" to 7. The range 5 to 9 thus
             // removes the space, the picture and "bo".
             e.Delete(5, 9);
             e.EndGroup();
         },
         "Hello|ld{b}| world<p>Second line<p>link{l1}| end", "LLL"},
        {"insert a table", [](auto& e) { e.InsertRtf(29, kTable); },
         "Hello |bold{b}| world<p>Second line<p><c><c><r>link{l1}| end", "LLLLLL"},
        {"insert rich text with a link",
         [](auto& e) { e.InsertRtf(17, "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"v\"}}{\\fldrslt{\\i go}}} }"); },
         // the inserted space keeps the 12 point default of its own document
         "Hello |bold{b}| world<p>go{il2}| |Second line<p>link{l1}| end", "LLL"},
    };
    for (const auto& c : cases) {
        CRichTextEditCore editor;
        ASSERT_EQ(editor.SetRtf(kEditBase), S_OK);
        // Undo is compared with the loaded document as the writer puts it, not with kEditBase,
        // whose header differs from the writer's.
        const std::string original = rttest::Write(editor.Document());
        EXPECT_FALSE(editor.IsModified());
        c.operation(editor);
        EXPECT_EQ(rttest::Shape(editor.Document()), c.shape) << c.name;
        EXPECT_EQ(Alignments(editor.Document()), c.alignments) << c.name;
        EXPECT_TRUE(editor.IsModified()) << c.name;
        const std::string changed = rttest::Write(editor.Document());
        ASSERT_TRUE(editor.Undo()) << c.name;
        EXPECT_EQ(rttest::Write(editor.Document()), original) << c.name;
        // Nothing is left after one undo, so the operation was a single step and loading the text
        // was not recorded.
        EXPECT_FALSE(editor.CanUndo()) << c.name;
        ASSERT_TRUE(editor.Redo()) << c.name;
        EXPECT_EQ(rttest::Write(editor.Document()), changed) << c.name;
        // The end lies far past the text and is cut back to it. Pictures, links, cells and
        // paragraph ends must count the same in Length and in GetText, or later positions would
        // drift.
        EXPECT_EQ(editor.Length(), int(editor.GetText(0, 1 << 20).size())) << c.name;
    }
}

TEST(CRichTextEditCore, DeletingAcrossCellsEmptiesThemAndKeepsTheTable)
{
    CRichTextEditCore editor;
    editor.SetRtf("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl one\\cell two\\cell\\row\\pard after}");
    ASSERT_EQ(rttest::Shape(editor.Document()), "before<p>one<c>two<c><r>after");
    const std::string original = rttest::Write(editor.Document());
    // "before" is 0-5 and its end 6, "one" 7-9 with its cell end 10, "two" 11-13. The range covers
    // the ends at 6 and 10 too, but these stay and just the characters go, so the row keeps its
    // two cells.
    editor.Delete(3, 12); // from "bef|ore" to "t|wo"
    EXPECT_EQ(rttest::Shape(editor.Document()), "bef<p><c>wo<c><r>after");
    // Text without a table shrinks to one empty paragraph; here the cell and row ends remain, and
    // so does the paragraph end before the table.
    editor.Delete(0, editor.Length());
    EXPECT_EQ(rttest::Shape(editor.Document()), "<p><c><c><r>");
    // One undo for each of the two deletions.
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(rttest::Write(editor.Document()), original);
}

TEST(CRichTextEditCore, GroupsSuspensionAndTheModifiedFlag)
{
    CRichTextEditCore editor;
    editor.SetRtf(kEditBase);
    const std::string original = rttest::Write(editor.Document());

    editor.BeginGroup();
    editor.InsertText(0, u"a");
    // Closing this inner group must not end the undo step; the outer EndGroup does that.
    editor.BeginGroup();
    editor.InsertText(1, u"b");
    editor.EndGroup();
    // The text is now "abHello bold...", so 5 to 8 removes "lo" and the space, which leaves
    // "abHelb" as the first six characters.
    editor.Delete(5, 8);
    editor.EndGroup();
    EXPECT_EQ(rttest::Utf8(editor.GetText(0, 6)), "abHelb");
    ASSERT_TRUE(editor.Undo());
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(rttest::Write(editor.Document()), original);

    // Clears what the edits above left in the flag, so that the check after ResumeUndo concerns
    // the suspended formatting alone.
    editor.SetModified(false);
    editor.SuspendUndo();
    editor.ApplyCharFormat(0, 4, Bold(), kCharBold); // a temporary mark: neither recorded nor a change
    editor.ResumeUndo();
    EXPECT_FALSE(editor.IsModified());
    EXPECT_FALSE(editor.CanUndo());
    // The bold is in the document even though undo knows nothing of it.
    EXPECT_EQ(rttest::Shape(editor.Document()).substr(0, 10), "Hell{b}|o ");

    editor.InsertText(0, u"x");
    EXPECT_TRUE(editor.IsModified());
    EXPECT_TRUE(editor.CanUndo());
    // The undone group could have been redone, but a new edit changes the text it was recorded
    // against, so nothing may be left to redo.
    EXPECT_FALSE(editor.CanRedo());
}

TEST(CRichTextEditCore, RangesAsTextAndRtf)
{
    CRichTextEditCore editor;
    editor.SetRtf(kEditBase);
    // The paragraph end at 16 reads as a single "\r", which keeps text offsets equal to document
    // positions.
    EXPECT_EQ(rttest::Utf8(editor.GetText(11, 20)), "world\rSec");
    // The range starts in the middle of the bold word and stops right after the link, so the part
    // has to carry the bold format and the whole field with it.
    const std::string part = editor.GetRtf(8, 33);
    EXPECT_EQ(rttest::Shape(rttest::Read(part)), "ld{b}| world<p>Second line<p>link{l1}");
    EXPECT_NE(part.find("{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{link}}}"), std::string::npos) << part;
    // An empty range still gives RTF that reads back as an empty document.
    EXPECT_EQ(rttest::Shape(rttest::Read(editor.GetRtf(3, 3))), "");
}

TEST(CRichTextEditCore, APastedNumberedListTakesItsNumberFontIntoTheNotesTable)
{
    // The clipboard's list numbers in its third font; the note has one font. The pasted paragraphs
    // between the first (which joins the note's) and the last keep their own format.
    CRichTextEditCore editor;
    editor.SetRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Note\\par}");
    editor.InsertRtf(editor.Length(),
                     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}{\\f2 Symbol;}}"
                     "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent360{\\pntxtb\\'B7}}\\fi-360\\li360\\f0 One\\par"
                     "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent360{\\pntxtb\\'B7}}Two\\par"
                     "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent360{\\pntxtb\\'B7}}Three\\par}");
    const CRichTextDoc& doc = editor.Document();
    int numbered = 0;
    for (const RtfParagraph& paragraph : doc.paragraphs) {
        // A negative index means that the paragraph names no number font.
        if (paragraph.format.numberingFont < 0)
            continue;
        ++numbered;
        // The clipboard's index 2 would lie outside the note's one-entry table if it were taken
        // over as it is; it has to be translated to where Symbol ends up in this document.
        ASSERT_LT(size_t(paragraph.format.numberingFont), doc.fonts.size());
        EXPECT_EQ(rttest::Utf8(doc.fonts[size_t(paragraph.format.numberingFont)].face), "Symbol");
    }
    // Without this the loop would pass even if the paste had lost its numbering.
    EXPECT_GT(numbered, 0);
    // Asked for far past its end, the text is the document's.
    EXPECT_EQ(int(editor.GetText(0, 1 << 30).size()), editor.Length());
}

TEST(CRichTextEditCore, FormatsAddTheirFontsAndColoursAndUndoRemovesThem)
{
    CRichTextEditCore editor;
    editor.SetRtf(kEditBase);
    const std::string original = rttest::Write(editor.Document());
    CharFormatValues values;
    values.font = RtfFont{u"Consolas", 0, "fmodern", 1};
    values.textColor = RtfColor::Rgb(200, 0, 0);
    // Twips are twentieths of a point, so this is 15 points.
    values.heightTwips = 300;
    editor.ApplyCharFormat(0, 5, values, kCharFont | kCharTextColor | kCharSize);
    const CRichTextDoc& doc = editor.Document();
    // The base text has one font; Consolas is added behind it and becomes index 1, so existing
    // runs keep their indexes.
    ASSERT_EQ(doc.fonts.size(), 2u);
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.font, 1);
    EXPECT_EQ(doc.colors[size_t(doc.paragraphs[0].runs[0].format.textColor)], RtfColor::Rgb(200, 0, 0));
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.heightTwips, 300);
    editor.Undo();
    // The written form includes the font and colour tables, so entries the format added must be
    // gone as well as the format itself.
    EXPECT_EQ(rttest::Write(editor.Document()), original);
}

} // namespace
