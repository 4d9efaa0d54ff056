// The program's tool bar and menu bar on a frame: erasing by the owner's switch, the hot button when
// the pointer leaves a focused bar, loading a second bitmap, the menu bar's row height and its
// keyboard.
#include "RibbonSheet.h"

#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "featurepack/CFrameWndEx.h"
#include "framework/MenuHandles.h"
#include "platform/window/Icons.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCToolBar.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <vector>

using namespace testsupport;
using namespace gallery;

namespace {

constexpr UINT kRedStrip = 61901, kBlueStrip = 61902;

// A strip of three 16 x 16 cells of one colour, registered as a bitmap resource.
void RegisterStrip(UINT id, COLORREF color)
{
    static std::vector<std::vector<BYTE>> kept;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 16);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    kept.emplace_back();
    std::vector<BYTE>& bytes = kept.back();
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

class CBarFrame : public CFrameWndEx {
public:
    CBarFrame() { m_bAutoDelete = FALSE; }
    ~CBarFrame() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(UINT(LOWORD(wParam)));
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (menuBar && menuBar->TranslateFrameKey(msg))
            return TRUE;
        return CFrameWndEx::PreTranslateMessage(msg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE && onIdle) {
            onIdle();
            return 0;
        }
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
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
        RegisterStrip(kRedStrip, RGB(255, 0, 0));
        RegisterStrip(kBlueStrip, RGB(0, 0, 255));
        ASSERT_TRUE(frame.Create(nullptr, u"Bars", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 340)));
        frame.ShowWindow(SW_SHOW);
        ::SetFocus(frame.GetSafeHwnd());
        ASSERT_TRUE(bar.Create(&frame));
        ASSERT_TRUE(bar.LoadToolBar(kRedStrip, {41001, 41002, 0, 41003}));
        ::MoveWindow(bar.GetSafeHwnd(), 0, 60, 600, bar.CalcFixedLayout(FALSE, TRUE).cy, TRUE);
        PumpMessages();
    }
    void TearDown() override { SetSystemDpi(0); }
    POINT ScreenOf(int index)
    {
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
    FillSolid(sheet.Dc(), RECT{0, 0, 600, 40}, RGB(1, 2, 3));
    BOOL eraseSwitch = FALSE;
    bar.m_clrBackground = RGB(200, 100, 50);
    bar.SetEraseSwitch(&eraseSwitch);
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
    EXPECT_EQ(bar.GetHotButton(), -1);
    SendPointer(PointerEvent::Move, ScreenOf(0));
    SendPointer(PointerEvent::Press, ScreenOf(0));
    SendPointer(PointerEvent::Release, ScreenOf(0));
    EXPECT_EQ(frame.commands, std::vector<UINT>{41001});
}

TEST_F(ToolBarTest, ASecondLoadShowsTheNewBitmap)
{
    auto imageColour = [&] {
        CDrawingSheet sheet(20, 20);
        bar.GetLockedImages().Draw(sheet.Dc(), 0, CPoint(0, 0));
        return sheet.Pixel(8, 8);
    };
    EXPECT_EQ(imageColour(), RGB(255, 0, 0));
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
        SetSystemDpi(UINT(dpi));
        CMFCMenuBar plain;
        CVLMFCMenuBar taller;
        ASSERT_TRUE(plain.Create(&frame));
        ASSERT_TRUE(taller.Create(&frame));
        EXPECT_EQ(taller.GetRowHeight(), plain.GetRowHeight() + MulDiv(3, dpi, 96)) << dpi;
    }
    SetSystemDpi(0);

    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu(), view = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 42001, u"&New");
    AppendMenuW(file, MF_STRING, 42002, u"&Open");
    AppendMenuW(view, MF_STRING, 42011, u"&Day");
    AppendMenuW(view, MF_STRING, 42012, u"&Week");
    AppendMenuW(menu, MF_POPUP, UINT_PTR(file), u"&File");
    AppendMenuW(menu, MF_POPUP, UINT_PTR(view), u"&View");
    CVLMFCMenuBar menuBar;
    ASSERT_TRUE(menuBar.Create(&frame));
    ASSERT_TRUE(menuBar.CreateFromMenu(menu));
    ::MoveWindow(menuBar.GetSafeHwnd(), 0, 0, 600, menuBar.GetRowHeight(), TRUE);
    frame.menuBar = &menuBar;
    ::SetFocus(frame.GetSafeHwnd());

    // Alt alone selects the first title; Right moves; Down opens; Down and Enter choose.
    MSG altDown{frame.GetSafeHwnd(), WM_SYSKEYDOWN, VK_MENU, 0}, altUp{frame.GetSafeHwnd(), WM_SYSKEYUP, VK_MENU, 0};
    EXPECT_FALSE(frame.PreTranslateMessage(&altDown));
    EXPECT_TRUE(frame.PreTranslateMessage(&altUp));
    EXPECT_TRUE(menuBar.IsKeyboardMode());
    EXPECT_EQ(menuBar.GetHotButton(), 0);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(menuBar.GetHotButton(), 1);
    CKeyScript script;
    frame.onIdle = [&] { script.Next(); };
    script.Press(VK_DOWN).Press(VK_RETURN);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
    PumpMessages();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(frame.commands, std::vector<UINT>{42011});
    EXPECT_FALSE(menuBar.IsKeyboardMode());

    // F10, then the mnemonic "f" opens File, "o" chooses Open.
    frame.commands.clear();
    MSG f10{frame.GetSafeHwnd(), WM_SYSKEYDOWN, VK_F10, 0};
    EXPECT_TRUE(frame.PreTranslateMessage(&f10));
    EXPECT_TRUE(menuBar.IsKeyboardMode());
    script.Type(u"o");
    ::SendMessageW(::GetFocus(), WM_CHAR, u'f', 0);
    PumpMessages();
    EXPECT_EQ(frame.commands, std::vector<UINT>{42002});

    // Escape leaves the bar and gives the focus back.
    EXPECT_TRUE(frame.PreTranslateMessage(&f10));
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(menuBar.IsKeyboardMode());
    EXPECT_EQ(::GetFocus(), frame.GetSafeHwnd());
    frame.menuBar = nullptr;
    DestroyMenu(menu);
}
