// Painting windows on the display-less backend: update regions, WM_PAINT, clipping, and what ends up
// in the backing surface.
#include "draw/CaptionTheme.h"
#include "draw/Gdi.h"
#include "draw/ScrollWindow.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"
#include "support/ScriptedDisplay.h"
#include "support/draw/ContrastProbe.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::SurfacePixel;

namespace {
// Tied to a window through GWLP_USERDATA as a bare pointer, so a log has to outlive every paint of
// its window.
struct PaintLog {
    // One entry for each WM_PAINT, holding the bounding box of the update region in client
    // coordinates.
    std::vector<RECT> painted;
    // Read anew at each paint. Changing it between two paints lets a test tell fresh pixels from
    // those left by the earlier one.
    COLORREF color = RGB(255, 0, 0);
};

// Fills the whole client area each time and relies on the context from BeginPaint being clipped to
// the update region, so pixels outside that region keep their old colour. BeginPaint and EndPaint
// also validate the window; without them WM_PAINT would be delivered over and over.
LRESULT PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        auto* log = reinterpret_cast<PaintLog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        // A window made without a log, or painted before Make has attached one, is filled with
        // red.
        HBRUSH brush = CreateSolidBrush(log ? log->color : RGB(255, 0, 0));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        if (log)
            log->painted.push_back(ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Every test gets windows of one class whose procedure fills the client area with a known colour.
// The usual course is to make the windows, pump once to get the first paint out of the way, clear
// the logs, and then act and look at the log or the surface.
class WindowPaintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = PaintingProc;
        wc.lpszClassName = u"QrvnPaintingTest";
        // The platform accepts a system colour index plus one in place of a brush handle; the one
        // is added so that index 0 is not taken for a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(5 /* COLOR_WINDOW */ + 1));
        RegisterClassExW(&wc);
    }
    void TearDown() override
    {
        for (HWND w : m_windows)
            DestroyWindow(w);
    }
    // The log is attached after creation, so messages sent from inside CreateWindowExW find a null
    // pointer in the user data.
    HWND Make(DWORD style, int x, int y, int w, int h, HWND parent, PaintLog* log)
    {
        HWND hwnd = CreateWindowExW(0, u"QrvnPaintingTest", u"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(log));
        // Children are not kept for TearDown, because destroying a parent destroys its children as
        // well.
        if (!parent)
            m_windows.push_back(hwnd);
        return hwnd;
    }
    // Empties the queue without waiting. WM_PAINT is handed out as long as a window has an update
    // region, so this returns once every window is validated.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    std::vector<HWND> m_windows;
};
} // namespace

TEST_F(WindowPaintingTest, TwoInvalidationsGiveOnePaintOfTheirUnion)
{
    PaintLog log;
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, &log);
    Pump();
    // The first paint of the new window covers all of it and must not count below.
    log.painted.clear();
    RECT a{10, 10, 20, 20}, b{50, 30, 60, 45};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    Pump();
    ASSERT_EQ(log.painted.size(), 1u);
    // The box spans both rectangles: the smaller left and top, 10 and 10, and the larger right and
    // bottom, 60 and 45.
    RECT expected{10, 10, 60, 45};
    EXPECT_TRUE(EqualRect(&log.painted[0], &expected));
    // Only the two rectangles were drawn: outside them the surface keeps what it had.
    log.color = RGB(0, 0, 255);
    InvalidateRect(w, &a, FALSE);
    Pump();
    cairo_surface_t* s = GetWindowSurface(w);
    EXPECT_EQ(SurfacePixel(s, 10, 10), RGB(0, 0, 255));
    // x = 20 is the exclusive right edge of a, the first column outside it, so it still has the
    // red of the first paint.
    EXPECT_EQ(SurfacePixel(s, 20, 10), RGB(255, 0, 0));
}

TEST_F(WindowPaintingTest, UpdateNowPaintsBeforeReturning)
{
    PaintLog log;
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, &log);
    Pump();
    log.painted.clear();
    // RDW_UPDATENOW has the window procedure called from inside this call, so the log is checked
    // without pumping.
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(log.painted.size(), 1u);
    MSG msg;
    // The update region is already empty, so no second WM_PAINT may be waiting.
    EXPECT_FALSE(PeekMessageW(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// A locked window and its children gather their invalidations and paint nothing, not even when told to
// paint now; the release paints what gathered, once. One window is locked at a time.
TEST_F(WindowPaintingTest, ALockedWindowPaintsWhatGatheredOnceReleased)
{
    PaintLog parentLog, childLog, otherLog;
    HWND parent = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, &parentLog);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, parent, &childLog);
    HWND other = Make(WS_POPUP | WS_VISIBLE, 200, 0, 50, 50, nullptr, &otherLog);
    Pump();
    parentLog.painted.clear();
    childLog.painted.clear();
    otherLog.painted.clear();

    ASSERT_TRUE(LockWindowUpdate(parent));
    EXPECT_FALSE(LockWindowUpdate(other)) << "one window at a time";
    // Lies in the parent's corner, clear of the child at (10,10), so the box the parent paints
    // later can be compared with it exactly.
    RECT a{0, 0, 5, 5};
    RedrawWindow(parent, &a, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    UpdateWindow(child);
    // The refused lock above changed nothing: this window is still free to paint at once.
    RedrawWindow(other, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    EXPECT_TRUE(parentLog.painted.empty());
    EXPECT_TRUE(childLog.painted.empty());
    EXPECT_EQ(otherLog.painted.size(), 1u) << "other windows paint as usual";

    EXPECT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_FALSE(LockWindowUpdate(nullptr)) << "nothing left to release";
    Pump();
    ASSERT_EQ(parentLog.painted.size(), 1u);
    EXPECT_TRUE(EqualRect(&parentLog.painted[0], &a));
    // Several requests were made for the child under the lock, yet they gather in one update
    // region and give one paint.
    EXPECT_EQ(childLog.painted.size(), 1u);
    // A window destroyed while locked frees the lock.
    ASSERT_TRUE(LockWindowUpdate(child));
    DestroyWindow(child);
    EXPECT_TRUE(LockWindowUpdate(other));
    // The lock is shared by all windows, so it is released here rather than left for a later test.
    EXPECT_TRUE(LockWindowUpdate(nullptr));
}

TEST_F(WindowPaintingTest, PaintComesAfterPostedMessagesAndBeforeTimers)
{
    PaintLog log;
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, &log);
    Pump();
    // The three are requested in the reverse of the expected order. Sleeping 20 ms makes the 10 ms
    // timer due before the paint and the message are even asked for, so arrival time cannot
    // explain the result.
    SetTimer(w, 1, 10, nullptr);
    Sleep(20);
    InvalidateRect(w, nullptr, FALSE);
    PostMessageW(w, WM_USER, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    while (order.size() < 3 && GetMessageW(&msg, w, 0, 0)) {
        order.push_back(msg.message);
        // Dispatching matters here: a WM_PAINT that is not handled leaves the window invalid and
        // would be returned again in place of the timer.
        DispatchMessageW(&msg);
    }
    KillTimer(w, 1);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowPaintingTest, ChildClipsItsParentAndPaintsItsOwnArea)
{
    PaintLog parentLog, childLog;
    parentLog.color = RGB(255, 0, 0);
    childLog.color = RGB(0, 0, 255);
    // WS_CLIPCHILDREN takes the children's areas out of what the parent can draw on, although its
    // procedure fills the whole client area.
    HWND parent = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr, &parentLog);
    Make(WS_CHILD | WS_VISIBLE, 20, 30, 40, 20, parent, &childLog);
    Pump();
    cairo_surface_t* s = GetWindowSurface(parent);
    EXPECT_EQ(SurfacePixel(s, 20, 30), RGB(0, 0, 255));
    // The child covers x 20 to 59 and y 30 to 49, so this is its last pixel and (60,49) already
    // belongs to the parent.
    EXPECT_EQ(SurfacePixel(s, 59, 49), RGB(0, 0, 255));
    EXPECT_EQ(SurfacePixel(s, 60, 49), RGB(255, 0, 0));
    EXPECT_EQ(SurfacePixel(s, 19, 30), RGB(255, 0, 0));
    // The parent repainting everything leaves the child's pixels alone.
    childLog.color = RGB(0, 255, 0);
    parentLog.color = RGB(255, 255, 0);
    // RDW_NOCHILDREN keeps the child from painting. Blue therefore means its old pixels survived;
    // yellow would mean the parent drew over them, and green that the child was painted after all.
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(SurfacePixel(s, 20, 30), RGB(0, 0, 255));
    EXPECT_EQ(SurfacePixel(s, 0, 0), RGB(255, 255, 0));
}

TEST_F(WindowPaintingTest, AParentPaintingOverAChildsFrameHasTheFrameDrawnAgain)
{
    PaintLog parentLog, childLog;
    parentLog.color = RGB(255, 0, 0);
    childLog.color = RGB(0, 0, 255);
    // Without WS_CLIPCHILDREN, so the parent's fill does go over the child and its border.
    HWND parent = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, &parentLog);
    HWND child = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 30, 40, 20, parent, &childLog);
    Pump();
    cairo_surface_t* s = GetWindowSurface(parent);
    // The border colour is read from the first paint instead of being assumed; the assertion below
    // makes sure it can be told from the parent's red.
    const COLORREF border = SurfacePixel(s, 20, 30);
    ASSERT_NE(border, RGB(255, 0, 0));
    ASSERT_EQ(SurfacePixel(s, 21, 31), RGB(0, 0, 255));
    // The child paints first (its own UpdateWindow), then the parent paints the area it lies in, as a
    // sheet does after its previous page was hidden there: the child's frame is drawn again.
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    // Encloses the whole child, which covers (20,30)-(60,50), so its frame and client are both
    // painted over.
    RECT around{10, 20, 70, 60};
    InvalidateRect(parent, &around, TRUE);
    Pump();
    EXPECT_EQ(SurfacePixel(s, 20, 30), border) << "the frame's corner";
    EXPECT_EQ(SurfacePixel(s, 59, 49), border) << "the frame's far corner";
    EXPECT_EQ(SurfacePixel(s, 21, 31), RGB(0, 0, 255)) << "the client";
    EXPECT_EQ(SurfacePixel(s, 19, 30), RGB(255, 0, 0)) << "the parent";
    // An area that misses the frame leaves it alone (no second frame paint).
    RECT inside{25, 35, 30, 40};
    InvalidateRect(parent, &inside, TRUE);
    // Asked before anything is pumped, so a frame paint wrongly requested by the invalidation
    // would still be pending.
    EXPECT_FALSE(NeedsFramePaint(child));
}

TEST_F(WindowPaintingTest, DefaultPaintErasesWithTheClassBackgroundAndValidates)
{
    // Uses a built-in class in place of PaintingProc, so it is added to the list by hand for
    // TearDown to destroy.
    HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, nullptr, nullptr, nullptr, nullptr);
    m_windows.push_back(w);
    Pump();
    RECT update;
    // FALSE means the update region is empty, so the default handling has validated the window.
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(WindowPaintingTest, PrintDrawsTheSamePixelsAsTheScreen)
{
    PaintLog parentLog, childLog, innerLog;
    parentLog.color = RGB(255, 0, 0);
    childLog.color = RGB(0, 0, 255);
    innerLog.color = RGB(0, 160, 0);
    HWND parent = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 60, 40, nullptr, &parentLog);
    HWND child = Make(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 5, 30, 20, parent, &childLog);
    // In the parent's coordinates this is (30,15)-(50,35), while its own parent ends at (40,25).
    // Just (30,15)-(40,25) may show, so (35,20) is green and (45,30), which lies in the cut-off
    // part, is red.
    Make(WS_CHILD | WS_VISIBLE, 20, 10, 20, 20, child, &innerLog); // reaches beyond its parent
    Pump();
    size_t paintsBefore = parentLog.painted.size();

    HDC screen = CreateCompatibleDC(nullptr);
    HDC windowDc = GetDC(parent); // a fresh memory context holds a monochrome bitmap: compatible with the window
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 60, 40);
    ReleaseDC(parent, windowDc);
    HGDIOBJ old = SelectObject(screen, bitmap);
    // The popup has no border or caption, so client, window surface and bitmap share one origin
    // and can be compared pixel by pixel.
    SendMessageW(parent, WM_PRINT, reinterpret_cast<WPARAM>(screen), PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    cairo_surface_t* shown = GetWindowSurface(parent);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            differing += GetPixel(screen, x, y) != SurfacePixel(shown, x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(GetPixel(screen, 35, 20), RGB(0, 160, 0));
    EXPECT_EQ(GetPixel(screen, 45, 30), RGB(255, 0, 0)); // the inner child is clipped by its parent
    // Printing painted into the bitmap only: nothing was validated or drawn on screen again.
    EXPECT_EQ(parentLog.painted.size(), paintsBefore + 1);
    RECT none;
    EXPECT_FALSE(GetUpdateRect(parent, &none, FALSE));
    // The bitmap has to be out of the context before it is deleted.
    SelectObject(screen, old);
    DeleteObject(bitmap);
    DeleteDC(screen);
}

TEST_F(WindowPaintingTest, ScrollingInvalidatesOnlyTheUncoveredStrip)
{
    PaintLog log;
    HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 40, 50, nullptr, &log);
    Pump();
    // A mark on row 20 that the scroll moves up by 10.
    HDC dc = GetDC(w);
    RECT mark{0, 20, 40, 21};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &mark, blue);
    DeleteObject(blue);
    ReleaseDC(w, dc);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, update, &box, SW_INVALIDATE), SIMPLEREGION);
    // Moving 50 rows up by 10 fills rows 0 to 39 from rows 10 to 49, which leaves rows 40 to 49
    // without valid content.
    RECT strip{0, 40, 40, 50};
    EXPECT_TRUE(EqualRect(&box, &strip));
    RECT pending;
    ASSERT_TRUE(GetUpdateRect(w, &pending, FALSE));
    EXPECT_TRUE(EqualRect(&pending, &strip));
    cairo_surface_t* s = GetWindowSurface(w);
    // Nothing has been pumped since the scroll, so these are moved pixels and not repainted ones:
    // the mark went from row 20 to row 10, and row 20 now holds the red that was on row 30.
    EXPECT_EQ(SurfacePixel(s, 5, 10), RGB(0, 0, 255));
    EXPECT_EQ(SurfacePixel(s, 5, 20), RGB(255, 0, 0));
    DeleteObject(update);
}

TEST_F(WindowPaintingTest, PrintWithTheFrameDrawsTheWholeWindowAsShown)
{
    PaintLog frameLog, childLog;
    frameLog.color = RGB(250, 250, 200);
    childLog.color = RGB(0, 0, 255);
    HWND framed = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 160, 120, nullptr, &frameLog);
    SetWindowTextW(framed, u"Printed");
    Make(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 30, framed, &childLog);
    // The title and the child came after the window was created, so everything, frame included, is
    // drawn again before the surface serves as the reference.
    RedrawWindow(framed, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();

    HDC memory = CreateCompatibleDC(nullptr);
    HDC windowDc = GetDC(framed);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 160, 120);
    ReleaseDC(framed, windowDc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // With PRF_NONCLIENT the picture starts at the window's corner, so it lines up with the
    // surface, which includes the frame.
    SendMessageW(framed, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    cairo_surface_t* shown = GetWindowSurface(framed);
    int differing = 0;
    // Starts inside out so that the first mismatch sets all four sides. It serves the failure
    // message, and its right and bottom are inclusive.
    RECT where{999, 999, -1, -1};
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (GetPixel(memory, x, y) != SurfacePixel(shown, x, y)) {
                ++differing;
                where = RECT{std::min<LONG>(where.left, x), std::min<LONG>(where.top, y), std::max<LONG>(where.right, x),
                             std::max<LONG>(where.bottom, y)};
            }
    EXPECT_EQ(differing, 0) << where.left << "," << where.top << " - " << where.right << "," << where.bottom;
    POINT inChild{15, 15};
    // The window stands at (0,0) on the screen, so screen coordinates are also coordinates in the
    // bitmap. The point is 5 pixels into the child, past its border.
    ClientToScreen(framed, &inChild);
    EXPECT_EQ(GetPixel(memory, inChild.x, inChild.y), RGB(0, 0, 255));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(WindowPaintingTest, TheFrameDrawsAgainWhenTheActivationMoves)
{
    HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr);
    HWND b = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 150, nullptr, nullptr);
    // With equal colours the steps below could not tell an active frame from an inactive one.
    ASSERT_NE(GetSysColor(COLOR_ACTIVEBORDER), GetSysColor(COLOR_INACTIVEBORDER));
    // The third step goes back to a, so that window is seen gaining, losing and regaining the
    // activation.
    const struct { HWND activate; COLORREF borderOfA, borderOfB; } steps[] = {
        {a, GetSysColor(COLOR_ACTIVEBORDER), GetSysColor(COLOR_INACTIVEBORDER)},
        {b, GetSysColor(COLOR_INACTIVEBORDER), GetSysColor(COLOR_ACTIVEBORDER)},
        {a, GetSysColor(COLOR_ACTIVEBORDER), GetSysColor(COLOR_INACTIVEBORDER)},
    };
    for (const auto& step : steps) {
        SetActiveWindow(step.activate);
        Pump();
        // Column 0 at half height is on the left sizing border, away from the caption.
        EXPECT_EQ(SurfacePixel(GetWindowSurface(a), 0, 100), step.borderOfA) << (step.activate == a ? "a" : "b");
        EXPECT_EQ(SurfacePixel(GetWindowSurface(b), 0, 100), step.borderOfB) << (step.activate == a ? "a" : "b");
    }
}

// Under a colour theme every top-level window's frame takes the theme's colours, not only a dialog's:
// the main window's and the editors' sizing borders and the reminder window's caption stayed light in
// the dark theme. A child's frame keeps its own look.
TEST_F(WindowPaintingTest, ATopLevelWindowsFrameAndCaptionTakeTheThemesColours)
{
    const COLORREF background = RGB(32, 32, 34), text = RGB(230, 230, 230);
    SetCaptionThemeColors(background, text);
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    SetWindowTextW(w, u"4 Reminders");
    SetActiveWindow(w);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    RECT window{};
    GetWindowRect(w, &window);
    const FrameLayout f = LayoutFrame(DWORD(GetWindowLongPtrW(w, GWL_STYLE)), DWORD(GetWindowLongPtrW(w, GWL_EXSTYLE)),
                                      RectWidth(window), RectHeight(window));
    // The checks below need two border columns: the outline at x = 0 and the theme's background at
    // x = 1.
    ASSERT_GT(f.border, 1);
    cairo_surface_t* surface = GetWindowSurface(w);
    EXPECT_EQ(SurfacePixel(surface, 1, 100), background) << "inside the sizing border";
    // The outline a shade of the theme, not the system's light grey around a dark window.
    const COLORREF outline = SurfacePixel(surface, 0, 100);
    EXPECT_NE(outline, background);
    // The outline may differ from the background but must stand out less than the system's border
    // colour would.
    EXPECT_LT(testsupport::ContrastRatio(outline, background),
              testsupport::ContrastRatio(GetSysColor(COLOR_ACTIVEBORDER), background));
    // Well right of the centre, so the sample misses the title, which is looked for in the first
    // 120 pixels of the caption.
    EXPECT_EQ(SurfacePixel(surface, (f.caption.left + f.caption.right) / 2 + 60, f.caption.top + 1), background)
        << "the caption";
    const RECT title{f.caption.left, f.caption.top, f.caption.left + 120, f.caption.bottom};
    EXPECT_GE(testsupport::StrongestInkContrast(surface, title, background), 7.0) << "the title in the theme's text";
    // The theme colours are shared by all windows, so they are taken back here; the frame must
    // then be redrawn to show the system's colours again.
    SetCaptionThemeColors(CLR_NONE, CLR_NONE);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(SurfacePixel(GetWindowSurface(w), 1, 100), GetSysColor(COLOR_WINDOW)) << "the system's without a theme";
}

TEST_F(WindowPaintingTest, ACaptionButtonShowsPushedWhileHeldOverIt)
{
    HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    Pump();
    RECT window{};
    GetWindowRect(w, &window);
    FrameLayout f = LayoutFrame(DWORD(GetWindowLongPtrW(w, GWL_STYLE)), DWORD(GetWindowLongPtrW(w, GWL_EXSTYLE)),
                                RectWidth(window), RectHeight(window));
    // Pointer events carry screen coordinates, hence the window's position is added. The corner
    // below is used to read the surface and stays relative to the window.
    POINT close{window.left + (f.closeButton.left + f.closeButton.right) / 2, window.top + (f.closeButton.top + f.closeButton.bottom) / 2};
    POINT away{window.left + 100, window.top + 100};
    POINT corner{f.closeButton.left + 1, f.closeButton.top + 1}; // inside the button, off its glyph
    const COLORREF plain = SurfacePixel(GetWindowSurface(w), corner.x, corner.y);
    std::vector<COLORREF> seen;
    auto look = [&] { seen.push_back(SurfacePixel(GetWindowSurface(w), corner.x, corner.y)); };
    // Each step looks at the button as the event before left it, then hands over the next event (the
    // button's loop waits for one).
    auto lookThen = [&](PointerEvent::Kind kind, POINT p, bool lookFirst) {
        // The step runs after lookThen has returned, so the event's data is copied into it; look
        // is taken by reference and lives until the test ends.
        return [=, &look] {
            if (lookFirst)
                look();
            RouteInputEvent(PointerEvent{kind, 0, p, 0, 0});
        };
    };
    {
        testsupport::CScriptedDisplay display;
        display.Add(lookThen(PointerEvent::Press, close, false));
        display.Add(lookThen(PointerEvent::Move, away, true));
        display.Add(lookThen(PointerEvent::Move, close, true));
        // The look comes first, while the button is held and pushed again; the release then
        // happens away from the button, so it must not close the window.
        display.Add(lookThen(PointerEvent::Release, away, true));
        Pump();
    }
    look();
    // The first three looks are taken at the start of the second, third and fourth step, and the
    // last one after the loop has ended, so each entry shows the effect of one event.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], RGB(241, 112, 122)) << "pushed";
    EXPECT_EQ(seen[1], plain) << "the pointer left the button";
    EXPECT_EQ(seen[2], RGB(241, 112, 122)) << "and came back";
    EXPECT_EQ(seen[3], plain) << "released";
    EXPECT_TRUE(IsWindow(w)) << "released away from the button";
}

namespace {
// Records the areas a display backend is told to show again.
class CChangeRecorder : public IWindowSurfaceFactory {
public:
    // Takes the place of the current factory for as long as it lives and puts that one back when
    // destroyed, so recorders have to be nested and not overlap in another order.
    CChangeRecorder() : m_previous(SetWindowSurfaceFactory(this)) {}
    ~CChangeRecorder() override { SetWindowSurfaceFactory(m_previous); }
    cairo_surface_t* CreateSurface(HWND, int width, int height) override
    {
        // The new surface goes to the caller with its one reference; the recorder keeps no hold on
        // it.
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    void SurfaceChanged(HWND window, const RECT& area) override { changes.push_back({window, area}); }
    // In the order reported, with each area in surface coordinates, whose origin is the window's
    // corner and not its client area.
    std::vector<std::pair<HWND, RECT>> changes;

private:
    IWindowSurfaceFactory* m_previous;
};
} // namespace

TEST_F(WindowPaintingTest, ADisplayIsToldTheSurfaceAreaEachContextChanged)
{
    CChangeRecorder recorder;
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 300, 200, nullptr, nullptr);
    POINT client{0, 0};
    ClientToScreen(top, &client);
    // How far the client area lies from the window's corner, found by taking the window's position
    // (100,50) from the client origin on the screen.
    const POINT inset{client.x - 100, client.y - 50};
    ASSERT_GT(inset.y, inset.x); // a caption above the client area

    recorder.changes.clear();
    HDC frame = GetWindowDC(top);
    ReleaseDC(top, frame);
    // Nothing was drawn through the context: releasing it is enough to report the whole area it
    // covers.
    ASSERT_EQ(recorder.changes.size(), 1u);
    // The frame's area starts at the window's corner, where the caption is.
    EXPECT_EQ(recorder.changes[0].second.left, 0);
    EXPECT_EQ(recorder.changes[0].second.top, 0);
    EXPECT_EQ(recorder.changes[0].second.right, 300);
    EXPECT_EQ(recorder.changes[0].second.bottom, 200);

    recorder.changes.clear();
    HDC inside = GetDC(top);
    ReleaseDC(top, inside);
    ASSERT_EQ(recorder.changes.size(), 1u);
    // A client context starts at its own (0,0), so its area has to be shifted by the inset before
    // the display is told.
    EXPECT_EQ(recorder.changes[0].second.left, inset.x);
    EXPECT_EQ(recorder.changes[0].second.top, inset.y);
}

TEST_F(WindowPaintingTest, AScrollTellsTheDisplayThePixelsItMoved)
{
    // A display shows only the areas it is told changed: the rows a scroll moved must be among them,
    // or the screen keeps the old picture until something repaints it all.
    CChangeRecorder recorder;
    HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 40, 50, nullptr, nullptr);
    Pump();
    recorder.changes.clear();
    ASSERT_TRUE(ScrollWindow(top, 0, -10, nullptr, nullptr));
    ASSERT_FALSE(recorder.changes.empty());
    // Starts empty, which UnionRect ignores, so the result is the box around the reported areas
    // alone.
    RECT told{};
    for (const auto& change : recorder.changes)
        UnionRect(&told, &told, &change.second);
    // Rows 10 to 49 land on rows 0 to 39.
    const RECT moved{0, 0, 40, 40};
    RECT both;
    IntersectRect(&both, &told, &moved);
    // The display may be told more than this, such as the uncovered strip; the intersection equals
    // the moved part exactly when the reports cover all of it.
    EXPECT_TRUE(EqualRect(&both, &moved)) << told.left << "," << told.top << "," << told.right << "," << told.bottom;
}

// A child that shrinks off a sibling it covered gives the sibling its pixels back: the uncovered part
// repaints the windows under it, not only the parent (the print preview, placed over the status bar when it
// was made, left its scroll bar drawn over the status bar once laid out above it).
TEST_F(WindowPaintingTest, AChildThatShrinksOffASiblingHasTheSiblingPaintedAgain)
{
    PaintLog parentLog, barLog, coverLog;
    parentLog.color = RGB(255, 0, 0);
    barLog.color = RGB(0, 0, 255);
    coverLog.color = RGB(0, 255, 0);
    HWND parent = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr, &parentLog);
    Make(WS_CHILD | WS_VISIBLE, 0, 80, 100, 20, parent, &barLog);
    HWND cover = Make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, &coverLog);
    Pump();
    cairo_surface_t* s = GetWindowSurface(parent);
    ASSERT_EQ(SurfacePixel(s, 50, 90), RGB(0, 255, 0)) << "the later child lies over the bar";
    // SWP_NOZORDER makes the null handle be ignored, so the cover stays above the bar and rows 80
    // to 99 come free through the new size alone.
    SetWindowPos(cover, nullptr, 0, 0, 100, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    // Green here would mean nothing was painted again, and red that the parent was painted but the
    // bar was not.
    EXPECT_EQ(SurfacePixel(s, 50, 90), RGB(0, 0, 255)) << "the bar shows again where the child was";
    EXPECT_EQ(SurfacePixel(s, 50, 40), RGB(0, 255, 0));
}
