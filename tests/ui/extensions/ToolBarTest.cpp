// The program's tool bar and menu bar on a frame: erasing by the owner's switch, the hot button when
// the pointer leaves a focused bar, loading a second bitmap, the menu bar's row height and its
// keyboard, the menu button's arrow colour and its plain view-mode menu.
#include "control-gallery/RibbonSheet.h"

#include "controls/ControlClock.h"
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CFrameWndEx.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "platform/window/Icons.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCToolBar.h"
#include "ui/extensions/CVLMFCToolBarMenuButton.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace testsupport;
using namespace gallery;

namespace {

// Exercises the tool bar and menu bar on a live frame by sending them messages and pointer events,
// then reads button state, recorded commands and pixels. The fixture supplies the frame and a bar
// loaded with a red strip; the bar's commands end in the frame's OnCommand, which lists them. An
// open menu runs its own message loop, so its keys come from a script that the owner's
// WM_ENTERIDLE handler advances, and the steps must be queued before the menu opens. Tests that
// change the DPI, the control clock or the manager's text colour put them back.
constexpr UINT kRedStrip = 61901, kBlueStrip = 61902;

// A strip of three 16 x 16 cells of one colour, registered as a bitmap resource.
void RegisterStrip(UINT id, COLORREF color)
{
    // The encoded bytes stay alive after the function returns, so the pointer registered at its
    // end remains valid. When the outer vector grows, the inner ones are moved and keep their
    // buffers, so earlier strips are not disturbed.
    static std::vector<std::vector<BYTE>> kept;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 16);
    cairo_t* cr = cairo_create(surface);
    // Cairo takes channels from 0 to 1, so a red of 255 becomes 1.0.
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    kept.emplace_back();
    // The reference is taken after emplace_back, because growing the outer vector would invalidate
    // an earlier one.
    std::vector<BYTE>& bytes = kept.back();
    // Cairo hands over the PNG in pieces, so the callback appends each one to the vector passed as
    // the closure.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<BYTE>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    RegisterImageResource(id, bytes.data(), bytes.size());
}

// A frame that records commands, offers keys to a menu bar and lends a menu's idle time to a test.
class CBarFrame : public CFrameWndEx {
public:
    // The frame is a member of the fixture, so it must not delete itself when its window is
    // destroyed.
    CBarFrame() { m_bAutoDelete = FALSE; }
    ~CBarFrame() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // Returning TRUE stops the routing, so a chosen menu item is listed here and does not go
        // on to OnMenuCommand.
        commands.push_back(UINT(LOWORD(wParam)));
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // The menu bar sees a key before the base class does, and a key it takes goes no further.
        // While no menu bar is set, the keys go straight to the base class.
        if (menuBar && menuBar->TranslateFrameKey(msg))
            return TRUE;
        return CFrameWndEx::PreTranslateMessage(msg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A menu's loop sends WM_ENTERIDLE to the menu's owner when its queue is empty. This is
        // where a test can act while the menu is open.
        if (message == WM_ENTERIDLE && onIdle) {
            onIdle();
            return 0;
        }
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
    // Borrowed from the running test, which must set it back to null before its own menu bar goes
    // away.
    CMFCMenuBar* menuBar = nullptr;
    std::function<void()> onIdle;
    // The menus' commands have handlers, so their update leaves them enabled.
    void OnMenuCommand(UINT) {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWndEx)
    ON_COMMAND_RANGE(42001, 42012, OnMenuCommand)
END_MESSAGE_MAP()

class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        // Both strips have to be registered before LoadToolBar asks for one by its id.
        RegisterStrip(kRedStrip, RGB(255, 0, 0));
        RegisterStrip(kBlueStrip, RGB(0, 0, 255));
        ASSERT_TRUE(frame.Create(nullptr, u"Bars", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 340)));
        frame.ShowWindow(SW_SHOW);
        ::SetFocus(frame.GetSafeHwnd());
        ASSERT_TRUE(bar.Create(&frame));
        // The three non-zero ids match the strip's three cells; the 0 stands for a separator.
        // Index 0 is therefore 41001 and index 1 is 41002.
        ASSERT_TRUE(bar.LoadToolBar(kRedStrip, {41001, 41002, 0, 41003}));
        ::MoveWindow(bar.GetSafeHwnd(), 0, 60, 600, bar.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
        PumpMessages();
    }
    // Runs even when an ASSERT leaves a test halfway, so a DPI set by one test does not reach the
    // next.
    void TearDown() override { SetSystemDpi(0); }
    POINT ScreenOf(int index)
    {
        // Button rectangles are in the bar's client coordinates, while the pointer events take
        // screen coordinates.
        POINT p = bar.GetButton(index)->Rect().CenterPoint();
        ::ClientToScreen(bar.GetSafeHwnd(), &p);
        return p;
    }
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CBarFrame frame;
    CVLMFCToolBar bar;
};

} // namespace

TEST_F(ToolBarTest, EraseSwitchTurningOnIsSeenAtTheNextErase)
{
    CDrawingSheet sheet(600, 40);
    // A colour that nothing else here uses, so an untouched pixel can be told from an erased one.
    FillSolid(sheet.Dc(), RECT{0, 0, 600, 40}, RGB(1, 2, 3));
    BOOL eraseSwitch = FALSE;
    bar.m_clrBackground = RGB(200, 100, 50);
    // The bar receives the address of the switch, so the later change of the variable counts
    // without another call. The variable must live as long as the bar may erase.
    bar.SetEraseSwitch(&eraseSwitch);
    // With the switch off the message still reports the background as erased, although the sheet
    // keeps its colour.
    EXPECT_TRUE(::SendMessageW(bar.GetSafeHwnd(), WM_ERASEBKGND, WPARAM(sheet.Dc()), 0));
    EXPECT_EQ(sheet.Pixel(590, 5), RGB(1, 2, 3));
    eraseSwitch = TRUE;
    ::SendMessageW(bar.GetSafeHwnd(), WM_ERASEBKGND, WPARAM(sheet.Dc()), 0);
    EXPECT_EQ(sheet.Pixel(590, 5), RGB(200, 100, 50));
}

TEST_F(ToolBarTest, LeavingAFocusedBarClearsItsHotButtonAndButtonsRunOnRelease)
{
    ::SetFocus(bar.GetSafeHwnd());
    SendPointer(PointerEvent::Move, ScreenOf(1));
    EXPECT_EQ(bar.GetHotButton(), 1);
    ::SendMessageW(bar.GetSafeHwnd(), WM_MOUSELEAVE, 0, 0);
    // -1 means no hot button. The focus is still on the bar, so focus alone must not keep the
    // button hot.
    EXPECT_EQ(bar.GetHotButton(), -1);
    SendPointer(PointerEvent::Move, ScreenOf(0));
    SendPointer(PointerEvent::Press, ScreenOf(0));
    SendPointer(PointerEvent::Release, ScreenOf(0));
    // One entry exactly: a press and a release together run the button once.
    EXPECT_EQ(frame.commands, std::vector<UINT>{41001});
}

TEST_F(ToolBarTest, ASecondLoadShowsTheNewBitmap)
{
    // Draws image 0 on a fresh sheet and samples the middle of its 16 x 16 cell.
    auto imageColour = [&] {
        CDrawingSheet sheet(20, 20);
        bar.GetLockedImages().Draw(sheet.Dc(), 0, CPoint(0, 0));
        return sheet.Pixel(8, 8);
    };
    EXPECT_EQ(imageColour(), RGB(255, 0, 0));
    // The ids are the same as in the first load, so only the bitmap can account for a different
    // colour.
    ASSERT_TRUE(bar.LoadToolBar(kBlueStrip, {41001, 41002, 0, 41003}));
    EXPECT_EQ(imageColour(), RGB(0, 0, 255));
    // The framework's bar keeps the bitmap of its first load.
    CMFCToolBar plain;
    ASSERT_TRUE(plain.Create(&frame));
    plain.LoadToolBar(kRedStrip, {41001});
    plain.LoadToolBar(kBlueStrip, {41001});
    CDrawingSheet sheet(20, 20);
    plain.GetLockedImages().Draw(sheet.Dc(), 0, CPoint(0, 0));
    EXPECT_EQ(sheet.Pixel(8, 8), RGB(255, 0, 0));
}

TEST_F(ToolBarTest, MenuBarRowsAreTallerAndItTakesTheKeyboard)
{
    for (int dpi : {96, 144}) {
        // Set before the two bars are created, so both row heights belong to the same DPI.
        SetSystemDpi(UINT(dpi));
        CMFCMenuBar plain;
        CVLMFCMenuBar taller;
        ASSERT_TRUE(plain.Create(&frame));
        ASSERT_TRUE(taller.Create(&frame));
        // The extra height is 3 at 96 DPI. At 144 it is 3 * 144 / 96 = 4.5, which MulDiv rounds to
        // 5.
        EXPECT_EQ(taller.GetRowHeight(), plain.GetRowHeight() + MulDiv(3, dpi, 96)) << dpi;
    }
    // The keyboard part below runs at the default DPI again.
    SetSystemDpi(0);

    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu(), view = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 42001, u"&New");
    AppendMenuW(file, MF_STRING, 42002, u"&Open");
    AppendMenuW(view, MF_STRING, 42011, u"&Day");
    AppendMenuW(view, MF_STRING, 42012, u"&Week");
    // Appending a popup hands it to the menu, so the DestroyMenu at the end frees File and View as
    // well.
    AppendMenuW(menu, MF_POPUP, UINT_PTR(file), u"&File");
    AppendMenuW(menu, MF_POPUP, UINT_PTR(view), u"&View");
    CVLMFCMenuBar menuBar;
    ASSERT_TRUE(menuBar.Create(&frame));
    ASSERT_TRUE(menuBar.CreateFromMenu(menu));
    ::MoveWindow(menuBar.GetSafeHwnd(), 0, 0, 600, menuBar.GetRowHeight(), TRUE);
    // From here on the frame's PreTranslateMessage offers its keys to this bar.
    frame.menuBar = &menuBar;
    ::SetFocus(frame.GetSafeHwnd());

    // Alt alone selects the first title; Right moves; Down opens; Down and Enter choose.
    MSG altDown{frame.GetSafeHwnd(), WM_SYSKEYDOWN, VK_MENU, 0}, altUp{frame.GetSafeHwnd(), WM_SYSKEYUP, VK_MENU, 0};
    // Pressing Alt is passed on, since a combination may still follow. Only the release, with no
    // other key in between, is taken and starts the keyboard mode.
    EXPECT_FALSE(frame.PreTranslateMessage(&altDown));
    EXPECT_TRUE(frame.PreTranslateMessage(&altUp));
    EXPECT_TRUE(menuBar.IsKeyboardMode());
    EXPECT_EQ(menuBar.GetHotButton(), 0);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(menuBar.GetHotButton(), 1);
    CKeyScript script;
    // Once a menu is open its loop has control, so the script is advanced from the idle calls that
    // loop makes.
    frame.onIdle = [&] { script.Next(); };
    script.Press(VK_DOWN).Press(VK_RETURN);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
    PumpMessages();
    EXPECT_TRUE(script.Done());
    // Right had moved to View, the title with index 1. The scripted Down selects its first item,
    // Day, and Enter sends 42011.
    EXPECT_EQ(frame.commands, std::vector<UINT>{42011});
    EXPECT_FALSE(menuBar.IsKeyboardMode());

    // F10, then the mnemonic "f" opens File, "o" chooses Open.
    frame.commands.clear();
    MSG f10{frame.GetSafeHwnd(), WM_SYSKEYDOWN, VK_F10, 0};
    // F10 acts when it is pressed, unlike Alt, which waits for the release.
    EXPECT_TRUE(frame.PreTranslateMessage(&f10));
    EXPECT_TRUE(menuBar.IsKeyboardMode());
    // Only the "o" is scripted, because it belongs to the open menu. The "f" goes to the focused
    // bar itself and is what opens that menu.
    script.Type(u"o");
    ::SendMessageW(::GetFocus(), WM_CHAR, u'f', 0);
    PumpMessages();
    EXPECT_EQ(frame.commands, std::vector<UINT>{42002});

    // Escape leaves the bar and gives the focus back.
    EXPECT_TRUE(frame.PreTranslateMessage(&f10));
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(menuBar.IsKeyboardMode());
    EXPECT_EQ(::GetFocus(), frame.GetSafeHwnd());
    // The frame outlives this local menu bar, so its pointer is cleared first.
    frame.menuBar = nullptr;
    DestroyMenu(menu);
}

namespace {
// The program's tool bar whose menus' idle time drives a key script.
class CScriptedToolBar : public CVLMFCToolBar {
public:
    std::function<void()> onIdle;
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The tool bar owns the menu its button opens, so the idle messages arrive here and not at
        // the frame.
        if (message == WM_ENTERIDLE && onIdle) {
            onIdle();
            return 0;
        }
        if (message == WM_COMMAND)
            commands.push_back(UINT(LOWORD(wParam)));
        // A command is noted and still passed on, so the base class handles it as usual.
        return CVLMFCToolBar::WindowProc(message, wParam, lParam);
    }
};

// Menu 367: the context menu, then the view modes.
void RegisterViewModeMenu()
{
    // The first number is the depth: 0 starts a popup and 1 is an item inside the popup before it.
    // The entries and the resource are static because the registration is given their address.
    static const resources::MenuEntry entries[] = {
        {0, MF_POPUP, 0, u"Context"},      {1, MF_STRING, 35131, u"&Open"},        {0, MF_POPUP, 0, u"View"},
        {1, MF_STRING, 35127, u"Large Icons"}, {1, MF_STRING, 35128, u"Small Icons"}, {1, MF_STRING, 35129, u"List"},
        {1, MF_STRING, 35130, u"Details"}};
    static const resources::MenuResource menu{kViewModeMenuResource, entries, std::size(entries)};
    resources::Register(&menu);
}

// The darkest and the lightest pixel of the rectangle on the surface.
std::pair<int, int> DarkestAndLightest(cairo_surface_t* surface, const RECT& r)
{
    // 765 is the largest possible sum and 0 the smallest, so the first pixel replaces both. An
    // empty rectangle gives {765, 0}.
    int dark = 255 * 3, light = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = SurfacePixel(surface, x, y);
            const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
            dark = std::min(dark, sum);
            light = std::max(light, sum);
        }
    return {dark, light};
}
} // namespace

TEST_F(ToolBarTest, MenuButtonArrowFollowsTheButtonTextColour)
{
    // The manager's button text colour decides: a dark one gives a black arrow, a light one white.
    const struct {
        COLORREF buttonText;
        BOOL disabled;
        const char* expected;
    } cases[] = {{RGB(30, 30, 30), FALSE, "black"}, {RGB(235, 235, 235), FALSE, "white"}, {RGB(30, 30, 30), TRUE, "grey"}};
    // Saved because the loop overwrites the manager's own colour, and put back after it.
    const COLORREF before = m_manager.m_clrButtonText;
    for (const auto& c : cases) {
        m_manager.m_clrButtonText = c.buttonText;
        CVLMFCToolBar menuBar;
        ASSERT_TRUE(menuBar.Create(&frame));
        auto* button = new CVLMFCToolBarMenuButton(41010, nullptr, -1, u"View");
        if (c.disabled)
            button->m_nStyle |= TBBS_DISABLED;
        menuBar.InsertButton(button);
        ::MoveWindow(menuBar.GetSafeHwnd(), 0, 120, 300, menuBar.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
        // The layout gives the button the rectangle that is read after the redraw.
        menuBar.AdjustLayout();
        ::RedrawWindow(frame.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The arrow's part, away from the button's edges, on the frame's surface.
        const CRect rect = button->Rect();
        POINT origin{0, 0};
        ::ClientToScreen(menuBar.GetSafeHwnd(), &origin);
        RECT window;
        ::GetWindowRect(frame.GetSafeHwnd(), &window);
        // The surface starts at the window's outer corner, caption and border included. A bar
        // origin of (48, 190) in a window at (40, 40) gives an offset of (8, 150).
        const int dx = origin.x - window.left, dy = origin.y - window.top;
        // A strip from 9 to 2 pixels before the right edge, in the middle third of the height. For
        // a button 24 high it leaves out 8 rows at the top and 8 at the bottom.
        const RECT arrow{dx + rect.right - 9, dy + rect.top + rect.Height() / 3, dx + rect.right - 2,
                         dy + rect.bottom - rect.Height() / 3};
        const auto [dark, light] = DarkestAndLightest(GetWindowSurface(frame.GetSafeHwnd()), arrow);
        // Turned into a string so that == compares the text and not two pointers.
        const std::string kind = c.expected;
        // The limits are sums of three channels: black allows up to 180, white must reach 765, and
        // the disabled grey's darkest pixel must be exactly 384.
        if (kind == "black")
            EXPECT_LE(dark, 3 * 60) << "a black arrow (the menu images' black, near black)";
        else if (kind == "white")
            EXPECT_EQ(light, 255 * 3) << "a white arrow";
        else
            EXPECT_EQ(dark, 3 * 128) << "a grey arrow when disabled";
        // Each round puts its bar in the same place, so the old one has to go before the next is
        // drawn.
        menuBar.DestroyWindow();
    }
    m_manager.m_clrButtonText = before;
}

TEST_F(ToolBarTest, MenuButtonShowsThePlainViewModeMenuAndSendsTheChoiceToTheBar)
{
    CScriptedToolBar viewBar;
    ASSERT_TRUE(viewBar.Create(&frame));
    auto* button = new CVLMFCToolBarMenuButton(41011, nullptr, -1, u"&View ");
    viewBar.InsertButton(button);
    ::MoveWindow(viewBar.GetSafeHwnd(), 0, 120, 300, viewBar.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
    viewBar.AdjustLayout();
    POINT at = button->Rect().CenterPoint();
    ::ClientToScreen(viewBar.GetSafeHwnd(), &at);

    // Without the menu resource there is nothing to show: the button is pressed like any other.
    EXPECT_FALSE(button->OpenPopupMenu(&viewBar));

    // Has to come after the check above, since from here on the button finds its menu.
    RegisterViewModeMenu();
    CKeyScript script;
    viewBar.onIdle = [&] { script.Next(); };
    std::vector<std::u16string> shown;
    // This step runs while the menu is open, the only time its window and the button's open state
    // can be seen.
    script.Check([&] {
        HWND windows[1] = {};
        EXPECT_EQ(GetTrackedMenuWindows(windows, 1), 1);
        EXPECT_TRUE(button->IsPopupOpen());
    });
    // The Downs pass Large Icons and Small Icons and stop on List, so Enter sends 35129.
    script.Press(VK_DOWN).Press(VK_DOWN).Press(VK_DOWN).Press(VK_RETURN);
    SendPointer(PointerEvent::Move, at);
    SendPointer(PointerEvent::Press, at);
    SendPointer(PointerEvent::Release, at);
    // Checked with no message pump in between: the menu has opened, played the script and closed
    // by the time the pointer calls return.
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(button->IsPopupOpen());
    EXPECT_EQ(viewBar.commands, std::vector<UINT>{35129}) << "the third view mode, sent to the tool bar";
    EXPECT_TRUE(frame.commands.empty()) << "the press that opened the menu runs nothing itself";
    viewBar.DestroyWindow();
}

namespace {
// A clock the test moves by hand, so a tip's delay passes without waiting.
DWORD g_barNow = 700000;
DWORD BarClock() { return g_barNow; }
} // namespace

// A button the pointer rests on shows its text as a tip (without the key's ampersand); the menu
// bar's titles show none.
TEST_F(ToolBarTest, ButtonsShowTheirTextAsTipsAndTheMenuBarNone)
{
    // The clock is shared by the controls, so the test sets it back to null once the tips are
    // checked.
    SetControlClock(&BarClock);
    bar.InsertButton(new CMFCToolBarButton(43003, -1, u"&Delete"));
    bar.AdjustLayout();
    ASSERT_NE(bar.GetToolTip(), nullptr);
    HWND tip = bar.GetToolTip()->GetSafeHwnd();
    // The new button was inserted last, so its index is the count less one.
    SendPointer(PointerEvent::Move, ScreenOf(bar.GetCount() - 1));
    g_barNow += 1000;
    ::SendMessageW(tip, WM_TIMER, 1, 0);
    EXPECT_TRUE(::IsWindowVisible(tip));
    char16_t text[64] = {};
    ::GetWindowTextW(tip, text, 64);
    EXPECT_EQ(std::u16string(text), u"Delete");
    // A button without text has nothing to show.
    SendPointer(PointerEvent::Move, ScreenOf(0));
    // The clock is moved on and the timer sent just as before, so a tip for this button would have
    // had its chance to appear.
    g_barNow += 1000;
    ::SendMessageW(tip, WM_TIMER, 1, 0);
    EXPECT_FALSE(::IsWindowVisible(tip));
    SetControlClock(nullptr);
    CMFCMenuBar menuBar;
    ASSERT_TRUE(menuBar.Create(&frame));
    EXPECT_EQ(menuBar.GetToolTip(), nullptr);
}
