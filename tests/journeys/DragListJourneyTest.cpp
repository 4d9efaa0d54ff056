// A person drags the last column of a list to the top, then a row onto the next row's upper half (which
// keeps the order), with the pointer only; the owner hears each move.
#include "control-gallery/SharedControlsSheet.h"

#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace draglistjourney {

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd && CWnd::WalkPreTranslateTree(GetAncestor(msg.hwnd, GA_ROOT), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Pointer(PointerEvent::Kind kind, POINT at)
{
    static DWORD time = 20000;
    PointerEvent e;
    e.kind = kind;
    e.screen = at;
    e.time = (time += 1000);
    RouteInputEvent(e);
}

// A screen point 3 pixels into the upper half of the row.
POINT RowTop(CDragListCtrl& list, int row)
{
    RECT r{};
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    POINT p{r.left + 80, r.top + 3};
    ::ClientToScreen(list.m_hWnd, &p);
    return p;
}

void Drag(CDragListCtrl& list, int row, POINT to)
{
    const POINT from = RowTop(list, row);
    Pointer(PointerEvent::Move, from);
    Pointer(PointerEvent::Press, from);
    Pointer(PointerEvent::Move, POINT{from.x + 15, from.y + 1});
    Pointer(PointerEvent::Move, to);
    Pointer(PointerEvent::Release, to);
    Pump();
}

std::vector<std::u16string> Rows(CDragListCtrl& list)
{
    std::vector<std::u16string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.emplace_back(list.GetItemText(i, 0).GetString());
    return rows;
}

TEST(DragListJourney, ReorderTheColumnsByDragging)
{
    testsupport::TempHome home;
    CSharedControlsSheet sheet(96, POINT{100, 100});
    Pump();
    CDragListCtrl& list = sheet.m_order;

    Drag(list, 4, RowTop(list, 0));
    EXPECT_EQ(Rows(list), (std::vector<std::u16string>{u"Reminder", u"Start", u"Subject", u"Location", u"Categories"}));
    EXPECT_FALSE(list.GetCheck(0)) << "the moved row keeps its check";
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);

    Drag(list, 1, RowTop(list, 2));
    EXPECT_EQ(Rows(list), (std::vector<std::u16string>{u"Reminder", u"Start", u"Subject", u"Location", u"Categories"}));
    EXPECT_EQ(sheet.m_moves, (std::vector<int>{0, 1}));
}

} // namespace draglistjourney
