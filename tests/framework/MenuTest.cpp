#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "framework/resources/TestResourceIds.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemMetrics.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::CKeyScript;

namespace {
// The owner of the menus: handles every test command, disables one in its update handler, and types
// the script's keys while the menu waits.
class CMenuOwner : public CFrameWnd {
public:
    CMenuOwner() { m_bAutoDelete = FALSE; }
    CKeyScript script;
    std::vector<HMENU> initialised;
    std::vector<UINT> commands;

    void OnCommandRange(UINT id) { commands.push_back(id); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    LRESULT OnEnterIdle(WPARAM, LPARAM)
    {
        script.Next();
        return 0;
    }
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu)
    {
        initialised.push_back(popup);
        CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuOwner, CFrameWnd)
    ON_COMMAND_RANGE(ID_TEST_OPEN, ID_TEST_OWNERDRAWN, OnCommandRange)
    ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED_ITEM, OnUpdateDisabled)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

struct MenuSetup {
    CMenuOwner owner;
    HMENU bar = nullptr;
    HMENU context = nullptr;
    MenuSetup()
    {
        owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, CRect(100, 100, 600, 500));
        owner.ShowWindow(SW_SHOW);
        bar = LoadMenuW(nullptr, IDR_TEST_MENU);
        context = GetSubMenu(bar, 0);
    }
    ~MenuSetup()
    {
        DestroyMenu(bar);
        owner.DestroyWindow();
    }
};

HWND MenuWindow(int level)
{
    HWND windows[4] = {};
    int n = GetTrackedMenuWindows(windows, 4);
    return level < n ? windows[level] : nullptr;
}

// The screen point in the middle of an item, from the menu's layout: rows of 24 units and separators
// of 9 below a 1-pixel border and 4 units of padding (the context menu's separators follow items 1 and 6).
POINT ItemCentre(int level, int item)
{
    RECT r;
    GetWindowRect(MenuWindow(level), &r);
    int dpi = int(GetDpiForSystem());
    int row = MulDiv(24, dpi, 96);
    static const bool kSeparators[] = {false, false, true, false, false, false, false, true, false};
    int y = r.top + 1 + MulDiv(4, dpi, 96);
    for (int i = 0; i < item; ++i)
        y += level == 0 && kSeparators[i] ? MulDiv(9, dpi, 96) : row;
    return POINT{(r.left + r.right) / 2, y + row / 2};
}

void Pointer(PointerEvent::Kind kind, POINT at)
{
    PointerEvent e;
    e.kind = kind;
    e.screen = at;
    RouteInputEvent(e);
}
} // namespace

TEST(PopupMenu, ReturnsTheItemChosenByArrowsMnemonicsOrClicksAndNothingOnEscape)
{
    struct Case {
        const char* name;
        std::function<void(CKeyScript&)> keys;
        UINT expected;
    };
    const Case cases[] = {
        {"arrows and Enter", [](CKeyScript& k) { k.Press(VK_DOWN).Press(VK_DOWN).Press(VK_RETURN); }, ID_TEST_COPY},
        {"mnemonic", [](CKeyScript& k) { k.Type(u"w"); }, ID_TEST_WEEK},
        // A key from the keyboard, as the desktop sends it: its character is the mnemonic.
        {"mnemonic key pressed",
         [](CKeyScript& k) {
             k.Act([] {
                 RouteKeyEvent(KeyEvent{KeyEvent::Down, 'W'});
                 RouteKeyEvent(KeyEvent{KeyEvent::Up, 'W'});
             });
         },
         ID_TEST_WEEK},
        {"disabled by its update handler", [](CKeyScript& k) { k.Type(u"i").Press(VK_F3).Press(VK_ESCAPE); }, 0},
        {"sub-menu by Right", [](CKeyScript& k) { k.Press(VK_UP).Press(VK_RIGHT).Press(VK_RETURN); }, ID_TEST_FIRST_SUB},
        {"sub-menu by mnemonic", [](CKeyScript& k) { k.Type(u"ms"); }, ID_TEST_SECOND_SUB},
        {"Escape closes the sub-menu first",
         [](CKeyScript& k) {
             k.Type(u"m").Press(VK_ESCAPE).Check([] { EXPECT_TRUE(MenuWindow(0) && !MenuWindow(1)); }).Press(VK_ESCAPE);
         },
         0},
        {"click",
         [](CKeyScript& k) {
             k.Act([] { Pointer(PointerEvent::Move, ItemCentre(0, 1)); })
                 .Act([] { Pointer(PointerEvent::Press, ItemCentre(0, 1)); })
                 .Act([] { Pointer(PointerEvent::Release, ItemCentre(0, 1)); });
         },
         ID_TEST_COPY},
        {"sub-menu by hover",
         [](CKeyScript& k) {
             k.Act([] { Pointer(PointerEvent::Move, ItemCentre(0, 8)); })
                 .WaitFor([] { return MenuWindow(1) != nullptr; })
                 .Act([] { Pointer(PointerEvent::Move, ItemCentre(1, 1)); })
                 .Act([] { Pointer(PointerEvent::Release, ItemCentre(1, 1)); });
         },
         ID_TEST_SECOND_SUB},
        {"click outside", [](CKeyScript& k) { k.Act([] { Pointer(PointerEvent::Press, POINT{5, 5}); }); }, 0},
    };
    for (const Case& c : cases) {
        MenuSetup s;
        c.keys(s.owner.script);
        UINT chosen = UINT(TrackPopupMenuEx(s.context, TPM_RETURNCMD, 300, 200, s.owner.m_hWnd, nullptr));
        EXPECT_EQ(chosen, c.expected) << c.name;
        EXPECT_TRUE(s.owner.script.Done()) << c.name;
        EXPECT_TRUE(s.owner.commands.empty()) << c.name; // F3 and the rest never became commands
        EXPECT_EQ(s.owner.initialised.front(), s.context) << c.name;
        EXPECT_EQ(MenuWindow(0), nullptr);
    }
}

TEST(PopupMenu, WithoutReturnCmdTheChoiceIsPostedToTheOwner)
{
    MenuSetup s;
    s.owner.script.Type(u"o");
    EXPECT_TRUE(TrackPopupMenuEx(s.context, 0, 300, 200, s.owner.m_hWnd, nullptr));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(s.owner.commands, std::vector<UINT>{ID_TEST_OPEN});
    // The update handler ran when the menu opened.
    EXPECT_TRUE(GetMenuState(s.context, ID_TEST_DISABLED_ITEM, MF_BYCOMMAND) & MF_GRAYED);
}

namespace {
int g_timerRuns = 0;
void CALLBACK CloseMenuFromTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    ++g_timerRuns;
    EndMenu();
}
} // namespace

// The thread's timers run while a menu waits, in every menu of a run, one after another (the clock
// and the reminders go on while a menu is open); a quit posted while a menu is open closes it at once
// and stays queued for the loop outside.
TEST(PopupMenu, TimersRunInEveryMenuAndAQuitClosesIt)
{
    MenuSetup s;
    g_timerRuns = 0;
    for (int round = 1; round <= 3; ++round) {
        ASSERT_NE(SetTimer(nullptr, 0, 20, CloseMenuFromTimer), 0u);
        EXPECT_EQ(TrackPopupMenuEx(s.context, TPM_RETURNCMD, 300, 200, s.owner.m_hWnd, nullptr), 0);
        EXPECT_EQ(g_timerRuns, round);
        EXPECT_EQ(GetTrackedMenuWindows(nullptr, 0), 0);
    }
    PostQuitMessage(3);
    EXPECT_EQ(TrackPopupMenuEx(s.context, TPM_RETURNCMD, 300, 200, s.owner.m_hWnd, nullptr), 0);
    MSG quit{};
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
}

TEST(PopupMenu, AMenuStaysOnTheMonitorAndOffTheRectangleItDropsFrom)
{
    MenuSetup s;
    RECT seen{};
    s.owner.script.Check([&] { GetWindowRect(MenuWindow(0), &seen); }).Press(VK_ESCAPE);
    TrackPopupMenuEx(s.context, TPM_RETURNCMD, 1915, 1075, s.owner.m_hWnd, nullptr);
    EXPECT_EQ(seen.right, 1915);
    EXPECT_EQ(seen.bottom, 1075);
    s.owner.script.Check([&] { GetWindowRect(MenuWindow(0), &seen); }).Press(VK_ESCAPE);
    TrackPopupMenuEx(s.context, TPM_RETURNCMD, 40, 60, s.owner.m_hWnd, nullptr);
    EXPECT_EQ(seen.left, 40);
    EXPECT_EQ(seen.top, 60);
    // A menu dropping from a button leaves the button free: below it, or above it at the bottom.
    const struct { RECT button; bool below; } cases[] = {{{30, 40, 130, 70}, true}, {{30, 1040, 130, 1070}, false}};
    for (const auto& c : cases) {
        TPMPARAMS params{sizeof(params), c.button};
        s.owner.script.Check([&] { GetWindowRect(MenuWindow(0), &seen); }).Press(VK_ESCAPE);
        TrackPopupMenuEx(s.context, TPM_RETURNCMD, c.button.left, c.button.top + 5, s.owner.m_hWnd, &params);
        EXPECT_EQ(c.below ? seen.top : seen.bottom, c.below ? c.button.bottom : c.button.top);
    }
}

namespace {
class CContextTarget : public CWnd {
public:
    std::vector<POINT> requests;
    void OnContextMenu(CWnd*, CPoint p) { requests.push_back(p); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CContextTarget, CWnd)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()
} // namespace

TEST(ContextMenu, ShiftF10AndTheMenuKeyAskAtMinusOne)
{
    CContextTarget target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    target.SendMessage(WM_KEYDOWN, VK_APPS, 0);
    BYTE keys[256] = {};
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    target.SendMessage(WM_SYSKEYDOWN, VK_F10, 0);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    target.SendMessage(WM_SYSKEYDOWN, VK_F10, 0); // F10 alone is not a context-menu request
    ASSERT_EQ(target.requests.size(), 2u);
    for (const POINT& p : target.requests) {
        EXPECT_EQ(p.x, -1);
        EXPECT_EQ(p.y, -1);
    }
}
