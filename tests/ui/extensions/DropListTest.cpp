// The program's drop-down list of ribbon combo boxes: its scroll range, one row a page, the wheel by
// whole notches, arrows off when nothing scrolls, the combo box dropping it while "ODS" is on, and
// its gripper making it taller with the other edge staying.
#include "control-gallery/RibbonSheet.h"

#include "core/paths/Profile.h"
#include "framework/MenuTracking.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCDropDownListBox.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace gallery;

namespace {

// Holds an open ribbon frame and a visual manager on a white base colour. m_home is declared
// first, so it exists before the manager and frame are built and outlives them.
class DropListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The colour has to be in the profile before OnUpdateSystemColors, which makes the manager
        // take it up.
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        ASSERT_TRUE(frame.Open());
    }
    // A list of the rows, showing at most the rows given.
    std::unique_ptr<CVLMFCDropDownListBox> Open(int rows, int shown)
    {
        auto list = std::make_unique<CVLMFCDropDownListBox>();
        for (int i = 0; i < rows; ++i) {
            CString text;
            text.Format(u"Row %d", i);
            list->AddString(text.GetString());
        }
        list->SetCurSel(0);
        list->SetMaxHeight(shown * 22); // rows are at least that high: the height caps them
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. The list stays open after Track returns.
        EXPECT_TRUE(list->Track(CPoint(100, 100), &frame));
        // The cap in whole rows of the list's own height.
        return list;
    }
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CRibbonFrame frame;
};

} // namespace

TEST_F(DropListTest, ScrollRangeOfRowsAndVisibleHeight)
{
    struct Case {
        int rows, height, visible, expected;
    };
    // The value is rows - visible rows + 1, with a partly visible row counted as whole: 10 rows in
    // 100 pixels give 10 - 5 + 1 = 6, and in 110 pixels 10 - 6 + 1 = 5. An exact fit still gives
    // 1, spare room gives 0 or less, and no rows or a row height of 0 gives 0.
    const Case cases[] = {{0, 20, 100, 0}, {10, 0, 100, 0}, {10, 20, 100, 6}, {5, 20, 100, 1}, {3, 20, 100, -1},
                          {11, 20, 100, 7}, {10, 20, 110, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(CVLMFCDropDownListBox::ScrollMax(c.rows, c.height, c.visible), c.expected)
            << c.rows << " " << c.height << " " << c.visible;
}

TEST_F(DropListTest, PageDownMovesOneRowAndTheWheelWholeNotches)
{
    auto list = Open(20, 5);
    ASSERT_TRUE(list->IsScrollable());
    EXPECT_TRUE(list->AreArrowsEnabled());
    EXPECT_EQ(list->GetScrollMax(),
              CVLMFCDropDownListBox::ScrollMax(20, list->GetRowHeight(), list->GetVisibleHeight()));
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(list->GetCurSel(), 1);
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(list->GetCurSel(), 2);
    // Row 2 is among the visible ones, so moving the selection there did not scroll.
    EXPECT_EQ(list->GetOffset(), 0);
    ::SendMessageW(list->GetSafeHwnd(), WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(short(-119)))), 0);
    // The wheel's delta is in the high word, 120 to a notch and negative for down; 119 is not yet
    // a notch.
    EXPECT_EQ(list->GetOffset(), 0);
    ::SendMessageW(list->GetSafeHwnd(), WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(short(-240)))), 0);
    // -240 / 120 is two notches down, one row each.
    EXPECT_EQ(list->GetOffset(), 2);
    ::SendMessageW(list->GetSafeHwnd(), WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(short(120)))), 0);
    // One notch up takes back exactly one row. Had the earlier -119 been carried along, it would
    // have eaten this +120 and left the offset at 2.
    EXPECT_EQ(list->GetOffset(), 1);
    // The bar's own steps, kept within the range.
    ::SendMessageW(list->GetSafeHwnd(), WM_VSCROLL, SB_BOTTOM, LPARAM(list->GetScrollBarCtrl().GetSafeHwnd()));
    EXPECT_EQ(list->GetOffset(), list->GetScrollMax());
    ::SendMessageW(list->GetSafeHwnd(), WM_VSCROLL, SB_PAGEUP, LPARAM(list->GetScrollBarCtrl().GetSafeHwnd()));
    // A page on the bar is a single row too, the same step as the Page Down key takes.
    EXPECT_EQ(list->GetOffset(), list->GetScrollMax() - 1);
    ::SendMessageW(list->GetSafeHwnd(), WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 1000),
                   LPARAM(list->GetScrollBarCtrl().GetSafeHwnd()));
    // The thumb position 1000 lies far beyond the range of 20 rows and is cut to its end.
    EXPECT_EQ(list->GetOffset(), list->GetScrollMax());
}

TEST_F(DropListTest, AListThatFitsHasItsArrowsOffAndIgnoresTheWheel)
{
    auto list = std::make_unique<CVLMFCDropDownListBox>();
    for (const char16_t* row : {u"8", u"9", u"10"})
        list->AddString(row);
    // The bar is asked for explicitly, so there are arrows whose state can be checked although
    // nothing scrolls.
    list->m_bShowScrollBar = TRUE;
    list->SetMaxHeight(400);
    // An exact fit would not do, since ScrollMax is 1 there; the minimum height must leave spare
    // room for the range to drop to 0 or less.
    list->SetMinHeight(200); // taller than its rows: nothing to scroll
    ASSERT_TRUE(list->Track(CPoint(100, 100), &frame));
    EXPECT_LE(list->GetScrollMax(), 0);
    EXPECT_FALSE(list->AreArrowsEnabled());
    ::SendMessageW(list->GetSafeHwnd(), WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(short(-360)))), 0);
    // Three whole notches down, and the offset still does not move.
    EXPECT_EQ(list->GetOffset(), 0);
}

TEST_F(DropListTest, WithOdsTheComboDropsTheProgramsListWithTheSameItemsAndSelection)
{
    auto* size = static_cast<CVLMFCRibbonFontSizeComboBox*>(frame.Element(kFontSize));
    ASSERT_TRUE(size);
    size->SelectSize(12);
    // The switch is read when the box drops, so it has to be set before DropDownList; the next
    // call below takes the other way after it is cleared.
    m_manager.m_bODS = TRUE;
    size->DropDownList();
    CVLMFCDropDownListBox* list = size->GetDropList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), size->GetCount());
    EXPECT_EQ(list->GetCurSel(), size->GetCurSel());
    EXPECT_TRUE(size->IsDroppedDown());
    // Down and Enter choose the next size, which the box selects and sends.
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
    // Pending messages are handled before the outcome of Enter is read.
    PumpMessages();
    EXPECT_EQ(int(size->GetItemData(size->GetCurSel())), 14);
    EXPECT_FALSE(size->IsDroppedDown());
    // Exactly one command: neither SelectSize nor opening the list sent one, only the choice did.
    EXPECT_EQ(frame.commands, std::vector<UINT>{kFontSize});

    // Without it the framework's list (a menu of the items) drops.
    m_manager.m_bODS = FALSE;
    CKeyScript script;
    // The framework's menu keeps DropDownList from returning until it closes, so the check and the
    // Escape that ends it run from the frame's idle handler. The script must be in place before
    // the call.
    frame.onIdle = [&] { script.Next(); };
    int menus = 0;
    script.Act([&] {
        HWND windows[1] = {};
        menus = GetTrackedMenuWindows(windows, 1);
        ::PostMessageW(frame.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    size->DropDownList();
    EXPECT_EQ(menus, 1);
    // The pointer from the first drop is unchanged, which shows that the menu path neither
    // replaced nor removed the program's list.
    EXPECT_EQ(size->GetDropList(), list) << "the program's list stays as it was";
}

TEST_F(DropListTest, TheGripperDragsTheListTallerWithItsOtherEdgeStaying)
{
    for (const BOOL upwards : {TRUE, FALSE}) {
        CVLMFCDropDownListBox list;
        for (int i = 0; i < 30; ++i) {
            CString text;
            text.Format(u"Row %d", i);
            list.AddString(text.GetString());
        }
        list.SetCurSel(0);
        // This cap holds for opening; the drag below takes the list beyond it.
        list.SetMaxHeight(5 * 22);
        list.EnableVerticalResize(12);
        ASSERT_TRUE(list.Track(CPoint(100, 400), &frame, upwards));
        EXPECT_EQ(list.IsGripperAtTop(), upwards);
        RECT before;
        ::GetWindowRect(list.GetSafeHwnd(), &before);
        // Taken before the drag, as the later checks compare the grown list with these values.
        const int visible = list.GetVisibleHeight(), nMax = list.GetScrollMax();
        const CRect gripper = list.GetGripperRect();
        // The gripper is as high as the value given to EnableVerticalResize. An ASSERT, since the
        // drag below starts from this rectangle.
        ASSERT_EQ(gripper.Height(), 12);
        POINT grip = gripper.CenterPoint();
        ::ClientToScreen(list.GetSafeHwnd(), &grip);
        // Up for a list that opens upwards, down for one that opens downwards: three rows more.
        const int by = 3 * list.GetRowHeight() * (upwards ? -1 : 1);
        SendPointer(PointerEvent::Move, grip);
        SendPointer(PointerEvent::Press, grip);
        // The way is split in two moves, so the list is resized while the button is still down and
        // once more at the end point.
        SendPointer(PointerEvent::Move, POINT{grip.x, grip.y + by / 2});
        SendPointer(PointerEvent::Move, POINT{grip.x, grip.y + by});
        SendPointer(PointerEvent::Release, POINT{grip.x, grip.y + by});
        RECT after;
        ::GetWindowRect(list.GetSafeHwnd(), &after);
        EXPECT_TRUE(list.WasResized());
        EXPECT_TRUE(::IsWindowVisible(list.GetSafeHwnd())) << "dragging the gripper keeps the list open";
        EXPECT_EQ(list.GetCurSel(), 0) << "and chooses nothing";
        // The moving edge follows the pointer.
        if (upwards) {
            EXPECT_EQ(after.bottom, before.bottom) << "the bottom edge stays";
            // The edge lands on the pointer itself, not on the pointer less the distance at which
            // the gripper was caught.
            EXPECT_EQ(after.top, grip.y + by) << "the top edge moves up";
        } else {
            EXPECT_EQ(after.top, before.top);
            EXPECT_EQ(after.bottom, grip.y + by);
        }
        const int grown = (after.bottom - after.top) - (before.bottom - before.top);
        // The gripper is caught at its centre, some 6 pixels inside the edge, so the growth is
        // about three rows less 6 pixels. With 22-pixel rows that is about 60, above the 44 asked
        // for here.
        EXPECT_GT(grown, 2 * list.GetRowHeight());
        // All the growth goes to the rows; the gripper's own height stays out of it.
        EXPECT_EQ(list.GetVisibleHeight(), visible + grown);
        EXPECT_EQ(list.GetScrollMax(), CVLMFCDropDownListBox::ScrollMax(30, list.GetRowHeight(), visible + grown));
        EXPECT_LT(list.GetScrollMax(), nMax) << "fewer rows to scroll";
        // The scroll bar lies beside the rows, not over the gripper.
        RECT bar;
        ::GetWindowRect(list.GetScrollBarCtrl().GetSafeHwnd(), &bar);
        // The gripper's rectangle is in client coordinates and the bar's in screen coordinates, so
        // both edges are converted before comparing. The check accepts a bar wholly above or
        // wholly below the gripper, as its side depends on the direction.
        POINT gripTop{0, list.GetGripperRect().top}, gripBottom{0, list.GetGripperRect().bottom};
        ::ClientToScreen(list.GetSafeHwnd(), &gripTop);
        ::ClientToScreen(list.GetSafeHwnd(), &gripBottom);
        EXPECT_TRUE(bar.top >= gripBottom.y || bar.bottom <= gripTop.y);
        // Never shorter than a row.
        grip = list.GetGripperRect().CenterPoint();
        ::ClientToScreen(list.GetSafeHwnd(), &grip);
        // The gripper moved with the edge, so its place was read again. This drag goes 50 pixels
        // past the edge that stays, which would turn the height negative without the limit of one
        // row.
        SendPointer(PointerEvent::Press, grip);
        SendPointer(PointerEvent::Move, POINT{grip.x, upwards ? after.bottom + 50 : after.top - 50});
        SendPointer(PointerEvent::Release, POINT{grip.x, upwards ? after.bottom + 50 : after.top - 50});
        EXPECT_GE(list.GetVisibleHeight(), list.GetRowHeight());
        // Closed before the next round builds its own list on the same frame.
        list.Close(-1);
    }
}
