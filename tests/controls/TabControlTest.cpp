// The tab control's notification sequences for its mouse and keyboard paths, the parent's veto of
// a change, its items and its display area.
#include "controls/ControlTestParent.h"

#include "controls/CTabCtrl.h"
#include "controls/TabControl.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "support/draw/DrawTestSupport.h"
#include "platform/window/WindowPaint.h"
#include "draw/WindowSurfaces.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace controlstest;

namespace {
// The control id, which also identifies the sender in each recorded note.
constexpr int kTab = 300;

// The parent's answer to TCN_SELCHANGING, set by the test (the parent records the note either way).
LRESULT g_refuse = 0;
// The procedure replaced by RefusingParent, kept global because a window procedure gets no other
// context. It has to be set before the first notification arrives.
WNDPROC g_parentProc = nullptr;
// Forwards first, so that the parent records the note even when the change is refused, and then
// replaces only the answer to TCN_SELCHANGING. A nonzero answer forbids the change.
LRESULT RefusingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallWindowProcW(g_parentProc, hwnd, message, wParam, lParam);
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGING)
        return g_refuse;
    return result;
}

HWND AddTabs(CTestParent& parent, DWORD style = 0)
{
    HWND tab = parent.Add(WC_TABCONTROLW, u"", style, kTab, RECT{10, 10, 390, 200});
    for (const char16_t* text : {u"General", u"Calendar", u"Contacts"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(text);
        // The current item count serves as the index, so each tab is appended and the order stays
        // General, Calendar, Contacts.
        SendMessageW(tab, TCM_INSERTITEMW, WPARAM(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)), reinterpret_cast<LPARAM>(&item));
    }
    return tab;
}

// In the tab control's client coordinates, taken from the control's own item rectangle, so the
// clicks do not depend on font or text width.
POINT TabCentre(HWND tab, int index)
{
    RECT r{};
    SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickTabAt(HWND tab, int index)
{
    POINT p = TabCentre(tab, index);
    MouseDown(tab, p.x, p.y);
    MouseUp(tab, p.x, p.y);
}

// One row: the parent's answer, the action, the notes it must cause in order, and the tab selected
// afterwards.
struct TabSequence {
    const char* name;
    LRESULT refuse;
    std::function<void(HWND)> act;
    std::vector<Note> expected;
    int selected;
};
} // namespace

TEST(TabControl, NotificationSequences)
{
    // A change is asked for, then reported, and NM_CLICK follows last, even when the parent
    // refused. Clicking the selected tab or pressing Left on the first one asks nothing, as the
    // selection would not move. The casts are needed because the notification codes are unsigned
    // values with the top bit set, which would not fit an int inside braces.
    const TabSequence cases[] = {
        {"a click on another tab", 0, [](HWND t) { ClickTabAt(t, 2); },
         {{kTab, int(TCN_SELCHANGING)}, {kTab, int(TCN_SELCHANGE)}, {kTab, int(NM_CLICK)}}, 2},
        {"a click on the selected tab", 0, [](HWND t) { ClickTabAt(t, 0); }, {{kTab, int(NM_CLICK)}}, 0},
        {"the parent refuses the change", 1, [](HWND t) { ClickTabAt(t, 1); },
         {{kTab, int(TCN_SELCHANGING)}, {kTab, int(NM_CLICK)}}, 0},
        {"a click beside the tabs", 0, [](HWND t) { MouseDown(t, 370, 10); MouseUp(t, 370, 10); }, {}, 0},
        {"Right", 0, [](HWND t) { KeyDown(t, VK_RIGHT); },
         {{kTab, int(TCN_KEYDOWN)}, {kTab, int(TCN_SELCHANGING)}, {kTab, int(TCN_SELCHANGE)}}, 1},
        {"End", 0, [](HWND t) { KeyDown(t, VK_END); },
         {{kTab, int(TCN_KEYDOWN)}, {kTab, int(TCN_SELCHANGING)}, {kTab, int(TCN_SELCHANGE)}}, 2},
        {"Left on the first tab", 0, [](HWND t) { KeyDown(t, VK_LEFT); }, {{kTab, int(TCN_KEYDOWN)}}, 0},
        {"Right refused", 1, [](HWND t) { KeyDown(t, VK_RIGHT); },
         {{kTab, int(TCN_KEYDOWN)}, {kTab, int(TCN_SELCHANGING)}}, 0},
        {"TCM_SETCURSEL says nothing", 0, [](HWND t) { SendMessageW(t, TCM_SETCURSEL, 2, 0); }, {}, 2},
        {"TCM_SETCURFOCUS asks and reports", 0, [](HWND t) { SendMessageW(t, TCM_SETCURFOCUS, 1, 0); },
         {{kTab, int(TCN_SELCHANGING)}, {kTab, int(TCN_SELCHANGE)}}, 1},
    };
    for (const TabSequence& c : cases) {
        CTestParent parent;
        // The parent is subclassed before the tabs are added, so every notification of the control
        // passes through RefusingParent.
        g_parentProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(parent.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefusingParent)));
        g_refuse = c.refuse;
        HWND tab = AddTabs(parent);
        // Drops whatever the set-up caused, so the comparison covers the action alone.
        parent.Notes().clear();
        c.act(tab);
        EXPECT_EQ(Describe(parent.Notes()), Describe(c.expected)) << c.name;
        EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), c.selected) << c.name;
        // The original procedure goes back before the parent object is destroyed at the end of the
        // loop body.
        SetWindowLongPtrW(parent.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_parentProc));
    }
}

TEST(TabControl, ItemsKeepTheSelectionOnItsTab)
{
    CTestParent parent;
    CWnd parentObject;
    parentObject.Attach(parent.Hwnd());
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 390, 200}, &parentObject, kTab));
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_EQ(tabs.InsertItem(0, u"Second", 22), 0);
    EXPECT_EQ(tabs.GetCurSel(), 0); // the first tab of an empty control is selected
    EXPECT_EQ(tabs.InsertItem(0, u"First", 11), 0);
    // Inserting in front moves the index from 0 to 1: the selection stays on "Second", not on the
    // position.
    EXPECT_EQ(tabs.GetCurSel(), 1);
    // Room for three characters and the terminator, which is why "Second" comes back as "Sec".
    char16_t text[4] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = 4;
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_EQ(std::u16string(text), u"Sec"); // cut to the buffer
    EXPECT_EQ(item.lParam, 22);
    // Removes "First" ahead of the selected tab, so the index falls from 1 to 0 while "Second"
    // stays selected.
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    // With the last tab gone nothing is selected, and a further delete has to fail.
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_FALSE(tabs.DeleteItem(0));
    // Inserting and deleting by program moved the selection index several times without telling
    // the parent.
    EXPECT_TRUE(parent.Notes().empty());
    tabs.DestroyWindow();
    parentObject.Detach();
}

TEST(TabControl, DisplayAreaLiesBelowTheTabsAndAdjustsBothWays)
{
    CTestParent parent;
    HWND tab = AddTabs(parent);
    RECT first{}, second{};
    SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // Neighbouring tabs share an edge, with no gap or overlap between them.
    EXPECT_EQ(first.right, second.left);
    EXPECT_GT(RectWidth(second), RectWidth(first)); // "Calendar" is wider than "General"
    RECT area{0, 0, 380, 190};
    // FALSE turns the control's rectangle into the page area inside it, TRUE does the reverse.
    // Applying both must give back exactly 0, 0, 380, 190.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GE(area.top, first.bottom);
    EXPECT_GT(area.left, 0);
    RECT back = area;
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back.left, 0);
    EXPECT_EQ(back.top, 0);
    EXPECT_EQ(back.right, 380);
    EXPECT_EQ(back.bottom, 190);
    TCHITTESTINFO hit{TabCentre(tab, 1), 0};
    EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEMLABEL);
    // Inside the 380 x 190 control but below the row of tabs, so no item is hit.
    hit.pt = POINT{370, 150};
    EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

// Under a parent answering dark colours (a dialog in the dark theme) the tabs, the chosen one and the
// others, and the page frame take them: nothing stays light. Picture in build/look/controls.
TEST(TabControl, TheTabsAndThePageFrameTakeTheParentsColours)
{
    CTestParent parent;
    const COLORREF dark = RGB(32, 32, 32);
    HBRUSH brush = CreateSolidBrush(dark);
    parent.AnswerColors(brush, RGB(230, 230, 230));
    HWND tab = AddTabs(parent);
    RedrawWindow(parent.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT frame;
    GetWindowRect(parent.Hwnd(), &frame);
    // Takes a point of the tab control and reads it from the parent's surface, whose origin is the
    // corner of the parent's window.
    const auto pixel = [&](POINT p) {
        ClientToScreen(tab, &p);
        return testsupport::SurfacePixel(GetWindowSurface(parent.Hwnd()), p.x - frame.left, p.y - frame.top);
    };
    // The sum of the three channels, from 0 to 765. The dark background gives 3 x 32 = 96 and the
    // light text colour 3 x 230 = 690.
    const auto lightness = [](COLORREF c) { return int(GetRValue(c)) + GetGValue(c) + GetBValue(c); };
    RECT chosen{}, other{}, client{};
    SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&chosen));
    SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&other));
    GetClientRect(tab, &client);
    // Three pixels in from the corner is past the tab's border and short of its text, so the limit
    // of 200 tests the background.
    EXPECT_LT(lightness(pixel(POINT{chosen.left + 3, chosen.top + 3})), 200) << "the chosen tab";
    EXPECT_LT(lightness(pixel(POINT{other.left + 3, other.top + 3})), 200) << "an inactive tab";
    EXPECT_LT(lightness(pixel(POINT{client.right / 2, client.bottom - 20})), 200) << "inside the page frame";
    // The last column is the border line, which may be lighter than the background; 400 still
    // rules out a light grey one.
    EXPECT_LT(lightness(pixel(POINT{client.right - 1, client.bottom - 20})), 400) << "the page frame's edge";
    EXPECT_TRUE(testsupport::RenderWindowToPng(parent.Hwnd(), testsupport::LookPath("controls/tabs-dark.png")));
    // The tab control goes before the brush it was painted with is deleted.
    DestroyWindow(tab);
    DeleteObject(brush);
}
