// A list box's own vertical bar: it shows while the items do not fit, follows the top row however the
// row moves (keys, LB_SETTOPINDEX, deletions), and scrolls the list when pressed.
#include "controls/ControlTestParent.h"

#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemMetrics.h"
#include "support/ScriptedDisplay.h"

#include <gtest/gtest.h>

#include <string>

using namespace controlstest;

namespace {
// Builds real list boxes and, after each message, compares the style bit that shows the bar, the
// bar's position and the top index, which have to agree. MakeList gives a box 150 by 100 pixels,
// so the row count alone decides whether the items fit: two do, thirty do not. The scrolling test
// moves the rows by messages and keys first and ends with a pointer press on the bar itself.
HWND MakeList(CTestParent& parent, int items, DWORD style = 0)
{
    HWND list = parent.Add(WC_LISTBOXW, u"", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | style, 70, RECT{10, 10, 160, 110});
    for (int i = 0; i < items; ++i) {
        std::string text = "Item " + std::to_string(i);
        std::u16string wide(text.begin(), text.end());
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    return list;
}

bool HasBar(HWND list) { return (GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) != 0; }
int BarPos(HWND list) { return GetScrollPos(list, SB_VERT); }
int Top(HWND list) { return int(SendMessageW(list, LB_GETTOPINDEX, 0, 0)); }
} // namespace

TEST(ListBoxScroll, TheBarShowsWhileTheItemsDoNotFit)
{
    CTestParent parent;
    HWND few = MakeList(parent, 2);
    EXPECT_FALSE(HasBar(few));
    HWND many = MakeList(parent, 30);
    EXPECT_TRUE(HasBar(many));
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(many, SB_VERT, &info));
    // The range runs over row indexes, so 30 rows end at 29, while nPage counts the rows that fit
    // at once.
    EXPECT_EQ(info.nMax, 29);
    EXPECT_GT(info.nPage, 1u);
    EXPECT_LT(info.nPage, 30u);
    // Deleting from the end keeps each index valid. Rows 0 and 1 remain, the count that showed no
    // bar in the first list.
    for (int i = 29; i >= 2; --i)
        SendMessageW(many, LB_DELETESTRING, WPARAM(i), 0);
    EXPECT_FALSE(HasBar(many)) << "hidden once the rest fits";
    HWND kept = MakeList(parent, 2, LBS_DISABLENOSCROLL);
    EXPECT_TRUE(HasBar(kept)) << "LBS_DISABLENOSCROLL keeps it, disabled";
    ScrollBarView view;
    ASSERT_TRUE(GetScrollBarView(kept, SB_VERT, &view));
    EXPECT_FALSE(view.enabled);
}

TEST(ListBoxScroll, TheBarFollowsTheTopRowAndMovesIt)
{
    CTestParent parent;
    HWND list = MakeList(parent, 30);
    SendMessageW(list, LB_SETTOPINDEX, 5, 0);
    EXPECT_EQ(BarPos(list), 5);
    SetFocus(list);
    KeyPress(list, VK_END);
    EXPECT_GT(Top(list), 5);
    EXPECT_EQ(BarPos(list), Top(list)) << "a key moved the top row";
    const struct { WORD code; int from, to; } cases[] = {
        {SB_LINEDOWN, 3, 4}, {SB_LINEUP, 3, 2}, {SB_LINEUP, 0, 0}, {SB_TOP, 9, 0},
    };
    for (const auto& c : cases) {
        // Setting the top row first makes each case independent of the one before. A line up from
        // row 0 has to stay at 0.
        SendMessageW(list, LB_SETTOPINDEX, WPARAM(c.from), 0);
        SendMessageW(list, WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(Top(list), c.to) << c.code;
        EXPECT_EQ(BarPos(list), c.to) << c.code;
    }
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    int bottom = Top(list);
    SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(Top(list), bottom) << "the last row stays at the bottom";

    // A press on the bar's down arrow, routed as a user's.
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    RECT window;
    GetWindowRect(list, &window);
    // Screen coordinates of the middle of the down arrow: the 1 steps over the border, and half
    // the arrow's size goes back from the corner.
    POINT arrow{window.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2, window.bottom - 1 - GetSystemMetrics(SM_CYVSCROLL) / 2};
    {
        testsupport::CScriptedDisplay display;
        display.Add(PointerEvent::Press, arrow);
        display.Add(PointerEvent::Release, arrow);
        MSG msg;
        // PeekMessageW returns at once when the queue is empty, so further passes pick up messages
        // that arrive after an empty look.
        for (int i = 0; i < 6; ++i)
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }
    EXPECT_EQ(Top(list), 1);
    EXPECT_EQ(BarPos(list), 1);
}
