// Ranges over the rich-text control: expanding to a character (a grapheme whole), a word, a format run,
// a link and the story; moving by units and while characters of a class follow; text and format set
// through a range as one undo step with the selection kept in place; temporary marks that are drawn
// but never streamed, undone or counted as a change; EN_LINK for the mouse over a link.
#include "controls/ControlPixels.h"
#include "controls/ControlTestParent.h"
#include "controls/RichEditStreams.h"
#include "controls/RichEditControl.h"
#include "controls/RichEditTextModel.h"

#include "controls/ControlStyles.h"
#include "platform/window/RichEditTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace controlstest;
using richedit::CTextRange;
using richedit::TextUnit;

namespace {
std::string RangeRtf(HWND edit) { return StreamedOut(edit, SF_RTF); }
void LoadRangeRtf(HWND edit, const std::string& bytes) { StreamedIn(edit, SF_RTF, bytes); }
constexpr int kRangeId = 75;

// The control writes its story's address through lParam. Tests fetch it once and go on using it
// after later edits, so it follows the control's current text, not a snapshot.
richedit::ITextStory& StoryOf(HWND edit)
{
    richedit::ITextStory* story = nullptr;
    EXPECT_TRUE(SendMessageW(edit, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&story)));
    return *story;
}

// Builds a new range for each call, so one expansion can't affect the next. The result is the
// start and the end, with the end one past the last character.
std::pair<int, int> Expanded(richedit::ITextStory& story, int start, int end, TextUnit unit)
{
    CTextRange range(story, start, end);
    range.Expand(unit);
    return {range.Start(), range.End()};
}

// Reads as "plain bold see the site end", 27 characters: "bold" is 6 to 10 and "the site" 15 to
// 23. The HYPERLINK instruction takes up no positions. After \b0 the first blank only ends the
// control word; the second one is text.
const char kLinkNote[] = "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}plain \\b bold\\b0  see "
                         "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a\"}}{\\fldrslt{\\cf1\\ul the site}}} end}";
} // namespace

TEST(RichEditRange, ExpandsToCharactersWordsRunsLinksAndTheStory)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRangeId, RECT{10, 10, 410, 210});
    LoadRangeRtf(edit, kLinkNote);
    ASSERT_EQ(TextOf(edit), u"plain bold see the site end");
    richedit::ITextStory& story = StoryOf(edit);
    // The word takes the blank after it and the format run doesn't, because \b0 comes before that
    // blank: 11 against 10 from the same caret.
    EXPECT_EQ(Expanded(story, 7, 7, TextUnit::Word), std::make_pair(6, 11));       // "bold "
    EXPECT_EQ(Expanded(story, 7, 7, TextUnit::FormatRun), std::make_pair(6, 10));  // the bold run
    EXPECT_EQ(Expanded(story, 17, 17, TextUnit::Link), std::make_pair(15, 23));    // "the site"
    // A unit that isn't found leaves the range as it was.
    EXPECT_EQ(Expanded(story, 2, 2, TextUnit::Link), std::make_pair(2, 2));        // no link there
    EXPECT_EQ(Expanded(story, 3, 8, TextUnit::Story), std::make_pair(0, 27));
    // An empty range inside the link is enough to read its address, before any expanding.
    CTextRange link(story, 16, 16);
    EXPECT_EQ(link.LinkAddress(), u"https://example.org/a");
    // Growing from empty at 16 to 15..23 gives 8, the characters gained.
    EXPECT_EQ(link.Expand(TextUnit::Link), 8);
    EXPECT_EQ(link.Text(), u"the site");
    EXPECT_TRUE(link.Format().underline != richtext::Underline::None);

    // A character is a grapheme whole: e + U+0301 and the emoji's pair.
    SetWindowTextW(edit, u"ae\u0301\U0001F600z");
    // The text is now a at 0, e and its accent at 1 and 2, the emoji's halves at 3 and 4, z at 5.
    // Both carets start inside a grapheme, so the start has to move back as well as the end
    // forward.
    EXPECT_EQ(Expanded(story, 2, 2, TextUnit::Character), std::make_pair(1, 3));
    EXPECT_EQ(Expanded(story, 4, 4, TextUnit::Character), std::make_pair(3, 5));
    CTextRange step(story, 0, 0);
    // Move counts units, not positions: three characters go 0, 1, 3, 5, and two back go 5, 3, 1.
    EXPECT_EQ(step.Move(TextUnit::Character, 3), 3);
    EXPECT_EQ(step.Start(), 5);
    EXPECT_EQ(step.Move(TextUnit::Character, -2), -2);
    EXPECT_EQ(step.Start(), 1);
}

TEST(RichEditRange, MovesWhileAClassFollowsAndSetsTextKeepingTheSelection)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRangeId, RECT{10, 10, 410, 210});
    SetWindowTextW(edit, u"one two42, three");
    richedit::ITextStory& story = StoryOf(edit);
    const uint32_t letters = richedit::kClassAlpha | richedit::kClassDigit;
    CTextRange word(story, 6, 6);
    // From 6 the start passes "w" and "t" and stops at the blank in 3, so it moves by -2. The end
    // then passes "o42" up to the comma at 9. The sign of the limit gives the direction.
    EXPECT_EQ(word.MoveStartWhile(letters, -100), -2);
    EXPECT_EQ(word.MoveEndWhile(letters, 100), 3);
    EXPECT_EQ(word.Text(), u"two42");
    EXPECT_EQ(word.MoveEndWhile(letters, 5), 0); // the comma stops it
    CTextRange limited(story, 0, 0);
    // "one" has three letters, so here the limit of 2 ends the move and not the class.
    EXPECT_EQ(limited.MoveEndWhile(richedit::kClassAlpha, 2), 2);
    CTextRange blank(story, 3, 3);
    // With a limit that can't be reached, the "t" after the single blank ends the move.
    EXPECT_EQ(blank.MoveEndWhile(richedit::kClassSpace, INT_MAX), 1);

    // The selection lies behind the range, so the replacement has to shift it: "two42" becomes
    // "2", four characters fewer, and 11..16 becomes 7..12.
    SendMessageW(edit, EM_SETSEL, 11, 16); // "three"
    word.SetText(u"2");
    EXPECT_EQ(TextOf(edit), u"one 2, three");
    // The range now covers the text it put in, so the format below goes to the "2" alone.
    EXPECT_EQ(word.Text(), u"2");
    CHARRANGE selection{};
    SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 7);
    EXPECT_EQ(selection.cpMax, 12) << "the selection still covers \"three\"";
    richtext::CharFormatValues bold;
    bold.bold = true;
    word.SetFormat(bold, richtext::kCharBold);
    EXPECT_NE(RangeRtf(edit).find("\\b 2"), std::string::npos) << RangeRtf(edit);
    // The first undo takes back the bold, the second the text.
    SendMessageW(edit, EM_UNDO, 0, 0);
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), u"one two42, three") << "each change through a range is one undo step";
    // Both positions are on the first line, so the greater y comes from the second flag and the
    // greater x from the position.
    POINT first = CTextRange(story, 0, 0).Point(true, false), later = CTextRange(story, 4, 4).Point(true, true);
    EXPECT_GT(later.x, first.x);
    EXPECT_GT(later.y, first.y);
}

TEST(RichEditRange, TemporaryMarksAreDrawnButNeverStreamedUndoneOrAChangeAndFollowTheirText)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRangeId, RECT{10, 10, 410, 210});
    SetWindowTextW(edit, u"a mispelled word");
    // Taken before any mark exists, to compare with the RTF streamed while one is shown.
    const std::string before = RangeRtf(edit);
    richedit::ITextStory& story = StoryOf(edit);
    const COLORREF red = RGB(255, 0, 0);
    RepaintNow(edit);
    RECT client;
    GetClientRect(edit, &client);
    // With no red to begin with, any red counted later comes from the mark.
    EXPECT_EQ(CountColor(edit, client, red), 0);
    story.Freeze();
    // Covers "mispelled", 2 up to but not including 11.
    story.AddTemporaryMark(2, 11, red);
    story.Unfreeze();
    RepaintNow(edit);
    EXPECT_GT(CountColor(edit, client, red), 0);
    EXPECT_EQ(RangeRtf(edit), before);
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    // The cleared stretch touches only the mark's first character, yet the whole mark goes; it
    // isn't cut down to 3..11.
    story.ClearTemporaryMarks(0, 3);
    EXPECT_EQ(story.TemporaryMarkCount(), 0);
    story.AddTemporaryMark(2, 11, red);
    // One character typed before the mark moves both its ends by one, 2..11 to 3..12.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    Type(edit, u"x");
    EXPECT_EQ(story.TemporaryMarks(), (std::vector<std::pair<int, int>>{{3, 12}})) << "the mark moves with its text";
    // Position 5 is inside 3..12, so only the end moves, to 13.
    SendMessageW(edit, EM_SETSEL, 5, 5);
    Type(edit, u"s");
    EXPECT_EQ(story.TemporaryMarks(), (std::vector<std::pair<int, int>>{{3, 13}})) << "and takes in what is typed inside it";
    // Selects the mark's 3..13 with the blank on either side, so none of the marked text is left.
    SendMessageW(edit, EM_SETSEL, 2, 14);
    Type(edit, u"y");
    EXPECT_EQ(story.TemporaryMarkCount(), 0) << "text replaced whole takes its mark away";
}

TEST(RichEditRange, TheMouseOverALinkTellsTheParentWhenItAsked)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRangeId, RECT{10, 10, 410, 210});
    LoadRangeRtf(edit, kLinkNote);
    POINTL p{};
    // Position 17 is inside the link's 15..23. The small offsets added to the point below put the
    // pointer within the character and not on its edge.
    SendMessageW(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 17);
    // Drops whatever loading the note has sent, so that the check below sees the mouse move alone.
    parent.Notes().clear();
    MouseMove(edit, p.x + 1, p.y + 3);
    EXPECT_TRUE(parent.Notes().empty()) << "no ENM_LINK, no notification";
    SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_LINK);
    MouseMove(edit, p.x + 1, p.y + 3);
    MouseDown(edit, p.x + 1, p.y + 3);
    ASSERT_FALSE(parent.Notes().empty());
    EXPECT_EQ(parent.Notes().back().code, int(EN_LINK));
    POINTL plain{};
    // Position 2 is in "plain": with the mask still on, a move over ordinary text adds nothing.
    SendMessageW(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&plain), 2);
    const size_t count = parent.Notes().size();
    MouseMove(edit, plain.x + 1, plain.y + 3);
    EXPECT_EQ(parent.Notes().size(), count);
}

TEST(RichEditRange, SelectionMovesAreToldWhenAsked)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRangeId, RECT{10, 10, 410, 210});
    SetWindowTextW(edit, u"some words");
    parent.Notes().clear();
    SendMessageW(edit, EM_SETSEL, 2, 4);
    EXPECT_TRUE(parent.Notes().empty());
    SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
    // Changes 2..4 to 0..4, the first of the two notifications expected; the caret's move by End
    // is the second.
    SendMessageW(edit, EM_SETSEL, 0, 4);
    SendMessageW(edit, EM_SETSEL, 0, 4); // not moved: not told again
    KeyDown(edit, VK_END);
    EXPECT_EQ(parent.Notes(), (std::vector<Note>{{kRangeId, int(EN_SELCHANGE)}, {kRangeId, int(EN_SELCHANGE)}}));
}

TEST(RichEditRange, ATripleClickTakesTheParagraph)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRangeId, RECT{10, 10, 410, 210});
    SetWindowTextW(edit, u"first line\r\nsecond one here\r\nthird");
    POINTL p{};
    // Position 14 is in "second". A paragraph end counts as one position although the text was set
    // with CR LF, so this paragraph runs from 11 to 27, its end at 26 included.
    SendMessageW(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 14);
    DoubleClick(edit, p.x + 1, p.y + 3);
    // Follows the double click at the same point, which makes it the third press.
    MouseDown(edit, p.x + 1, p.y + 3);
    MouseUp(edit, p.x + 1, p.y + 3);
    CHARRANGE r{};
    SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.cpMin, 11);
    EXPECT_EQ(r.cpMax, 27) << "the paragraph with its end";
    MouseDown(edit, p.x + 1, p.y + 3); // a fourth press is a plain click again
    MouseUp(edit, p.x + 1, p.y + 3);
    SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.cpMin, r.cpMax);
}

TEST(RichEditRange, DraggingTheSelectionMovesItAndCtrlCopies)
{
    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRangeId, RECT{10, 10, 410, 210});
    LoadRangeRtf(edit, "{\\rtf1 one \\b two\\b0  three}");
    ASSERT_EQ(TextOf(edit), u"one two three");
    // Sends the mouse messages directly so that wParam can carry MK_CONTROL. The press lands two
    // pixels into the character at from, which has to be in the selection for a drag of the text
    // to begin.
    auto drag = [&](int from, int to, WPARAM keys) {
        POINTL a{}, b{};
        SendMessageW(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), from);
        SendMessageW(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&b), to);
        SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(a.x + 2, a.y + 3));
        SendMessageW(edit, WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(b.x, b.y + 3));
        SendMessageW(edit, WM_LBUTTONUP, keys, MAKELPARAM(b.x, b.y + 3));
    };
    SendMessageW(edit, EM_SETSEL, 4, 7); // "two", bold
    // Drops at the end, 13. Taking "two" out moves that place back by three, so the text lands at
    // 10..13 and stays selected; the blanks from both its sides remain.
    drag(5, 13, 0);
    EXPECT_EQ(TextOf(edit), u"one  threetwo");
    CHARRANGE r{};
    SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.cpMin, 10);
    EXPECT_EQ(r.cpMax, 13);
    EXPECT_NE(RangeRtf(edit).find("\\b two"), std::string::npos) << "the moved text keeps its format";
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), u"one two three") << "one undo step";
    SendMessageW(edit, EM_SETSEL, 4, 7);
    // With Ctrl the source stays, so the text grows by three.
    drag(5, 0, MK_CONTROL);
    EXPECT_EQ(TextOf(edit), u"twoone two three");
    // A press inside the selection without a drag puts the caret there.
    SendMessageW(edit, EM_SETSEL, 0, 3);
    // From and to are the same, so the pointer moves just two pixels, too little to count as a
    // drag.
    drag(1, 1, 0);
    SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.cpMin, 1);
    EXPECT_EQ(r.cpMax, 1);
    EXPECT_EQ(TextOf(edit), u"twoone two three");
}

TEST(RichEditRange, AddressesInTheTextActAsLinksWhenAsked)
{
    // Each pair is a start and an end one past the address. The comma, full stop and exclamation
    // mark after the addresses stay out: the first is 21 characters from 4, so it ends at 25,
    // where the comma is.
    EXPECT_EQ(richedit::FindAddressLinks(u"see https://example.org/a, or write anna@example.org. www.x.org!"),
              (std::vector<std::pair<int, int>>{{4, 25}, {36, 52}, {54, 63}}));
    // An @ between blanks and a scheme with nothing after it are no addresses.
    EXPECT_TRUE(richedit::FindAddressLinks(u"no address @ here, nor http:// alone").empty());

    CTestParent parent;
    HWND edit = parent.Add(MSFTEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRangeId, RECT{10, 10, 410, 210});
    SetWindowTextW(edit, u"see https://example.org/a, or call");
    // Set before detection is turned on, so the silence below is due to the missing detection and
    // not to the mask.
    SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_LINK);
    POINTL p{};
    SendMessageW(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 10);
    parent.Notes().clear();
    MouseMove(edit, p.x + 1, p.y + 3);
    EXPECT_TRUE(parent.Notes().empty()) << "found only when asked";
    RepaintNow(edit);
    RECT client;
    GetClientRect(edit, &client);
    const COLORREF linkBlue = RGB(0, 90, 200);
    EXPECT_EQ(CountColor(edit, client, linkBlue), 0);
    // The text isn't set again: turning detection on has to find the address already there, and
    // the same mouse move now notifies.
    SendMessageW(edit, EM_AUTOURLDETECT, AURL_ENABLEURL | AURL_ENABLEEMAILADDR, 0);
    MouseMove(edit, p.x + 1, p.y + 3);
    ASSERT_EQ(parent.Notes().size(), 1u);
    EXPECT_EQ(parent.Notes()[0].code, int(EN_LINK));
    RepaintNow(edit);
    EXPECT_GT(CountColor(edit, client, linkBlue), 10) << "the address shows as a link";
    EXPECT_EQ(RangeRtf(edit).find("HYPERLINK"), std::string::npos) << "never stored as a link";
}
