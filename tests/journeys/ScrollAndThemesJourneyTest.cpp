// A person scrolls a long list by the wheel, a held arrow, the channel and the thumb of its drawn
// scroll bar, then switches the colour theme to white, dark and "Majorelle blue"; the list and its bar
// repaint in each theme's colours.
#include "control-gallery/ThemedListSheet.h"

#include "core/paths/Profile.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using testsupport::SurfacePixel;
using testsupport::TempHome;

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pumps for the time, so that timers fire as they would for a person holding the button.
void PumpFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Pump();
}

// Pumps until the condition holds or the time is up, so that a loaded machine's late timers still come.
template <typename Condition>
void PumpUntil(Condition done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Pointer(PointerEvent::Kind kind, POINT screen, int wheel = 0)
{
    PointerEvent e;
    e.kind = kind;
    e.screen = screen;
    e.wheelDelta = wheel;
    RouteInputEvent(e);
    Pump();
}

// A pixel of the top-level window's surface at a screen point.
COLORREF ScreenPixel(HWND topLevel, POINT screen)
{
    RECT w;
    GetWindowRect(topLevel, &w);
    return SurfacePixel(GetWindowSurface(topLevel), screen.x - w.left, screen.y - w.top);
}

} // namespace

TEST(ScrollAndThemesJourney, WheelArrowChannelThumbThenThreeThemes)
{
    TempHome home;
    CThemedListSheet sheet(96, POINT{50, 50});
    Pump();
    HWND list = sheet.List();
    const RECT bar = CustomScrollBar_BarRect(list, SB_VERT);
    ASSERT_FALSE(IsRectEmpty(&bar));
    const int x = (bar.left + bar.right) / 2;
    RECT client;
    GetClientRect(list, &client);
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(list, &middle);
    EXPECT_EQ(sheet.TopRow(), 0);
    EXPECT_TRUE(CustomScrollBar_GetState(list)->vert.shown);

    // The wheel: one notch towards the person scrolls three rows.
    Pointer(PointerEvent::Move, middle);
    Pointer(PointerEvent::Wheel, middle, -WHEEL_DELTA);
    EXPECT_EQ(sheet.TopRow(), 3);

    // The down arrow held: one row at once, then more after the delay while held.
    const POINT downArrow{x, bar.bottom - 4};
    Pointer(PointerEvent::Move, downArrow);
    Pointer(PointerEvent::Press, downArrow);
    EXPECT_EQ(sheet.TopRow(), 4);
    // 300 ms delay, then a row every 55 ms: held until two more rows came (a loaded machine gives fewer
    // repeats in a fixed time, which made a count after 500 ms fail there).
    PumpUntil([&]() { return sheet.TopRow() >= 6; }, 10000);
    Pointer(PointerEvent::Release, downArrow);
    const int afterArrow = sheet.TopRow();
    EXPECT_GE(afterArrow, 6);
    PumpFor(120);
    EXPECT_EQ(sheet.TopRow(), afterArrow); // released: no more rows

    // The channel below the thumb: a page.
    SCROLLINFO si{};
    CustomScrollBar_GetInfo(list, SB_VERT, &si, SIF_ALL);
    const POINT channel{x, bar.bottom - 30};
    Pointer(PointerEvent::Move, channel);
    Pointer(PointerEvent::Press, channel);
    Pointer(PointerEvent::Release, channel);
    EXPECT_EQ(sheet.TopRow(), afterArrow + int(si.nPage));

    // The thumb dragged to the bottom end: the last page.
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    CustomScrollBar_GetInfo(list, SB_VERT, &si, SIF_ALL);
    const int channelLength = (bar.bottom - bar.top) - 2 * arrow;
    const int thumbLength = std::max(6, MulDiv(int(si.nPage), channelLength, si.nMax - si.nMin + 1));
    const int thumbStart = bar.top + arrow + MulDiv(si.nPos, channelLength - thumbLength, si.nMax - int(si.nPage) + 1);
    const POINT thumb{x, thumbStart + thumbLength / 2};
    Pointer(PointerEvent::Move, thumb);
    Pointer(PointerEvent::Press, thumb);
    Pointer(PointerEvent::Move, POINT{x, thumb.y + 40});
    Pointer(PointerEvent::Move, POINT{x, bar.bottom + 20});
    Pointer(PointerEvent::Release, POINT{x, bar.bottom + 20});
    EXPECT_EQ(sheet.TopRow(), CThemedListSheet::kRows - int(si.nPage));

    // Three themes: the list's background and the bar's channel follow each.
    const POINT rowPoint{middle.x, middle.y};
    for (COLORREF base : {COLORREF(0xFFFFFF), COLORREF(0), COLORREF(0x00C1474E)}) {
        sheet.ApplyTheme(base);
        Pump();
        CVLMFCVisualManagerFlat& m = sheet.Manager();
        const COLORREF row = ScreenPixel(sheet.Hwnd(), POINT{rowPoint.x + 150, rowPoint.y});
        EXPECT_TRUE(row == m.m_clrReportBackground || row == m.m_clrCalAltBackground) << std::hex << base << " " << row;
        EXPECT_EQ(ScreenPixel(sheet.Hwnd(), POINT{bar.right - 1, bar.top + arrow + 1}), m.GetScrollBarLook().channel)
            << std::hex << base;
        const std::string picture = testsupport::LookPath("extensions/journey-list-" + std::to_string(base) + ".png");
        std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
        testsupport::RenderWindowToPng(sheet.Hwnd(), picture);
    }
}
