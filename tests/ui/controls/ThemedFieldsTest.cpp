// The themed edit and combo box base: the plain look without a colour set (at once after a set is
// taken back), the field frame by state, the parent's view of the notifications, the edit commands.
#include "ui/controls/ThemedControlsFixture.h"

#include "framework/CCmdUI.h"
#include "framework/StandardCommands.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CCustomEdit.h"
#include "ui/extensions/FlatPalette.h"

using namespace themedtest;

namespace {
constexpr UINT kComboId = 201, kPlainId = 202, kEditId = 203, kPlainEditId = 204;

// The enabling an element gets from the command's update handler.
struct CEnableProbe : CCmdUI {
    // Stays -1 if no update handler calls Enable, which keeps "nobody answered" apart from
    // disabled (0) and enabled (1).
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

int EnablingOf(CCmdTarget& target, UINT id)
{
    CEnableProbe probe;
    probe.m_nID = id;
    // FALSE keeps DoUpdate from disabling the element when no handler is found; with TRUE a
    // missing handler would look like a disabled command.
    probe.DoUpdate(&target, FALSE);
    return probe.enabled;
}

void FillCombo(CComboBox& combo)
{
    for (const char16_t* text : {u"Busy", u"Free", u"Tentative"})
        combo.AddString(text);
    // Without a sorting style the entries keep their order, so index 1 is "Free". Both combos of a
    // comparison then show the same text.
    combo.SetCurSel(1);
}
} // namespace

TEST_F(ThemedControlsTest, AComboWithoutAColourSetIsThePlainComboAtOnce)
{
    // The drop-down list draws its selection itself, while CBS_DROPDOWN holds a child edit, so the
    // plain look has to be right for both structures.
    for (DWORD kind : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)}) {
        CCustomComboBox themed;
        CComboBox plain;
        ASSERT_TRUE(themed.Create(WS_CHILD | WS_VISIBLE | kind | WS_VSCROLL, RECT{10, 10, 170, 200}, &m_frame, kComboId));
        // Same width, height and styles as the themed combo, just 200 pixels further right. The
        // pixel vectors could not be equal if the sizes differed.
        ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | kind | WS_VSCROLL, RECT{210, 10, 370, 200}, &m_frame, kPlainId));
        FillCombo(themed);
        FillCombo(plain);
        // One reference serves three comparisons: before a set is given, while it is in use (must
        // differ) and after it is taken back.
        const std::vector<COLORREF> look = Pixels(plain);
        EXPECT_EQ(Pixels(themed), look) << "kind " << kind;
        themed.SetColors(Colors());
        EXPECT_NE(Pixels(themed), look) << "kind " << kind;
        themed.SetColors(nullptr);
        EXPECT_EQ(Pixels(themed), look) << "kind " << kind;
        themed.DestroyWindow();
        plain.DestroyWindow();
    }
}

TEST_F(ThemedControlsTest, TheFocusedFieldHasATwoPixelFrameInTheFocusColour)
{
    CCustomComboBox combo;
    CCustomEdit edit, other;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP, RECT{10, 10, 170, 200}, &m_frame, kComboId));
    // The client edge gives the edit a non-client border. Pixel counts from the window rectangle,
    // so columns 0 and 1 fall into that border and not into the text area.
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"Subject", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              RECT{10, 60, 170, 84}, &m_frame, kEditId));
    // Takes the focus away from the field under test, and gets no colours itself.
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{200, 60, 300, 84}, &m_frame, kPlainEditId));
    FillCombo(combo);
    combo.SetColors(Colors());
    edit.SetColors(Colors());
    const COLORREF focusFrame = Colors()->focusFrame;
    for (HWND field : {combo.m_hWnd, edit.m_hWnd}) {
        // The height has to be asked for: a combo's creation rectangle includes the dropped list,
        // while its window rectangle covers the closed field. Half the height keeps the samples
        // clear of the corners; for the 24-pixel edit that is row 12.
        RECT r;
        GetWindowRect(field, &r);
        const int middle = (r.bottom - r.top) / 2;
        other.SetFocus();
        EXPECT_FALSE(Near(Pixel(field, 0, middle), focusFrame));
        EXPECT_FALSE(Near(Pixel(field, 1, middle), focusFrame));
        EXPECT_TRUE(Near(Pixel(field, 0, middle), Colors()->frame)) << std::hex << Pixel(field, 0, middle);
        ::SetFocus(field);
        // Columns 0 and 1 must have the focus colour and column 2 must not, which pins the frame
        // at exactly two pixels.
        EXPECT_TRUE(Near(Pixel(field, 0, middle), focusFrame)) << std::hex << Pixel(field, 0, middle);
        EXPECT_TRUE(Near(Pixel(field, 1, middle), focusFrame)) << std::hex << Pixel(field, 1, middle);
        EXPECT_FALSE(Near(Pixel(field, 2, middle), focusFrame));
    }
}

TEST_F(ThemedControlsTest, TheFrameTurnsHotUnderThePointerAndGreyWhenDisabled)
{
    CCustomComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 10, 170, 200}, &m_frame, kComboId));
    FillCombo(combo);
    combo.SetColors(Colors());
    RECT r;
    combo.GetWindowRect(&r);
    const int middle = (r.bottom - r.top) / 2;
    PointerEvent move;
    move.screen = POINT{r.left + 20, r.top + middle};
    RouteInputEvent(move);
    // The hover change is carried by messages, so they have to run before the pixel is read.
    Pump();
    EXPECT_TRUE(Near(Pixel(combo, 0, middle), Colors()->frameHot)) << std::hex << Pixel(combo, 0, middle);
    // Below the closed field but still over the frame: the combo has to notice the leave although
    // the pointer stays within the same top-level window.
    move.screen = POINT{r.left + 20, r.bottom + 60};
    RouteInputEvent(move);
    Pump();
    EXPECT_TRUE(Near(Pixel(combo, 0, middle), Colors()->frame));
    // Disabled only after the pointer has left, so the expected colour cannot be confused with the
    // hot state.
    combo.EnableWindow(FALSE);
    EXPECT_TRUE(Near(Pixel(combo, 0, middle), Colors()->frameDisabled));
}

TEST_F(ThemedControlsTest, TheParentNeverSeesTheThemedCombosDropDown)
{
    CCustomComboBox themed;
    CComboBox plain;
    ASSERT_TRUE(themed.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 10, 170, 200}, &m_frame, kComboId));
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{210, 10, 370, 200}, &m_frame, kPlainId));
    FillCombo(themed);
    FillCombo(plain);
    themed.SetColors(Colors());
    // The cast gives both list elements one type, which the braced list needs. The plain combo is
    // the control case: its noted CBN_DROPDOWN shows that a count of 0 for the themed one is not
    // due to the recorder.
    for (CComboBox* combo : {static_cast<CComboBox*>(&themed), &plain}) {
        combo->ShowDropDown(TRUE);
        EXPECT_TRUE(combo->GetDroppedState());
        combo->ShowDropDown(FALSE);
    }
    // The themed combo handles CBN_DROPDOWN by reflection, so OnCommand returns before noting it.
    // CBN_CLOSEUP still gets through, and owners can rely on it.
    EXPECT_EQ(m_frame.Count(kComboId, CBN_DROPDOWN), 0);
    EXPECT_EQ(m_frame.Count(kComboId, CBN_CLOSEUP), 1);
    EXPECT_EQ(m_frame.Count(kPlainId, CBN_DROPDOWN), 1);
    EXPECT_TRUE(themed.IsDroppedDown() == FALSE);
}

TEST_F(ThemedControlsTest, AnEditableThemedComboShowsItsThemedEditNotADrawnField)
{
    CCustomComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{10, 10, 170, 200}, &m_frame, kComboId));
    ASSERT_TRUE(combo.GetEdit().m_hWnd != nullptr);
    ASSERT_TRUE(combo.GetList().m_hWnd != nullptr);
    combo.SetColors(Colors());
    EXPECT_EQ(combo.GetEdit().GetColors(), Colors());
    combo.SetWindowText(u"typed");
    RECT r;
    // The sample is taken one column short of the right edge and one row down, where the short
    // text does not reach. That allows an exact comparison instead of Near.
    combo.GetEdit().GetWindowRect(&r);
    // The edit's field shows the set's edit background.
    EXPECT_EQ(Pixel(combo.GetEdit(), r.right - r.left - 2, 1), Colors()->editBackground);
    // An editable combo passes the focus on to its edit, so HasFocus has to count the child's
    // focus as the combo's own.
    combo.SetFocus();
    EXPECT_TRUE(combo.HasFocus());
    combo.SetColors(nullptr);
    EXPECT_EQ(combo.GetEdit().GetColors(), nullptr);
    EXPECT_EQ(combo.GetEdit().GetBackgroundBrush(), nullptr);
}

TEST_F(ThemedControlsTest, EditCommandsAreEnabledAsTheFieldAllows)
{
    CCustomEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 200, 34}, &m_frame, kEditId));
    edit.SetWindowText(u"Meeting room");
    struct Row {
        const char* state;
        BOOL readOnly;
        int selStart, selEnd;
        int copy, cut, paste, clear, selectAll, redo;
    };
    // Copy needs a selection, paste needs a writable field, cut and clear need both. Select all is
    // on in every row and redo is off in every row.
    const Row rows[] = {
        {"no selection", FALSE, 3, 3, 0, 0, 1, 0, 1, 0},
        {"selection", FALSE, 0, 7, 1, 1, 1, 1, 1, 0},
        {"read-only, selection", TRUE, 0, 7, 1, 0, 0, 0, 1, 0},
        {"read-only, no selection", TRUE, 2, 2, 0, 0, 0, 0, 1, 0},
    };
    for (const Row& row : rows) {
        edit.SetReadOnly(row.readOnly);
        edit.SetSel(row.selStart, row.selEnd);
        EXPECT_EQ(EnablingOf(edit, ID_EDIT_COPY), row.copy) << row.state;
        EXPECT_EQ(EnablingOf(edit, ID_EDIT_CUT), row.cut) << row.state;
        EXPECT_EQ(EnablingOf(edit, ID_EDIT_PASTE), row.paste) << row.state;
        EXPECT_EQ(EnablingOf(edit, ID_EDIT_CLEAR), row.clear) << row.state;
        EXPECT_EQ(EnablingOf(edit, ID_EDIT_SELECT_ALL), row.selectAll) << row.state;
        EXPECT_EQ(EnablingOf(edit, ID_EDIT_REDO), row.redo) << row.state;
    }
    // The last row left the field read-only, which would block the cut below. Emptying the undo
    // buffer then gives a known start with nothing to undo.
    edit.SetReadOnly(FALSE);
    edit.EmptyUndoBuffer();
    EXPECT_EQ(EnablingOf(edit, ID_EDIT_UNDO), 0);
    // Characters 0 to 7 are "Meeting" without the space, so " room" remains. The commands go
    // through OnCmdMsg, the route a menu command takes, which tests the message map too.
    edit.SetSel(0, 7);
    edit.OnCmdMsg(ID_EDIT_CUT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(edit.GetWindowText(), CString(u" room"));
    EXPECT_EQ(EnablingOf(edit, ID_EDIT_UNDO), 1);
    edit.OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(edit.GetWindowText(), CString(u"Meeting room"));
    edit.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr, nullptr);
    // Starts at -1 so that an untouched result cannot pass. The undone text has 12 characters,
    // hence the expected end.
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 12);
    edit.OnCmdMsg(ID_EDIT_REDO, CN_COMMAND, nullptr, nullptr); // does nothing
    EXPECT_EQ(edit.GetWindowText(), CString(u"Meeting room"));
}

TEST_F(ThemedControlsTest, AnEditableComboTurnsHotWhenThePointerEntersItsEdit)
{
    CCustomComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{10, 10, 170, 200}, &m_frame, kComboId));
    combo.SetColors(Colors());
    RECT r;
    combo.GetWindowRect(&r);
    const int middle = (r.bottom - r.top) / 2;
    // Besides checking the starting colour, this full repaint leaves nothing waiting to be
    // painted, so a later change of the pixel must come from the move.
    EXPECT_TRUE(Near(Pixel(combo, 0, middle), Colors()->frame));
    RECT edit;
    combo.GetEdit().GetWindowRect(&edit);
    PointerEvent move;
    // This point belongs to the child edit, so the combo's own window does not get the move; the
    // edit's hover has to reach the combo and make it repaint its frame.
    move.screen = POINT{edit.left + 5, edit.top + 3};
    RouteInputEvent(move);
    Pump();
    // Only what the move itself asked to repaint is painted.
    EXPECT_TRUE(Near(PaintedPixel(combo, 0, middle), Colors()->frameHot));
}
