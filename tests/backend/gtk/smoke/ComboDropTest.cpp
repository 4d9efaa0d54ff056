// A combo box's drop-down list on a private X server, clicked through XTest as a fast hand does: the
// pointer arrives over an item and the button goes down and up before the program looks at its queue.
// The pick is the item under the press, on the list's first drop as on later ones, and the press after
// a choice goes where it is.
#include "backend/gtk/smoke/BareDesktop.h"

#include "controls/ComboBoxControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "platform/window/InputRouting.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

using namespace gtksmoke;

namespace {
constexpr int kComboId = 40;
constexpr int kEditId = 41;

std::vector<std::pair<int, int>> g_notes; // (control id, notification code) in order
int g_parentReleases = 0;                  // button releases on the parent's own area

LRESULT ComboParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam)
        g_notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (message == WM_LBUTTONUP)
        ++g_parentReleases;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

POINT ScreenMiddle(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT ScreenOfItem(HWND list, int index)
{
    RECT row{};
    SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&row));
    POINT p{row.left + 10, (row.top + row.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
}

int Selection(HWND combo) { return int(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
bool Dropped(HWND combo) { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
} // namespace

TEST(GtkComboBox, AQuickClickPicksTheItemUnderItOnEveryDrop)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1000, 700);
    ASSERT_EQ(desktop.Error(), "");
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    HWND window = CreateTestWindow(u"QrvnComboDropTest", ComboParentProc, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{100, 100, 500, 400});
    ASSERT_TRUE(window);
    HWND combo = CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 20, 20,
                                 160, 200, window, reinterpret_cast<HMENU>(kComboId), nullptr, nullptr);
    HWND edit = CreateWindowExW(0, WC_EDITW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 220, 20, 140, 24,
                                window, reinterpret_cast<HMENU>(kEditId), nullptr, nullptr);
    ASSERT_TRUE(combo && edit);
    for (const char16_t* text : {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    COMBOBOXINFO info{sizeof(COMBOBOXINFO)};
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), window); }));
    SetFocus(combo);

    // Each drop: a click on the field, the list seen on screen, then the quick click on an item.
    for (int item : {3, 1, 4}) {
        desktop.X().Click(ScreenMiddle(combo).x, ScreenMiddle(combo).y);
        ASSERT_TRUE(PumpUntil([&] { return Dropped(combo) && IsShownOnScreen(desktop.Backend(), info.hwndList); }))
            << "the list did not drop for item " << item;
        g_notes.clear();
        const POINT at = ScreenOfItem(info.hwndList, item);
        desktop.X().Click(at.x, at.y);
        EXPECT_TRUE(PumpUntil([&] { return !Dropped(combo); })) << "the list stayed open for item " << item;
        EXPECT_EQ(Selection(combo), item);
        EXPECT_EQ(GetCapture(), nullptr);
        std::vector<std::pair<int, int>> expected{
            {kComboId, CBN_SELENDOK}, {kComboId, CBN_CLOSEUP}, {kComboId, CBN_SELCHANGE}};
        EXPECT_EQ(g_notes, expected) << "item " << item;
    }

    // The press after a choice goes where it is: the edit beside takes the focus; presses far from the
    // combo (the window's empty corners, below where the list was) leave its choice alone.
    desktop.X().Click(ScreenMiddle(edit).x, ScreenMiddle(edit).y);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
    RECT client;
    GetClientRect(window, &client);
    for (POINT far : {POINT{client.right - 6, client.bottom - 6}, POINT{30, client.bottom - 6}}) {
        ClientToScreen(window, &far);
        const int releases = g_parentReleases;
        desktop.X().Click(far.x, far.y);
        EXPECT_TRUE(PumpUntil([&] { return g_parentReleases > releases; })) << "the press was swallowed";
        EXPECT_EQ(Selection(combo), 4) << far.x << "," << far.y;
    }
    EXPECT_FALSE(Dropped(combo));
    DestroyWindow(window);
}
