// The rich-text layout after an edit lays out only the paragraphs the edit changed and moves the
// lines after them: after every kind of edit (typing, splitting and joining paragraphs, deleting
// across them, formats that add fonts, paragraph formats, pasted RTF, undo and redo, emptying the
// note) its lines, characters and positions equal those of a layout made from nothing.
#include "controls/RichEditLayout.h"

#include "richtext/CRichTextEditCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
using richedit::CRichEditLayout;
using richedit::LaidLine;
using richtext::CRichTextEditCore;

constexpr int kLeft = 2, kTop = 3, kWidth = 220, kDpi = 96;
const std::u16string kFace = u"Segoe UI";

// Paragraphs that wrap, a centred one, one with a line break, tabs, space above and below, indents.
constexpr char kNote[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}{\\f1\\fnil DejaVu Serif;}}\\f0\\fs20 "
    "First paragraph with enough words in it to wrap over several lines of the narrow window.\\par "
    "\\qc\\sb120\\sa60 A centred heading\\par "
    "\\pard\\li360\\fi-180 Indented \\b bold\\b0  and \\f1\\fs28 larger\\f0\\fs20  text\\line after a break.\\par "
    "\\pard Tabs\\tab one\\tab two\\par "
    "\\pard Short.\\par "
    "Last paragraph, also long enough that it has to wrap at least once in the window.}";

void ExpectSameLayout(const CRichEditLayout& relaid, const std::u16string& relaidText, const CRichTextEditCore& core,
                      const std::string& step)
{
    SCOPED_TRACE(step);
    const std::u16string text = core.Document().Characters(0, core.Length());
    CRichEditLayout fresh;
    fresh.Build(core.Document(), text, kLeft, kTop, kWidth, true, kDpi, kFace);
    ASSERT_EQ(relaidText, text);
    ASSERT_EQ(relaid.Lines().size(), fresh.Lines().size());
    EXPECT_EQ(relaid.Height(), fresh.Height());
    for (size_t i = 0; i < fresh.Lines().size(); ++i) {
        const LaidLine &a = relaid.Lines()[i], &b = fresh.Lines()[i];
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(a.start, b.start);
        EXPECT_EQ(a.end, b.end);
        EXPECT_EQ(a.top, b.top);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.ascent, b.ascent);
        EXPECT_EQ(a.paragraph, b.paragraph);
        EXPECT_EQ(a.endsParagraph, b.endsParagraph);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.inCell, b.inCell);
        EXPECT_EQ(a.firstOfCell, b.firstOfCell);
        EXPECT_EQ(a.cell.left, b.cell.left);
        EXPECT_EQ(a.cell.top, b.cell.top);
        EXPECT_EQ(a.cell.right, b.cell.right);
        EXPECT_EQ(a.cell.bottom, b.cell.bottom);
        ASSERT_EQ(a.pieces.size(), b.pieces.size());
        for (size_t k = 0; k < a.pieces.size(); ++k) {
            EXPECT_EQ(a.pieces[k].start, b.pieces[k].start);
            EXPECT_EQ(a.pieces[k].end, b.pieces[k].end);
            EXPECT_EQ(*a.pieces[k].format, *b.pieces[k].format);
            EXPECT_EQ(a.pieces[k].font->ascent, b.pieces[k].font->ascent);
            EXPECT_EQ(a.pieces[k].object, b.pieces[k].object);
        }
    }
}

TEST(RichEditLayout, RelayingTheChangedParagraphsEqualsAWholeLayout)
{
    CRichTextEditCore core;
    ASSERT_EQ(core.SetRtf(kNote), S_OK);
    std::u16string text = core.Document().Characters(0, core.Length());
    CRichEditLayout layout;
    layout.Build(core.Document(), text, kLeft, kTop, kWidth, true, kDpi, kFace);
    core.TakeChange();

    auto at = [&](int paragraph, int offset) { return core.Document().PositionOf(size_t(paragraph)) + offset; };
    richtext::CharFormatValues big;
    big.font.face = u"DejaVu Sans Mono"; // a face the note has not got yet
    big.heightTwips = 400;
    big.bold = true;
    richtext::RtfParaFormat spaced;
    spaced.spaceBefore = 240;
    spaced.leftIndent = 720;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a character typed", [&] { core.InsertText(at(0, 5), u"x"); }},
        {"a word that makes the line wrap again", [&] { core.InsertText(at(0, 10), u"longerwordthanbefore "); }},
        {"Enter splits a paragraph", [&] { core.InsertText(at(2, 8), u"\r"); }},
        {"Backspace joins two", [&] { core.Delete(at(3, 0) - 1, at(3, 0)); }},
        {"a deletion across paragraphs", [&] { core.Delete(at(1, 3), at(3, 2)); }},
        {"a format that adds a font", [&] { core.ApplyCharFormat(at(1, 0), at(1, 6), big, richtext::kCharFont | richtext::kCharSize | richtext::kCharBold); }},
        {"a paragraph format", [&] { core.ApplyParaFormat(at(0, 1), at(1, 1), spaced, richtext::kParaSpacing | richtext::kParaIndents); }},
        {"RTF of several paragraphs pasted", [&] { core.InsertRtf(at(1, 2), "{\\rtf1 one\\par two\\par three}"); }},
        {"undo", [&] { core.Undo(); }},
        {"undo again", [&] { core.Undo(); }},
        {"redo", [&] { core.Redo(); }},
        {"two edits before one relay", [&] {
             core.InsertText(at(0, 0), u"A");
             core.InsertText(core.Length(), u" end\rnew last");
         }},
        {"typing at the very end", [&] { core.InsertText(core.Length(), u"!"); }},
        {"the last paragraph end taken away", [&] { core.Delete(at(int(core.Document().paragraphs.size()) - 1, 0) - 1, core.Length()); }},
        {"everything deleted", [&] { core.Delete(0, core.Length()); }},
        {"typing into the empty note", [&] { core.InsertText(0, u"again\rand again"); }},
        {"a whole new document", [&] { core.SetRtf(kNote); }},
    };
    for (const auto& [name, edit] : steps) {
        edit();
        layout.Relay(core.Document(), text, core.TakeChange());
        ExpectSameLayout(layout, text, core, name);
    }
}

// Two rows of two cells (100 px each at 96 DPI, 3 px inside), the second cell of the first row long enough
// to wrap, between two paragraphs.
constexpr char kTableNote[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Segoe UI;}}\\f0\\fs20 Before the table.\\par "
    "\\trowd\\trgaph45\\clbrdrt\\brdrw15\\cellx1500\\cellx3000\\pard\\intbl one\\cell "
    "two with more words than its cell holds on one line\\cell\\row "
    "\\trowd\\trgaph45\\cellx1500\\cellx3000\\pard\\intbl three\\par three b\\cell four\\cell\\row "
    "\\pard After the table.}";

struct TableLayout {
    CRichTextEditCore core;
    std::u16string text;
    CRichEditLayout layout;
    TableLayout()
    {
        EXPECT_EQ(core.SetRtf(kTableNote), S_OK);
        text = core.Document().Characters(0, core.Length());
        layout.Build(core.Document(), text, kLeft, kTop, kWidth, true, kDpi, kFace);
        core.TakeChange();
    }
    int Find(std::u16string_view word) const { return int(text.find(word)); }
    const LaidLine& LineAt(int position) const { return layout.Lines()[layout.LineOf(position)]; }
};

TEST(RichEditLayout, TableCellsStandSideBySideInRowsAsTallAsTheirTallestCell)
{
    TableLayout t;
    const LaidLine &one = t.LineAt(t.Find(u"one")), &two = t.LineAt(t.Find(u"two")), &three = t.LineAt(t.Find(u"three"));
    const LaidLine &four = t.LineAt(t.Find(u"four")), &threeB = t.LineAt(t.Find(u"three b"));
    const LaidLine &before = t.LineAt(0), &after = t.LineAt(t.Find(u"After"));
    EXPECT_FALSE(before.inCell);
    ASSERT_TRUE(one.inCell && two.inCell && three.inCell && four.inCell);
    // Cell edges from \cellx, the text inside the row's gap.
    EXPECT_EQ(one.cell.left, kLeft);
    EXPECT_EQ(one.cell.right, kLeft + 100);
    EXPECT_EQ(two.cell.left, kLeft + 100);
    EXPECT_EQ(two.cell.right, kLeft + 200);
    EXPECT_EQ(one.x.front(), kLeft + 3);
    EXPECT_EQ(two.x.front(), kLeft + 103);
    EXPECT_TRUE(one.cellBordered);
    EXPECT_FALSE(two.cellBordered);
    // Side by side at the row's top; the wrapping cell makes the row tall.
    EXPECT_EQ(one.top, two.top);
    EXPECT_EQ(one.top, before.top + before.height);
    size_t twoLines = 0;
    for (const LaidLine& line : t.layout.Lines())
        if (line.inCell && line.cell.left == two.cell.left && line.cell.top == two.cell.top) {
            ++twoLines;
            EXPECT_LE(line.x.back(), two.cell.right);
        }
    EXPECT_GE(twoLines, 3u);
    const LaidLine& twoLast = t.LineAt(t.Find(u"line") + 2);
    EXPECT_EQ(one.cell.bottom, twoLast.top + twoLast.height);
    EXPECT_EQ(three.top, one.cell.bottom);
    EXPECT_EQ(four.top, three.top);
    EXPECT_EQ(threeB.top, three.top + three.height); // two paragraphs in one cell
    EXPECT_EQ(after.top, three.cell.bottom);
    EXPECT_EQ(after.x.front(), kLeft);
}

TEST(RichEditLayout, PointsAndVerticalMovesFindTheCellUnderThem)
{
    TableLayout t;
    const int one = t.Find(u"one"), two = t.Find(u"two"), three = t.Find(u"three"), four = t.Find(u"four");
    const LaidLine& oneLine = t.LineAt(one);
    // A point in the first row's first cell below its only line stays in that cell, not in the wrapped cell beside.
    int at = t.layout.HitTest(POINT{kLeft + 10, oneLine.cell.bottom - 2});
    EXPECT_GE(at, one);
    EXPECT_LE(at, one + 3);
    at = t.layout.HitTest(POINT{kLeft + 104, oneLine.top + 1});
    EXPECT_EQ(at, two);
    // Down from "one" goes to the next row's first cell, not into the wrapped cell's second line.
    int y = 0;
    ASSERT_TRUE(t.layout.LineReached(t.layout.LineOf(one), 1, y));
    EXPECT_EQ(t.layout.HitTest(POINT{t.layout.XOf(one), y}), three);
    // Up from "four" lands on the last line of the cell above it.
    ASSERT_TRUE(t.layout.LineReached(t.layout.LineOf(four), -1, y));
    at = t.layout.HitTest(POINT{t.layout.XOf(four), y});
    EXPECT_EQ(t.layout.LineOf(at), t.layout.LineOf(t.Find(u"line") + 2));
    // Down through a cell's lines, then out of the table.
    ASSERT_TRUE(t.layout.LineReached(t.layout.LineOf(two), 1, y));
    at = t.layout.HitTest(POINT{t.layout.XOf(two), y});
    EXPECT_EQ(t.layout.LineOf(at), t.layout.LineOf(two) + 1);
    ASSERT_TRUE(t.layout.LineReached(t.layout.LineOf(four), 1, y));
    EXPECT_EQ(t.layout.HitTest(POINT{kLeft, y}), t.Find(u"After"));
    EXPECT_FALSE(t.layout.LineReached(t.layout.LineOf(t.Find(u"After")), 1, y));
}

TEST(RichEditLayout, EditsInATableRelayTheWholeRow)
{
    TableLayout t;
    auto& core = t.core;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a cell made to wrap", [&] { core.InsertText(t.Find(u"one") + 3, u" and a few more words here"); }},
        {"Enter in a cell", [&] { core.InsertText(int(core.Document().Characters(0, core.Length()).find(u"four")), u"\r"); }},
        {"undo", [&] { core.Undo(); }},
        {"a paragraph after the table", [&] { core.InsertText(core.Length(), u"\rmore"); }},
        {"a table inserted", [&] { core.InsertRtf(0, "{\\rtf1\\trowd\\cellx800\\pard\\intbl a\\cell b\\cell\\row}"); }},
        {"undo again", [&] { core.Undo(); }},
    };
    for (const auto& [name, edit] : steps) {
        edit();
        t.layout.Relay(core.Document(), t.text, core.TakeChange());
        ExpectSameLayout(t.layout, t.text, core, name);
    }
}

TEST(RichEditLayout, AnEditReportsOnlyTheParagraphsItChanged)
{
    CRichTextEditCore core;
    ASSERT_EQ(core.SetRtf(kNote), S_OK);
    const size_t count = core.Document().paragraphs.size();
    EXPECT_TRUE(core.TakeChange().any); // a new document: everything
    EXPECT_FALSE(core.TakeChange().any);
    core.InsertText(core.Document().PositionOf(2) + 1, u"x");
    richtext::ParagraphChange change = core.TakeChange();
    EXPECT_TRUE(change.any);
    EXPECT_EQ(change.head, 2u);
    EXPECT_EQ(change.tail, count - 3);
    core.InsertText(core.Document().PositionOf(1), u"\r");
    core.Undo();
    change = core.TakeChange();
    EXPECT_EQ(change.head, 1u);
    EXPECT_EQ(change.tail, count - 2);
    // Temporary formatting that is never undone still has to be shown.
    core.SuspendUndo();
    richtext::CharFormatValues wave;
    wave.underline = richtext::Underline::Wave;
    core.ApplyCharFormat(core.Document().PositionOf(4), core.Document().PositionOf(4) + 3, wave, richtext::kCharUnderline);
    core.ResumeUndo();
    change = core.TakeChange();
    EXPECT_EQ(change.head, 4u);
    EXPECT_EQ(change.tail, count - 5);
}
} // namespace
