// A person arranges an event list: sorts by Start, Shift-clicks Title, narrows Location to its stop by
// dragging the header's divider, removes the Duration column and brings it back with Show Columns,
// sets two levels in Sort Order, closes the list and opens it again to find everything kept.
#include "core/paths/Profile.h"
#include "items/FieldIds.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/tables/EventListTable.h"
#include "ui/tables/CFieldChooserDlg.h"
#include "ui/tables/CFieldSortOrderDlg.h"

#include "controls/CommonControls.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <memory>

using tabletest::EventListTable;

namespace {

// Empties this thread's message queue and returns. PeekMessageW does not wait, so an empty queue
// ends the loop at once, where GetMessage would block the test.
void PumpListMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Sends one pointer event at a screen position, then handles the messages it left behind, so a
// caller can check the result right away. The stamps are a second apart and keep counting across
// both lists: the presses of two successive clicks lie 2000 ms apart, well beyond the usual
// double-click time of 500 ms.
void RoutePointer(PointerEvent::Kind kind, POINT screen)
{
    static DWORD time = 50000;
    time += 1000;
    PointerEvent e;
    e.kind = kind;
    e.screen = screen;
    e.time = time;
    RouteInputEvent(e);
    PumpListMessages();
}

// The list in a window of its own, as a view would hold it.
class ListWindow {
public:
    ListWindow()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        // The frame comes straight from CreateWindowExW and its handle is put into m_frame by
        // hand, so the destructor has to take it out again. It must exist before the table, which
        // is created as its child.
        m_frame.m_hWnd = CreateWindowExW(0, CWnd::DefaultClassName(), u"Events", WS_POPUP | WS_VISIBLE, 50, 50, 900,
                                         400, nullptr, nullptr, nullptr, nullptr);
        table = std::make_unique<EventListTable>();
        table->CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 900, 400},
                        &m_frame, 1);
        table->RefreshFonts();
        table->FillEvents(20);
        table->Relayout(TRUE);
    }
    // The table goes first, while its parent still exists, because destroying the frame would take
    // the child window with it. m_hWnd is cleared before the frame is destroyed, so m_frame holds
    // no dead handle when its own destructor runs.
    ~ListWindow()
    {
        table->DestroyWindow(); // the list keeps its columns and sorting as it closes
        HWND frame = m_frame.m_hWnd;
        m_frame.m_hWnd = nullptr;
        DestroyWindow(frame);
    }

    // The present position of a field's column, or -1 when the header lacks it. Positions shift as
    // columns come and go, so callers keep the field id and ask again.
    int Column(UINT fieldId)
    {
        for (int i = 0; i < table->GetHeader().GetItemCount(); ++i)
            if (table->GetHeader().GetColumnSortInfo(i).fieldId == fieldId)
                return i;
        return -1;
    }
    // The column's header rectangle in screen coordinates, as RoutePointer needs it. The column
    // must be in the header, since the index from Column is passed on unchecked.
    RECT HeaderItem(UINT fieldId)
    {
        RECT rect;
        table->GetHeader().GetItemRect(Column(fieldId), &rect);
        MapWindowPoints(table->GetHeader().m_hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    void ClickHeader(UINT fieldId, bool shift = false)
    {
        BYTE state[256] = {};
        // 0x80 is the bit that means "held down". The state is set back to all keys up after the
        // release, so Shift does not leak into later clicks.
        if (shift)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        const RECT r = HeaderItem(fieldId);
        const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        RoutePointer(PointerEvent::Press, p);
        RoutePointer(PointerEvent::Release, p);
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
    int Width(UINT fieldId)
    {
        CDisplayingColumnInfoArray layout;
        table->GetColumnLayout(layout);
        for (const CDisplayingColumnInfo& c : layout)
            if (c.fieldId == fieldId)
                return c.width;
        return -1;
    }
    // The sort keys in order of precedence, each as field id and direction. 1024 is ascending and
    // 512 descending: {256, 512} is Start, latest first.
    std::vector<std::pair<int, int>> Sorting()
    {
        std::vector<std::pair<int, int>> keys;
        for (const CSortingColumnInfo& c : table->GetSortingColumns())
            keys.emplace_back(c.m_nColumn, c.m_nDirection);
        return keys;
    }

    std::unique_ptr<EventListTable> table;

private:
    CWnd m_frame;
};

} // namespace

// Both lists live in the same temporary home. The first has its own block because it must be
// closed, and so have stored its layout, before the second is created.
TEST(TableColumnsJourney, ArrangeTheListAndFindItKept)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    SetMessageBoxPresenter(&boxes);
    {
        ListWindow list;
        ASSERT_EQ(list.Sorting(), (std::vector<std::pair<int, int>>{{256, 1024}})) << "a new list sorts by Start";

        // Start is already the sort key, so a plain click turns its direction from 1024 to 512.
        // The Shift-click that follows leaves Start first and appends Title.
        list.ClickHeader(fieldid::kStart);
        EXPECT_EQ(list.Sorting(), (std::vector<std::pair<int, int>>{{256, 512}}));
        list.ClickHeader(fieldid::kTitle, true);
        EXPECT_EQ(list.Sorting(), (std::vector<std::pair<int, int>>{{256, 512}, {15, 1024}}));
        COleDateTime previous = list.table->GetVisualItem(0)->GetFieldDateTime(fieldid::kStart, COleDateTime());
        for (int i = 1; i < list.table->GetVisualItemCount(); ++i) {
            const COleDateTime start = list.table->GetVisualItem(i)->GetFieldDateTime(fieldid::kStart, COleDateTime());
            // Equal starts are allowed, as Title decides between those rows.
            EXPECT_LE(double(start), double(previous)) << "latest first, row " << i;
            previous = start;
        }

        // The Location column narrowed by its divider, dragged past the column's left edge.
        const RECT location = list.HeaderItem(fieldid::kLocation);
        // A RECT's right edge is exclusive, so right - 1 is the column's last pixel. That
        // one-pixel offset lasts through the drag: with left at 300, the pointer stops at 308, the
        // line at 309, and the width is 9.
        const POINT divider{location.right - 1, (location.top + location.bottom) / 2};
        RoutePointer(PointerEvent::Press, divider);
        RoutePointer(PointerEvent::Move, POINT{divider.x - 40, divider.y});
        RoutePointer(PointerEvent::Move, POINT{location.left - 30, divider.y});
        POINT held;
        // Read before the release, while the drag still holds the pointer back.
        GetCursorPos(&held);
        EXPECT_EQ(held.x, location.left + 8) << "the pointer stops one pixel before the line, where it began";
        RoutePointer(PointerEvent::Release, POINT{location.left - 30, divider.y});
        EXPECT_EQ(list.Width(fieldid::kLocation), 9);

        // Duration removed from the header's menu, then brought back with Show Columns.
        const RECT duration = list.HeaderItem(fieldid::kDuration);
        POINT onDuration{(duration.left + duration.right) / 2, (duration.top + duration.bottom) / 2};
        // GetContextMenuId takes the table's client coordinates, while HeaderItem gives screen
        // ones. The remove command below names no column, so this point is what singles out
        // Duration and has to be asked about first.
        ScreenToClient(list.table->m_hWnd, &onDuration);
        ASSERT_EQ(list.table->GetContextMenuId(CPoint(onDuration)), 9);
        list.table->SendMessage(WM_COMMAND, cmd::kRemoveColumn);
        EXPECT_EQ(list.Column(fieldid::kDuration), -1);
        {
            CFieldChooserDlg chooser(FALSE, list.table.get(), list.table.get());
            list.table->GetColumnLayout(chooser.m_columns);
            ASSERT_TRUE(chooser.Create(CFieldChooserDlg::kTemplateId, list.table.get()));
            for (int row = 0; row < chooser.List().GetItemCount(); ++row)
                if (chooser.List().GetItemText(row, 0) == CString(u"Duration"))
                    chooser.List().SetCheck(row, TRUE);
            // The dialog is created without a modal loop, so the test presses OK itself and then
            // does the caller's part: it hands m_columns to the table and saves it.
            chooser.OnOK();
            list.table->SetColumnLayout(chooser.m_columns);
            list.table->SaveSettings();
            chooser.DestroyWindow();
        }
        EXPECT_NE(list.Column(fieldid::kDuration), -1);

        // Two levels in Sort Order: Location, then Start descending.
        {
            CFieldSortOrderDlg order(list.table.get(), list.table.get());
            ASSERT_TRUE(order.Create(CFieldSortOrderDlg::kTemplateId, list.table.get()));
            order.ChooseField(0, fieldid::kLocation);
            order.ChooseDirection(0, false);
            order.ChooseField(1, fieldid::kStart);
            order.ChooseDirection(1, true);
            // Field 0 leaves the third level unused, so just two keys come out below.
            order.ChooseField(2, 0);
            order.OnOK();
            list.table->ApplySortOrder(order.m_sortingColumns, order.m_fieldsToShow);
            order.DestroyWindow();
        }
        EXPECT_EQ(list.Sorting(), (std::vector<std::pair<int, int>>{{16, 1024}, {256, 512}}));
        EXPECT_TRUE(boxes.Boxes().empty()) << "both sort fields are columns: nothing to ask";
    }
    {
        ListWindow again;
        // A new list would start with {256, 1024}, so these keys can only come from what the first
        // list stored.
        EXPECT_EQ(again.Sorting(), (std::vector<std::pair<int, int>>{{16, 1024}, {256, 512}}));
        EXPECT_EQ(again.Width(fieldid::kLocation), 9);
        EXPECT_NE(again.Column(fieldid::kDuration), -1);
        // The header keeps its own sort mark per column, checked here apart from the table's list
        // of keys.
        EXPECT_EQ(again.table->GetHeader().GetColumnSortInfo(again.Column(fieldid::kLocation)).direction, 1024);
    }
    // The presenter is a local of this test, so the pointer to it is withdrawn before it goes out
    // of scope.
    SetMessageBoxPresenter(nullptr);
}
