// The note editor: bold and the other effects on the caret's word or the selection (partly set goes
// all on, all set goes off), bullets and numbering switching, the size box's refusals and its limit,
// commands disabled while read-only or focused elsewhere, Find Next wrapping once, removing a link,
// and a click on a link opening it while a press that became a drag does not.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonColorButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/CCmdUI.h"
#include "ui/extensions/CVLMFCRibbonFontNameComboBox.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "framework/CFindReplaceDialog.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/images/CRasterImage.h"
#include "platform/window/RichEditTypes.h"
#include "ui/richedit/CRichEditContainer.h"
#include "ui/richedit/RichEditCommands.h"

#include <string>
#include <tuple>
#include <vector>

using namespace themedtest;

namespace {
constexpr UINT kContainerId = 313;

// Takes the RTF through the container's own GetRtf, so two results can be compared byte for byte
// or searched for a control word.
std::string RtfOf(CRichEditContainer& editor)
{
    std::string rtf;
    editor.GetRtf(rtf);
    return rtf;
}

std::u16string NoteText(CRichEditContainer& editor)
{
    CString text;
    editor.m_richEdit.GetWindowText(text);
    return std::u16string(text.GetString());
}

// EM_EXGETSEL gives character positions with cpMax one past the last selected character. Tests
// mostly look at cpMin, the start of a match.
CHARRANGE SelectionOf(CRichEditContainer& editor)
{
    CHARRANGE r{};
    editor.m_richEdit.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

// Puts a live editor into the frame of the themed fixture and drives it as the program would:
// commands go to the container, while selection and text go to its inner rich edit, m_richEdit.
class RichEditContainerTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        ASSERT_TRUE(m_editor.Create(RECT{10, 10, 410, 260}, &m_frame, kContainerId));
        // The format commands are disabled unless the text field has the focus, so without this
        // line the commands sent by the tests would do nothing.
        m_editor.m_richEdit.SetFocus();
    }
    void TearDown() override
    {
        // The editor is a child window of m_frame, so it is destroyed first, while the base
        // fixture is still set up.
        m_editor.DestroyWindow();
        ThemedControlsTest::TearDown();
    }
    // The high word of wParam is 0 and there is no control handle, as for a command from a menu.
    // SendMessage returns after the command has run, so its effect can be checked on the next
    // line.
    void Command(UINT id) { m_editor.SendMessage(WM_COMMAND, id, 0); }
    void Select(int start, int end) { m_editor.m_richEdit.SendMessage(EM_SETSEL, start, end); }
    // Selects the range before asking, because the checked state describes the current selection.
    // The selection stays there afterwards, and a command sent next acts on it. A state other than
    // 1, such as for a partly bold range, counts as not all bold.
    bool AllBold(int start, int end)
    {
        Select(start, end);
        return m_editor.IsFormatCommandChecked(cmd::kBold) == 1;
    }

    CRichEditContainer m_editor;
};
} // namespace

TEST_F(RichEditContainerTest, BoldTakesTheCaretsWordAndTogglesByWhatTheSelectionShares)
{
    m_editor.m_richEdit.SetPlainText(u"one two three");
    // "two" covers positions 4 to 7, so an empty selection at 5 has a letter of the word on each
    // side. The checks below look at the whole word and at both neighbours.
    Select(5, 5); // inside "two"
    Command(cmd::kBold);
    EXPECT_TRUE(AllBold(4, 7));
    EXPECT_FALSE(AllBold(0, 3));
    EXPECT_FALSE(AllBold(8, 13));
    // The range 2 to 9 is "e two t", of which just 4 to 7 is bold at this point.
    Select(2, 9); // partly bold: all of it becomes bold
    Command(cmd::kBold);
    EXPECT_TRUE(AllBold(2, 9));
    // Acts on 2 to 9, the range AllBold selected on the line above. A check of another range put
    // in between would change what is switched off.
    Command(cmd::kBold); // all bold: off
    EXPECT_FALSE(AllBold(2, 3));
    EXPECT_FALSE(AllBold(4, 7));
    Select(0, 3);
    Command(cmd::kSuperscript);
    EXPECT_EQ(m_editor.IsFormatCommandChecked(cmd::kSuperscript), 1);
    // Superscript and subscript exclude each other: setting the second on the same selection has
    // to clear the first.
    Command(cmd::kSubscript);
    EXPECT_EQ(m_editor.IsFormatCommandChecked(cmd::kSuperscript), 0);
    EXPECT_EQ(m_editor.IsFormatCommandChecked(cmd::kSubscript), 1);
    // Centring belongs to the paragraph, not to the selected letters, yet its state is asked in
    // the same way as a character effect.
    Command(cmd::kCenter);
    EXPECT_EQ(m_editor.IsFormatCommandChecked(cmd::kCenter), 1);
    EXPECT_EQ(NoteText(m_editor), u"one two three");
}

TEST_F(RichEditContainerTest, NumberingOnBulletsStartsAtOnePeriodAndBack)
{
    m_editor.m_richEdit.SetPlainText(u"first\r\nsecond");
    // The range runs from the start into the second line, so both paragraphs are touched and both
    // get the bullets.
    Select(0, 8);
    Command(cmd::kBullets);
    EXPECT_EQ(m_editor.IsFormatCommandChecked(cmd::kBullets), 1);
    // Numbering on a bulleted paragraph replaces the bullets in one step; it does not first switch
    // the list off.
    Command(cmd::kNumbering);
    PARAFORMAT2 p{};
    // The control tells PARAFORMAT from PARAFORMAT2 by cbSize. The start number and the number
    // style exist just in the larger structure, so the size has to be set before the message is
    // sent.
    p.cbSize = sizeof p;
    m_editor.m_richEdit.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
    EXPECT_EQ(p.wNumbering, PFN_ARABIC);
    EXPECT_EQ(p.wNumberingStart, 1);
    EXPECT_EQ(p.wNumberingStyle, PFNS_PERIOD);
    // 360 twips is a quarter of an inch (1440 / 4), the hanging indent that leaves room for the
    // number.
    EXPECT_EQ(p.dxOffset, 360);
    // The same command on a numbered paragraph takes the list away, and the indent has to go back
    // to 0 with it.
    Command(cmd::kNumbering);
    m_editor.m_richEdit.SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
    EXPECT_EQ(p.wNumbering, 0);
    EXPECT_EQ(p.dxOffset, 0);
}

TEST_F(RichEditContainerTest, TheSizeBoxRefusesWhatIsNoSizeAndStopsAt1638)
{
    m_editor.m_richEdit.SetPlainText(u"sized text");
    Select(0, 5);
    // The size before the refusals. Each refused text must return this value, so that the caller
    // can put it back into the box.
    const int shown = m_editor.SelectionPoints();
    ASSERT_GT(shown, 0);
    for (const char16_t* typed : {u"0", u"-3", u"abc", u""}) {
        // The message prints the length of the text because a char16_t string does not stream
        // directly. The four lengths differ (1, 2, 3 and 0), so the number tells which input
        // failed.
        EXPECT_EQ(m_editor.ApplyFontSizeText(typed), shown) << std::u16string(typed).size();
        // The undo queue is still empty after SetPlainText, so an entry here would mean that the
        // refused text had changed the format.
        EXPECT_FALSE(m_editor.m_richEdit.SendMessage(EM_CANUNDO)) << "nothing changed";
    }
    // A number that is too large is cut to the limit and applied, unlike the texts above, which
    // are refused.
    EXPECT_EQ(m_editor.ApplyFontSizeText(u"2000"), 1638);
    EXPECT_EQ(m_editor.SelectionPoints(), 1638);
    // The steps are uneven: growing from 72 adds 10, growing from 11 gives 12, and shrinking from
    // 8 takes off 1.
    EXPECT_EQ(CRichEditContainer::NextFontSize(72, true), 82);
    EXPECT_EQ(CRichEditContainer::NextFontSize(11, true), 12);
    EXPECT_EQ(CRichEditContainer::NextFontSize(8, false), 7);
    Select(0, 5);
    m_editor.ApplyFontSizeText(u"12");
    // The command uses the same kind of steps, so 12 grows to 14 and not to 13.
    Command(cmd::kGrowFont);
    EXPECT_EQ(m_editor.SelectionPoints(), 14);
}

TEST_F(RichEditContainerTest, CommandsAreOffWhileReadOnlyOrFocusedElsewhere)
{
    m_editor.m_richEdit.SetPlainText(u"word");
    EXPECT_TRUE(m_editor.IsFormatCommandEnabled());
    // Moves the focus out of the editor while the text stays writable, so that focus is the one
    // thing that has changed.
    m_frame.SetFocus();
    EXPECT_FALSE(m_editor.IsFormatCommandEnabled());
    Select(0, 4);
    // The command is sent although it is disabled. The handler has to check for itself, since
    // WM_COMMAND can arrive without the ribbon having asked for the state.
    Command(cmd::kBold);
    EXPECT_FALSE(AllBold(0, 4));
    // Focus comes back before the text is made read-only; otherwise the lost focus would still
    // explain the refusal and the read-only rule would go untested.
    m_editor.m_richEdit.SetFocus();
    m_editor.SetReadOnly(TRUE);
    EXPECT_FALSE(m_editor.IsFormatCommandEnabled());
    Command(cmd::kBold);
    EXPECT_FALSE(AllBold(0, 4));
    m_editor.SetReadOnly(FALSE);
    EXPECT_TRUE(m_editor.IsFormatCommandEnabled());
}

TEST_F(RichEditContainerTest, FindNextWrapsOnceThenFails)
{
    m_editor.m_richEdit.SetPlainText(u"cat dog Cat bird cat");
    // The caret stands inside "Cat" (8 to 11), so a search downwards passes over that word and
    // reaches the last one at 17.
    Select(9, 9);
    // A series is a run of searches that may wrap just while it has found nothing. Starting a new
    // one gives the search its wrap back.
    m_editor.BeginFindSeries();
    ASSERT_TRUE(m_editor.FindNext(u"cat", FALSE, FALSE, TRUE));
    EXPECT_EQ(SelectionOf(m_editor).cpMin, 17);
    EXPECT_FALSE(m_editor.FindNext(u"cat", FALSE, FALSE, TRUE)) << "the series found one; no second wrap";
    m_editor.BeginFindSeries(); // after the failure a new series starts, and it wraps to the start
    ASSERT_TRUE(m_editor.FindNext(u"cat", FALSE, FALSE, TRUE));
    EXPECT_EQ(SelectionOf(m_editor).cpMin, 0);
    // Continues the same series from the match at 0 to 3. With match case on, "Cat" at 8 does not
    // count and the next hit is 17.
    ASSERT_TRUE(m_editor.FindNext(u"cat", TRUE, FALSE, TRUE));
    EXPECT_EQ(SelectionOf(m_editor).cpMin, 17) << "match case skips \"Cat\"";
    // The caret goes to the end of the text, 20. The last argument is now FALSE, which searches
    // upwards: first 17, then 8, where case is ignored again.
    Select(20, 20);
    m_editor.BeginFindSeries();
    ASSERT_TRUE(m_editor.FindNext(u"cat", FALSE, TRUE, FALSE));
    EXPECT_EQ(SelectionOf(m_editor).cpMin, 17);
    ASSERT_TRUE(m_editor.FindNext(u"cat", FALSE, TRUE, FALSE));
    EXPECT_EQ(SelectionOf(m_editor).cpMin, 8);
}

TEST_F(RichEditContainerTest, LinksOpenOnAClickNotADragAndComeOutAsText)
{
    platform::CRecordingProcessLauncher launcher;
    // While this object lives, launches go to the recorder, so the click starts no browser. It is
    // declared after the recorder and therefore goes away before it.
    platform::CScopedProcessLauncher install(launcher);
    m_editor.m_richEdit.SetPlainText(u"visit https://example.org today");
    // The address is 19 characters long and starts at 6, after "visit ", which gives the range 6
    // to 25.
    InsertHyperlink(m_editor.m_richEdit, 6, 25, u"https://example.org", u"https://example.org");
    POINTL p{};
    // The rich edit form of this message takes the point to fill in wParam and the character index
    // in lParam. Index 10 lies well inside the link.
    m_editor.m_richEdit.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 10);
    // A few pixels in from the character's top left corner, so that the point falls on the
    // character and not on its edge.
    const LPARAM at = MAKELPARAM(p.x + 1, p.y + 3);
    m_editor.m_richEdit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    m_editor.m_richEdit.SendMessage(WM_LBUTTONUP, 0, at);
    ASSERT_EQ(launcher.Started().size(), 1u);
    // The address is passed as an argument of its own, not as part of a command line.
    EXPECT_EQ(launcher.Started()[0], (platform::ArgumentVector{"xdg-open", "https://example.org"}));
    m_editor.m_richEdit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The pointer moves 11 pixels from the press (12 less 1) with the button still down, which is
    // enough to count as a drag. The count below stays at the 1 of the earlier click.
    m_editor.m_richEdit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 12, p.y + 3));
    m_editor.m_richEdit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x + 12, p.y + 3));
    EXPECT_EQ(launcher.Started().size(), 1u) << "a press that became a drag opens nothing";

    Select(2, 2);
    EXPECT_FALSE(m_editor.RemoveHyperlink()) << "no link at the caret";
    // A caret anywhere in the link is enough; it need not be selected. The letters stay, and the
    // RTF must no longer hold the field.
    Select(10, 10);
    EXPECT_TRUE(m_editor.RemoveHyperlink());
    EXPECT_EQ(NoteText(m_editor), u"visit https://example.org today");
    EXPECT_EQ(RtfOf(m_editor).find("HYPERLINK"), std::string::npos);
}

namespace {
// Stands in for a ribbon item and notes what the update handler says about it. The starting value
// -1 is neither TRUE nor FALSE, so it shows that the handler did not make the call at all.
class CRecordedCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int check) override { checked = check; }
    BOOL enabled = -1;
    int checked = -1;
};
} // namespace

TEST_F(RichEditContainerTest, TheRibbonsStateComesThroughCommandRouting)
{
    m_editor.m_richEdit.SetPlainText(u"plain words");
    Select(0, 5);
    // Runs the command through OnCmdMsg, the route a frame uses, instead of through WM_COMMAND.
    m_editor.OnCmdMsg(cmd::kItalic, CN_COMMAND, nullptr, nullptr);
    for (UINT id : {cmd::kItalic, cmd::kBold, cmd::kInsertHyperlink}) {
        CRecordedCmdUI ui;
        ui.m_nID = id;
        // FALSE keeps DoUpdate from disabling the item by itself when there is no handler, so the
        // recorded state comes from the editor.
        EXPECT_TRUE(ui.DoUpdate(&m_editor, FALSE)) << id;
        EXPECT_EQ(ui.enabled, TRUE) << id;
        // Italic was just set and bold was not. Inserting a link is an action without a state, so
        // its check must be left alone.
        EXPECT_EQ(ui.checked, id == cmd::kItalic ? 1 : id == cmd::kBold ? 0 : -1) << id;
    }
    m_editor.SetReadOnly(TRUE);
    CRecordedCmdUI off;
    off.m_nID = cmd::kBold;
    off.DoUpdate(&m_editor, FALSE);
    EXPECT_EQ(off.enabled, FALSE);
    // The fitted column width: the visible width less a scroll bar and 9 pixels, at 96 DPI, in twips.
    EXPECT_EQ(CRichEditContainer::FitColumnWidth(400, 17, 96, 3), 124 * 15);
    // The 9 pixels come off before the scaling: 600 - 26 - 9 = 565 pixels at 144 DPI are about 376
    // at 96 DPI, and a third of that is cut to 125. Taken off after the scaling they would give
    // 124. One pixel at 96 DPI is 15 twips (1440 / 96).
    EXPECT_EQ(CRichEditContainer::FitColumnWidth(600, 26, 144, 3), 125 * 15);
}

// What a person does in a note, in one go: types, bolds a word, adds a link, a table and a picture,
// finds a word and undoes the table; the note read back keeps the rest and writes the same bytes again.
TEST_F(RichEditContainerTest, ANoteWrittenFormattedAndReadBack)
{
    CRichEditBaseCtrl& note = m_editor.m_richEdit;
    // The loop sends UTF-16 units, so the emoji arrives as two WM_CHAR messages, one for each
    // surrogate, and the control has to join them.
    for (char16_t c : std::u16string(u"Gr\u00fc\u00dfe \u0436 \U0001F600 from Lisbon")) {
        note.SendMessage(WM_CHAR, WPARAM(c));
    }
    EXPECT_EQ(NoteText(m_editor), u"Gr\u00fc\u00dfe \u0436 \U0001F600 from Lisbon");
    // The emoji takes two positions, 8 and 9, which puts "from" at 11 to 15.
    Select(13, 13); // in "from"
    Command(cmd::kBold);
    Select(18, 24);
    InsertHyperlink(note, 18, 24, u"Lisbon", u"https://example.org/lisbon");
    note.SendMessage(WM_CHAR, u'\r');
    note.InsertTable(3, 2, 1000);
    // The state before the picture goes in. Undoing the picture must bring back exactly these
    // bytes, so nothing else may change the note in between.
    const std::string withTable = RtfOf(m_editor);
    CRasterImage picture;
    // A small picture made in memory and encoded as PNG, so the test needs no image file.
    picture.Create(12, 8, RgbaPixel{30, 120, 200, 255});
    std::vector<unsigned char> png;
    picture.Encode(imageformat::kPng, png);
    const std::string pictureRtf = CRichEditContainer::BuildPictureRtf(png, 12, 8, false);
    // An empty selection at the start, so that the picture is inserted there without replacing
    // text.
    note.SendMessage(EM_SETSEL, 0, 0);
    note.InsertRtf(pictureRtf.c_str(), pictureRtf.size());
    m_editor.BeginFindSeries();
    // Searching just moves the selection. It must leave no undo step, or the first undo below
    // would not take out the picture.
    EXPECT_TRUE(m_editor.FindNext(u"from", TRUE, TRUE, TRUE));
    // Undo the picture, then the table.
    note.SendMessage(EM_UNDO);
    EXPECT_EQ(RtfOf(m_editor), withTable);
    note.SendMessage(EM_UNDO);
    const std::string rtf = RtfOf(m_editor);
    EXPECT_EQ(rtf.find("\\row"), std::string::npos) << "the table is gone";
    EXPECT_NE(rtf.find("\\b from"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("HYPERLINK \"https://example.org/lisbon\""), std::string::npos) << rtf;
    // Read back into another editor: the same text, and the same bytes when written again.
    CRichEditContainer reopened;
    // The second editor sits below the first one under an id of its own, as both are alive in the
    // same frame.
    ASSERT_TRUE(reopened.Create(RECT{10, 270, 410, 470}, &m_frame, kContainerId + 1));
    reopened.m_richEdit.SetRtf(rtf.c_str(), FALSE);
    EXPECT_EQ(NoteText(reopened), NoteText(m_editor));
    // Equal bytes mean that opening and saving an unchanged note does not alter it.
    EXPECT_EQ(RtfOf(reopened), rtf);
}

TEST_F(RichEditContainerTest, TheFindDialogSearchesFromTheSelectionAndBeepsOnAMiss)
{
    CScriptedMessageBoxPresenter boxes;
    // Beeps are recorded by the presenter instead of sounding, so a miss can be checked below.
    CScopedMessageBoxPresenter install(boxes);
    m_editor.m_richEdit.SetPlainText(u"one cat, two cats, a dog");
    Select(4, 7); // "cat"
    // The selected word is taken over into the dialog's search box. The dialog is modeless: the
    // command returns while it is open, and the test then drives it by messages.
    Command(CRichEditContainer::kFind);
    CFindReplaceDialog* dialog = m_editor.GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetDlgItem(AFX_IDC_FIND_WHAT)->GetWindowText(), CString(u"cat"));
    // IDOK is the Find Next button. The search goes on after the selected "cat" and matches the
    // first three letters of "cats" at 13, so part of a word is enough.
    dialog->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(SelectionOf(m_editor).cpMin, 13) << "the next \"cat\"";
    // Nothing follows position 13, and this series has already found a match, so it ends with a
    // beep instead of wrapping.
    dialog->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(boxes.Beeps(), (std::vector<UINT>{MB_ICONERROR}));
    dialog->SendMessage(WM_COMMAND, IDOK); // a new series wraps to the start
    EXPECT_EQ(SelectionOf(m_editor).cpMin, 4);
    Command(CRichEditContainer::kFind);
    EXPECT_EQ(m_editor.GetFindDialog(), dialog) << "the open dialog comes up again";
    // Cancel closes the dialog and the container forgets it, so the pointer held here must not be
    // used after this line.
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(m_editor.GetFindDialog(), nullptr);
}

// A find dialog lying over the match it found moves off it: above when there is room, else below.
TEST_F(RichEditContainerTest, TheFindDialogMovesOffTheMatchItFound)
{
    // Paragraphs are parted by a single \r, as the control counts them, so an index into this
    // string is also a position in the control: "cat" is at 19 in both.
    const std::u16string text = u"one\rtwo\rthree\rfour cat";
    m_editor.m_richEdit.SetPlainText(CString(text.c_str()));
    Command(CRichEditContainer::kFind);
    CFindReplaceDialog* dialog = m_editor.GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->GetDlgItem(AFX_IDC_FIND_WHAT)->SetWindowText(u"cat");
    const int at = int(text.find(u"cat"));
    POINTL pos{};
    m_editor.m_richEdit.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pos), at);
    POINT match{int(pos.x), int(pos.y)};
    // The control gives the position in its client area, while the dialog's rectangle is in screen
    // coordinates. Both must be on the screen before they can be compared.
    m_editor.m_richEdit.ClientToScreen(&match);
    RECT box{};
    dialog->GetWindowRect(&box);
    const int width = box.right - box.left, height = box.bottom - box.top;

    struct Case { int top; const char* what; };
    // In the first case the dialog is centred on the match; in the second its top lies 200 pixels
    // below it.
    for (const Case& c : {Case{match.y - height / 2, "covering the match"}, Case{match.y + 200, "clear of it"}}) {
        SCOPED_TRACE(c.what);
        ::SetWindowPos(dialog->m_hWnd, nullptr, match.x - width / 2, c.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Each round starts again from the top of the text with a new series, so the second round
        // finds the same match as the first.
        Select(0, 0);
        m_editor.BeginFindSeries();
        dialog->SendMessage(WM_COMMAND, IDOK);
        ASSERT_EQ(SelectionOf(m_editor).cpMin, at);
        dialog->GetWindowRect(&box);
        if (c.top == match.y + 200) {
            EXPECT_EQ(box.top, c.top) << "a dialog that hides nothing stays";
        } else if (height < match.y) {
            // Which branch applies depends on the screen. With a dialog 150 pixels high and the
            // match at 300, the bottom goes to 280; with the match at 100 there is no room above,
            // and the top goes to 140.
            EXPECT_EQ(box.bottom, match.y - 20) << "room above: its bottom 20 pixels above the match";
        } else {
            EXPECT_EQ(box.top, match.y + 40) << "no room above: its top 40 pixels below the match";
        }
    }
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
}

TEST_F(RichEditContainerTest, TheRibbonsFontBoxesFollowTheSelectionAndApplyWhatIsTyped)
{
    CMFCRibbonBar ribbon;
    CMFCRibbonCategory* category = ribbon.AddCategory(u"Format Text", 0, 0);
    CMFCRibbonPanel* panel = category->AddPanel(u"Font");
    auto* names = new CVLMFCRibbonFontNameComboBox(CRichEditContainer::kFontName);
    auto* sizes = new CVLMFCRibbonFontSizeComboBox(CRichEditContainer::kFontSize);
    sizes->FillSizes();
    panel->Add(names);
    panel->Add(sizes);
    // The container reaches its boxes through the ribbon by id, so the lookup has to work before
    // the rest means anything.
    ASSERT_EQ(ribbon.FindByID(CRichEditContainer::kFontSize), sizes);
    m_editor.SetRibbonBar(&ribbon);
    // \fs counts half points: 24 is 12 points and 44 is 22. "twelve " fills positions 0 to 7 and
    // the second face and size begin there.
    m_editor.m_richEdit.SetRtf("{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}{\\f1 DejaVu Serif;}}\\f0\\fs24 twelve \\f1\\fs44 twenty-two}", FALSE);
    Select(0, 3);
    m_editor.UpdateFormatControls();
    EXPECT_EQ(names->GetEditText(), CString(u"Liberation Sans"));
    EXPECT_EQ(sizes->GetEditText(), CString(u"12"));
    // A box that cannot name one value for the whole selection goes empty rather than showing that
    // of the first letter.
    Select(0, 12); // two faces, two sizes
    m_editor.UpdateFormatControls();
    EXPECT_EQ(names->GetEditText(), CString());
    EXPECT_EQ(sizes->GetEditText(), CString());
    Select(0, 6);
    sizes->SetEditText(u"abc");
    // The command carries no text; the handler reads what stands in the box at that moment.
    Command(CRichEditContainer::kFontSize);
    EXPECT_EQ(sizes->GetEditText(), CString(u"12")) << "the box shows the selection's size again";
    sizes->SetEditText(u"30");
    Command(CRichEditContainer::kFontSize);
    EXPECT_EQ(m_editor.SelectionPoints(), 30);
    names->SetEditText(u"DejaVu Serif");
    Command(CRichEditContainer::kFontName);
    CHARFORMATW format{};
    // As with the paragraph format, cbSize names the structure version. The background colour
    // further down needs CHARFORMAT2W.
    format.cbSize = sizeof format;
    m_editor.m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(std::u16string(format.szFaceName), u"DejaVu Serif");

    // The colour buttons: a colour, then the automatic choice back.
    auto* color = new CMFCRibbonColorButton(cmd::kFontColor, u"Font Color", -1, RGB(200, 0, 0));
    auto* highlight = new CMFCRibbonColorButton(cmd::kHighlightColor, u"Text Highlight Color", -1, RGB(255, 240, 0));
    panel->Add(color);
    panel->Add(highlight);
    // The buttons were added after SetRibbonBar and are still found, and each command applies the
    // colour its button holds.
    Command(cmd::kFontColor);
    Command(cmd::kHighlightColor);
    CHARFORMAT2W colors{};
    colors.cbSize = sizeof colors;
    m_editor.m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&colors));
    EXPECT_EQ(colors.crTextColor, RGB(200, 0, 0));
    EXPECT_EQ(colors.crBackColor, RGB(255, 240, 0));
    // -1 stands for the automatic colour. The result shows in the CFE_AUTOCOLOR effect, not in
    // crTextColor.
    color->SetColor(COLORREF(-1));
    Command(cmd::kFontColor);
    m_editor.m_richEdit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&colors));
    EXPECT_TRUE(colors.dwEffects & CFE_AUTOCOLOR);
    // The ribbon is local to this test while the editor belongs to the fixture and lives longer,
    // so the editor has to let go of it before it is destroyed.
    m_editor.SetRibbonBar(nullptr);
}
