// The colour pop-up menu and its menu button: the menu opens under the button with the keyboard on the
// button's colour, a choice by key or click becomes the button's colour and reaches the window that
// opened the menu, Escape and a turn elsewhere close it unchanged.
#include "featurepack/CMFCColorMenuButton.h"
#include "featurepack/CMFCColorPopupMenu.h"

#include "draw/CGdiObject.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace colorpopuptest {
namespace {

constexpr UINT kCommand = 41002; // any command id: the button keeps its colour by it

class COwner : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class ColorPopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 1200, 800}, RECT{0, 0, 1200, 800}, true}});
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
        m_owner.SetFocus();
        CMFCColorMenuButton::SetColorByCmdID(kCommand, 0xFFFFFFFF);
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        SetDisplayMonitors({});
    }
    static void Key(WORD key)
    {
        ::SendMessageW(::GetFocus(), WM_KEYDOWN, key, 0);
        Pump();
    }
    static void Click(HWND window, const RECT& r)
    {
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(window, &p);
        RouteInputEvent(PointerEvent{PointerEvent::Move, 0, p, 0, 0});
        RouteInputEvent(PointerEvent{PointerEvent::Press, 0, p, 0, 0});
        RouteInputEvent(PointerEvent{PointerEvent::Release, 0, p, 0, 0});
        Pump();
    }
    COwner m_owner;
};

} // namespace

TEST_F(ColorPopupMenuTest, KeysPickTheColourForTheButtonAndTheOwner)
{
    CMFCColorMenuButton button(kCommand, u"Fill");
    button.m_rect = CRect(10, 10, 90, 34);
    const std::vector<COLORREF> colors = button.GetColors();
    ASSERT_EQ(colors.size(), 40u) << "the framework's colours without a palette";
    button.SetColor(colors[9]);
    button.EnableOtherButton(u"More Colors...");
    ASSERT_TRUE(button.OnClick(&m_owner));
    CMFCColorPopupMenu* menu = button.GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(button.OnClick(&m_owner)) << "open already";
    CRect placed;
    menu->GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(110, 133)) << "under the button";
    CMFCColorBar* bar = menu->GetMenuBar();
    EXPECT_EQ(::GetFocus(), bar->m_hWnd);
    EXPECT_EQ(bar->GetHotIndex(), 9) << "the keyboard starts on the button's colour";
    HWND window = menu->m_hWnd;
    Key(VK_DOWN);
    Key(VK_LEFT);
    EXPECT_EQ(bar->GetHotIndex(), 16);
    Key(VK_RETURN);
    EXPECT_FALSE(::IsWindow(window)) << "a choice closes the menu";
    EXPECT_EQ(button.GetPopupMenu(), nullptr);
    EXPECT_FALSE(button.IsPopupOpen());
    EXPECT_EQ(button.GetColor(), colors[16]);
    EXPECT_EQ(CMFCColorMenuButton::GetColorByCmdID(kCommand), colors[16]);
    EXPECT_EQ(m_owner.commands, std::vector<UINT>{kCommand});

    // Escape, and a second opening after it, leave the colour and tell nobody.
    ASSERT_TRUE(button.OnClick(&m_owner));
    window = button.GetPopupMenu()->m_hWnd;
    EXPECT_EQ(button.GetPopupMenu()->GetMenuBar()->GetHotIndex(), 16);
    Key(VK_RIGHT);
    Key(VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(button.IsPopupOpen());
    EXPECT_EQ(button.GetColor(), colors[16]);
    EXPECT_EQ(m_owner.commands.size(), 1u);

    // Another window taking the focus closes the menu as well.
    ASSERT_TRUE(button.OnClick(&m_owner));
    window = button.GetPopupMenu()->m_hWnd;
    m_owner.SetFocus();
    Pump();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(button.IsPopupOpen());
}

TEST_F(ColorPopupMenuTest, APaletteGivesTheCellsAndAClickPicks)
{
    const COLORREF entries[] = {RGB(173, 0, 0), RGB(0, 165, 81), RGB(63, 81, 181)};
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 3;
    for (int i = 0; i < 3; ++i)
        logical->palPalEntry[i] = PALETTEENTRY{GetRValue(entries[i]), GetGValue(entries[i]), GetBValue(entries[i]), 0};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(logical));
    EXPECT_EQ(palette.GetEntryCount(), 3);
    WORD count = 0;
    EXPECT_EQ(palette.GetObject(sizeof(count), &count), int(sizeof(count)));
    EXPECT_EQ(count, 3);

    CMFCColorMenuButton button(kCommand, u"Colour", &palette);
    EXPECT_EQ(button.GetColors(), std::vector<COLORREF>(std::begin(entries), std::end(entries)));
    button.SetColumnsNumber(3);
    button.EnableAutomaticButton(u"Automatic", RGB(0, 0, 0));
    CMFCColorMenuButton copy(1, u"");
    copy.CopyFrom(button);
    EXPECT_EQ(copy.GetColors(), button.GetColors());
    EXPECT_EQ(copy.GetColumnsNumber(), 3);
    EXPECT_TRUE(copy.HasAutomaticButton());
    EXPECT_FALSE(copy.HasOtherButton());

    // Opened near the bottom of the work area, the menu goes above the point.
    SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 1200, 520}, RECT{0, 0, 1200, 520}, true}});
    copy.m_rect = CRect(10, 370, 60, 395);
    ASSERT_TRUE(copy.OnClick(&m_owner));
    CMFCColorPopupMenu* menu = copy.GetPopupMenu();
    CRect placed;
    menu->GetWindowRect(&placed);
    EXPECT_EQ(placed.bottom, 494) << "ends where it would have started";
    CMFCColorBar* bar = menu->GetMenuBar();
    ASSERT_EQ(bar->GetButtonCount(), 4);
    Click(bar->m_hWnd, bar->GetButtonRect(3));
    EXPECT_EQ(copy.GetColor(), entries[2]);
    EXPECT_EQ(m_owner.commands, std::vector<UINT>{kCommand});
    EXPECT_FALSE(copy.IsPopupOpen());
}

TEST_F(ColorPopupMenuTest, AMenuWithoutAButtonSendsItsCommandToTheTarget)
{
    CMFCColorPopupMenu menu(CMFCColorBar::GetDefaultColors(), RGB(255, 0, 0), nullptr, nullptr, 8, 0, kCommand);
    ASSERT_TRUE(menu.Create(&m_owner, 200, 200));
    EXPECT_EQ(menu.GetMenuBar()->GetHotIndex(), 16);
    Key(VK_UP);
    Key(VK_RETURN);
    EXPECT_FALSE(::IsWindow(menu.m_hWnd));
    EXPECT_EQ(menu.GetMenuBar()->GetColor(), RGB(128, 0, 0)) << "a row up";
    EXPECT_EQ(m_owner.commands, std::vector<UINT>{kCommand});
}

// The menu belongs to the window that takes its command (the window it opened from may take the keyboard
// back while it is open) and goes with that window, never left on the screen after it.
TEST_F(ColorPopupMenuTest, TheMenuIsOwnedByItsTargetAndGoesWithIt)
{
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 60), &m_owner, 1));
    CMFCColorPopupMenu menu(CMFCColorBar::GetDefaultColors(), RGB(255, 0, 0), nullptr, nullptr, 8, 0, kCommand);
    ASSERT_TRUE(menu.Create(&child, 200, 200));
    EXPECT_EQ(::GetWindow(menu.m_hWnd, GW_OWNER), m_owner.m_hWnd) << "the target's top-level window";
    const HWND window = menu.m_hWnd;
    m_owner.DestroyWindow();
    Pump();
    EXPECT_FALSE(::IsWindow(window));
}

} // namespace colorpopuptest
