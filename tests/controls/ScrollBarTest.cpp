// ScrollNote bars: the scroll information rules, and the WM_HSCROLL / WM_VSCROLL sequences of the mouse and
// keyboard paths, for the frame's bars and the "ScrollBar" control alike (they share one
// implementation), with real pointer events routed through the window core.
#include "controls/CScrollBar.h"
#include "controls/CommonControls.h"
#include "controls/ScrollBarControl.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "support/ScriptedDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr char16_t kScrollTestClass[] = u"ScrollBarTestWindow";
constexpr int kScrollControlId = 55;

// One scroll message as the window procedure received it. The position is compared for the line,
// page and end codes too, so those have to arrive with a zero high word.
struct ScrollNote {
    UINT message;
    WORD code;
    int pos;         // the high word of wParam (thumb codes)
    bool fromControl; // lParam names the control
    bool operator==(const ScrollNote& o) const = default;
};

// Both the recorded and the expected list go through this text form, so a failing comparison
// prints readable sequences. A line down from the control reads "(V 1 0 ctl)", because the code is
// printed as its number.
std::string DescribeScrolls(const std::vector<ScrollNote>& list)
{
    std::ostringstream out;
    for (const ScrollNote& s : list)
        out << "(" << (s.message == WM_VSCROLL ? "V" : "H") << " " << s.code << " " << s.pos << (s.fromControl ? " ctl" : "")
            << ")";
    return out.str();
}

// The list is shared by the window procedure, which appends, and the tests, which read. It
// outlives each window, so a new fixture has to clear it before a test starts counting.
std::vector<ScrollNote>& RecordedScrolls()
{
    static std::vector<ScrollNote> list;
    return list;
}

// Scroll messages are recorded and swallowed without calling SetScrollInfo or SetScrollPos. The
// stored position therefore stays where it was even after a drag, which NotificationSequences
// checks at its end.
LRESULT ScrollRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        // The cast to short keeps the sign of a position carried in 16 bits. A frame bar sends a
        // zero lParam while the control sends its window handle, and this is the only thing that
        // tells the two apart here.
        RecordedScrolls().push_back({message, LOWORD(wParam), short(HIWORD(wParam)), lParam != 0});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Dispatches what is queued and returns as soon as the queue is empty, so it never blocks waiting
// for input.
void PumpScrollTest()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A top-level window at (100, 100), 200 x 200, with a vertical frame bar, holding a vertical
// scroll-bar control at (20, 10) 17 x 150 of its client area.
struct ScrollFixture {
    HWND window = nullptr;
    HWND control = nullptr;
    ScrollFixture()
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        RegisterWindowClassOnce(kScrollTestClass, ScrollRecordingProc);
        // A popup without caption or border keeps the arithmetic simple: client and window
        // coordinates share the same origin, and the bar takes its width from the right edge of
        // the 200.
        window = CreateWindowExW(0, kScrollTestClass, u"", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 100, 200, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        control = CreateWindowExW(0, WC_SCROLLBARW, u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 20, 10, 17, 150, window,
                                  reinterpret_cast<HMENU>(uintptr_t(kScrollControlId)), nullptr, nullptr);
        // Both bars get the range 0 to 99, page 10 and position 40, so one table of expected
        // values serves both. The last reachable position is 99 - 10 + 1 = 90.
        for (auto [hwnd, bar] : {std::pair{window, SB_VERT}, std::pair{control, SB_CTL}}) {
            SCROLLINFO info{sizeof(info), SIF_ALL, 0, 99, 10, 40, 0};
            SetScrollInfo(hwnd, bar, &info, TRUE);
        }
        // Messages caused by the set-up are drained first and the list is cleared after that, so a
        // test sees only what it triggers itself.
        PumpScrollTest();
        RecordedScrolls().clear();
    }
    // Destroying the window destroys its child control as well. The handle is read at this moment,
    // so a test may put a replacement window into the member and that one is destroyed.
    ~ScrollFixture() { DestroyWindow(window); }

    // A point of the bar in screen coordinates, by its layout.
    POINT Screen(int bar, std::function<POINT(const ScrollBarLayout&)> where) const
    {
        HWND hwnd = bar == SB_CTL ? control : window;
        ScrollBarView view;
        EXPECT_TRUE(GetScrollBarView(hwnd, bar, &view));
        POINT p = where(view.layout);
        // The layout of a control is relative to its client area, that of a frame bar to the top
        // left corner of the whole window, so each needs its own conversion to the screen.
        if (bar == SB_CTL) {
            ClientToScreen(hwnd, &p);
        } else {
            RECT r;
            GetWindowRect(hwnd, &r);
            p.x += r.left;
            p.y += r.top;
        }
        return p;
    }
};

POINT MiddleOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Only queues the two events at one point. Nothing reaches the window until the caller pumps
// messages.
void ClickAt(testsupport::CScriptedDisplay& display, POINT p)
{
    display.Add(PointerEvent::Press, p);
    display.Add(PointerEvent::Release, p);
}
} // namespace

TEST(ScrollBar, SetScrollInfoKeepsPageAndPositionInRange)
{
    // The expected values follow two limits. The page is at most max - min + 1, so 20 over 0 to 9
    // becomes 10. The position lies between min and max - page + 1, so 95 over 0 to 99 with page
    // 10 becomes 90; with page 0 the limit is max itself, so 70 over 0 to 50 becomes 50. A
    // reversed range collapses to 0 to 0 and takes the position with it.
    const struct {
        const char* name;
        SCROLLINFO set;
        int min, max;
        UINT page;
        int pos;
    } cases[] = {
        {"a page larger than the range is cut to it", {sizeof(SCROLLINFO), SIF_ALL, 0, 9, 20, 0, 0}, 0, 9, 10, 0},
        {"a position beyond the last page comes back", {sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 95, 0}, 0, 99, 10, 90},
        {"a position below the minimum comes up", {sizeof(SCROLLINFO), SIF_ALL, 10, 20, 0, 5, 0}, 10, 20, 0, 10},
        {"without a page the maximum is reachable", {sizeof(SCROLLINFO), SIF_ALL, 0, 50, 0, 70, 0}, 0, 50, 0, 50},
        {"a reversed range becomes empty", {sizeof(SCROLLINFO), SIF_ALL, 9, 3, 0, 4, 0}, 0, 0, 0, 0},
        {"a position alone keeps the range", {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 30, 0}, 0, 100, 0, 30},
    };
    for (const auto& c : cases) {
        for (int bar : {SB_VERT, SB_CTL}) {
            ScrollFixture f;
            HWND hwnd = bar == SB_CTL ? f.control : f.window;
            if (bar == SB_CTL) {
                // A control starts with an empty range and the fixture has already set 0 to 99, so
                // 0 to 100 is written here. The last row, which sets only a position, depends on
                // it.
                SCROLLINFO reset{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
                SetScrollInfo(hwnd, bar, &reset, FALSE); // the frame bar's starting range, for the same table
            } else {
                // A fresh window is the way back to the untouched default range of a frame bar.
                // The old window takes the fixture's control with it, so this branch must not use
                // the control; the new handle goes into the fixture for its destructor.
                DestroyWindow(f.window);
                f.window = hwnd = CreateWindowExW(0, kScrollTestClass, u"", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 100, 200, 200,
                                                  nullptr, nullptr, nullptr, nullptr);
            }
            int result = SetScrollInfo(hwnd, bar, &c.set, TRUE);
            // Prefilled with values that no row expects, so a field GetScrollInfo leaves unwritten
            // fails the comparison instead of matching by chance.
            SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, -1, -1, 99, -1, -1};
            ASSERT_TRUE(GetScrollInfo(hwnd, bar, &got)) << c.name;
            EXPECT_EQ(got.nMin, c.min) << c.name << " bar " << bar;
            EXPECT_EQ(got.nMax, c.max) << c.name << " bar " << bar;
            EXPECT_EQ(got.nPage, c.page) << c.name << " bar " << bar;
            EXPECT_EQ(got.nPos, c.pos) << c.name << " bar " << bar;
            // The return value is the position after limiting, not the requested one: asking for
            // 95 in the second row returns 90.
            EXPECT_EQ(result, c.pos) << c.name << " bar " << bar;
        }
    }
}

TEST(ScrollBar, PositionRangeAndDefaults)
{
    ScrollFixture f;
    // Unlike SetScrollInfo, which returns the new position, SetScrollPos returns the one it
    // replaces, here the fixture's 40.
    EXPECT_EQ(SetScrollPos(f.window, SB_VERT, 60, TRUE), 40) << "the previous position";
    EXPECT_EQ(GetScrollPos(f.window, SB_VERT), 60);
    // The return value is again the old 40. The request for 200 is limited silently and shows only
    // when the position is read back.
    EXPECT_EQ(SetScrollPos(f.control, SB_CTL, 200, TRUE), 40);
    EXPECT_EQ(GetScrollPos(f.control, SB_CTL), 90) << "kept within the last page";
    int lo = -1, hi = -1;
    ASSERT_TRUE(GetScrollRange(f.control, SB_CTL, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 99);
    CScrollBar wrapper;
    wrapper.Attach(f.control);
    // The limit is the last position a user can reach, 99 - 10 + 1 = 90, not the range's maximum
    // of 99.
    EXPECT_EQ(wrapper.GetScrollLimit(), 90);
    // The wrapper only borrowed the handle; the control stays with the fixture, which destroys it
    // through its parent.
    wrapper.Detach();

    HWND plain = CreateWindowExW(0, kScrollTestClass, u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &info)) << "a window without the bar, never set";
    HWND barred = CreateWindowExW(0, kScrollTestClass, u"", WS_POPUP | WS_HSCROLL, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(GetScrollInfo(barred, SB_HORZ, &info));
    EXPECT_EQ(info.nMax, 100) << "a frame bar starts with 0 to 100";
    HWND control = CreateWindowExW(0, WC_SCROLLBARW, u"", WS_CHILD | SBS_HORZ, 0, 0, 50, 17, barred, nullptr, nullptr, nullptr);
    // The structure still holds the 100 read from the frame bar, so the 0 expected next proves
    // that this call wrote the field.
    ASSERT_TRUE(GetScrollInfo(control, SB_CTL, &info));
    EXPECT_EQ(info.nMax, 0) << "a control starts empty";
    DestroyWindow(plain);
    // Takes the child scroll bar control down too, so that one needs no call of its own.
    DestroyWindow(barred);
}

// The steps build on one another: each SetScrollInfo starts from the visibility and enabled state
// the previous one left behind.
TEST(ScrollBar, FrameBarHidesOrDisablesWhenNothingScrolls)
{
    ScrollFixture f;
    // Hiding and showing are observed through the style bit, which the scroll code itself sets and
    // clears.
    auto hasBar = [&] { return (GetWindowLongPtrW(f.window, GWL_STYLE) & WS_VSCROLL) != 0; };
    RECT withBar;
    GetClientRect(f.window, &withBar);
    // The range 0 to 5 holds 6 units and the page is 10, so there is nothing to scroll. The
    // position is not in the mask and stays out of the call.
    SCROLLINFO fits{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
    SetScrollInfo(f.window, SB_VERT, &fits, TRUE);
    EXPECT_FALSE(hasBar()) << "hidden when the page covers the range";
    RECT without;
    GetClientRect(f.window, &without);
    EXPECT_EQ(without.right, withBar.right + GetSystemMetrics(SM_CXVSCROLL)) << "the client area takes its place";

    // 51 units against a page of 10 leave positions 0 to 41, so the bar has a purpose again.
    SCROLLINFO needs{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 50, 10, 0, 0};
    SetScrollInfo(f.window, SB_VERT, &needs, TRUE);
    EXPECT_TRUE(hasBar()) << "shown again when it scrolls";

    // The same fitting range as before; only the extra flag turns hiding into disabling.
    SCROLLINFO keep{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 5, 10, 0, 0};
    SetScrollInfo(f.window, SB_VERT, &keep, TRUE);
    EXPECT_TRUE(hasBar()) << "SIF_DISABLENOSCROLL keeps it";
    ScrollBarView view;
    ASSERT_TRUE(GetScrollBarView(f.window, SB_VERT, &view));
    EXPECT_FALSE(view.enabled) << "but disabled";
    EXPECT_TRUE(IsRectEmpty(&view.layout.thumb)) << "without a thumb";
    // The flag is absent in this call, yet the bar disabled by the previous one has to come back
    // enabled because the range scrolls.
    SetScrollInfo(f.window, SB_VERT, &needs, TRUE);
    ASSERT_TRUE(GetScrollBarView(f.window, SB_VERT, &view));
    EXPECT_TRUE(view.enabled) << "a range that scrolls enables it";

    SCROLLINFO controlFits{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
    // The values that hid the frame bar leave the control on screen, as its visibility belongs to
    // whoever created it.
    SetScrollInfo(f.control, SB_CTL, &controlFits, TRUE);
    EXPECT_TRUE(IsWindowVisible(f.control)) << "a control never hides itself";

    EXPECT_TRUE(ShowScrollBar(f.window, SB_BOTH, TRUE));
    EXPECT_EQ(GetWindowLongPtrW(f.window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), LONG_PTR(WS_HSCROLL | WS_VSCROLL));
    // The result reports whether the state changed. The bar was enabled a few steps earlier, so
    // the first call succeeds and the identical second one returns FALSE.
    EXPECT_TRUE(EnableScrollBar(f.window, SB_VERT, ESB_DISABLE_BOTH));
    EXPECT_FALSE(EnableScrollBar(f.window, SB_VERT, ESB_DISABLE_BOTH)) << "nothing changed";
}

TEST(ScrollBar, HitCodesAndTheSizeBox)
{
    ScrollFixture f;
    ShowScrollBar(f.window, SB_HORZ, TRUE);
    RECT r;
    GetWindowRect(f.window, &r);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // Takes window coordinates and adds the window's origin, since WM_NCHITTEST carries screen
    // coordinates. The message goes straight to the frame, so the child control lying under some
    // of the points plays no part.
    auto hit = [&](int x, int y) { return SendMessageW(f.window, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y)); };
    // Half a bar width in from the right edge is the middle of the vertical bar. With a width of
    // 17 that is x = 192, within 183 to 200.
    EXPECT_EQ(hit(200 - cx / 2, 20), HTVSCROLL);
    EXPECT_EQ(hit(20, 200 - cy / 2), HTHSCROLL);
    EXPECT_EQ(hit(200 - cx / 2, 200 - cy / 2), HTSIZE) << "the corner between the bars";
    EXPECT_EQ(hit(20, 20), HTCLIENT);
    // The layout function is called directly with the same styles and size, which checks the
    // geometry without a window.
    FrameLayout layout = LayoutFrame(WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 200, 200);
    EXPECT_EQ(layout.verticalScroll.bottom, layout.horizontalScroll.top) << "the vertical bar stops above the other";
}

TEST(ScrollBar, NotificationSequences)
{
    using Layout = ScrollBarLayout;
    auto down = [](const Layout& l) { return MiddleOf(l.arrowAfter); };
    auto up = [](const Layout& l) { return MiddleOf(l.arrowBefore); };
    // Three pixels past the thumb's edge lands in the channel. Position 40 of 90 leaves channel on
    // both sides, so this point and its counterpart above both exist.
    auto below = [](const Layout& l) { return POINT{(l.thumb.left + l.thumb.right) / 2, l.thumb.bottom + 3}; };
    auto above = [](const Layout& l) { return POINT{(l.thumb.left + l.thumb.right) / 2, l.thumb.top - 3}; };
    auto thumb = [](const Layout& l) { return MiddleOf(l.thumb); };
    struct Case {
        // Each action receives the bar to work on, so a row runs unchanged against the frame bar
        // and the control.
        const char* name;
        std::function<void(ScrollFixture&, int bar, testsupport::CScriptedDisplay&)> act;
        std::vector<ScrollNote> expected; // fromControl is filled in for the control
    };
    const Case cases[] = {
        {"down arrow", [&](ScrollFixture& f, int bar, auto& d) { ClickAt(d, f.Screen(bar, down)); },
         {{WM_VSCROLL, SB_LINEDOWN, 0, false}, {WM_VSCROLL, SB_ENDSCROLL, 0, false}}},
        {"up arrow", [&](ScrollFixture& f, int bar, auto& d) { ClickAt(d, f.Screen(bar, up)); },
         {{WM_VSCROLL, SB_LINEUP, 0, false}, {WM_VSCROLL, SB_ENDSCROLL, 0, false}}},
        {"channel below the thumb", [&](ScrollFixture& f, int bar, auto& d) { ClickAt(d, f.Screen(bar, below)); },
         {{WM_VSCROLL, SB_PAGEDOWN, 0, false}, {WM_VSCROLL, SB_ENDSCROLL, 0, false}}},
        {"channel above the thumb", [&](ScrollFixture& f, int bar, auto& d) { ClickAt(d, f.Screen(bar, above)); },
         {{WM_VSCROLL, SB_PAGEUP, 0, false}, {WM_VSCROLL, SB_ENDSCROLL, 0, false}}},
        {"thumb dragged to the end",
         [&](ScrollFixture& f, int bar, auto& d) {
             POINT p = f.Screen(bar, thumb);
             d.Add(PointerEvent::Press, p);
             // 400 pixels is further than the 200 pixel window is high, so the thumb runs into its
             // end and reports 90 (99 - 10 + 1) whatever the exact track length.
             d.Add(PointerEvent::Move, POINT{p.x, p.y + 400});
             d.Add(PointerEvent::Release, POINT{p.x, p.y + 400});
         },
         {{WM_VSCROLL, SB_THUMBTRACK, 90, false}, {WM_VSCROLL, SB_THUMBPOSITION, 90, false}, {WM_VSCROLL, SB_ENDSCROLL, 0, false}}},
        {"thumb dragged away and back",
         [&](ScrollFixture& f, int bar, auto& d) {
             POINT p = f.Screen(bar, thumb);
             d.Add(PointerEvent::Press, p);
             d.Add(PointerEvent::Move, POINT{p.x, p.y + 400});
             // Returning to the press point has to give exactly 40 again, so the drag is measured
             // from where it began and no rounding adds up.
             d.Add(PointerEvent::Move, p);
             d.Add(PointerEvent::Release, p);
         },
         {{WM_VSCROLL, SB_THUMBTRACK, 90, false}, {WM_VSCROLL, SB_THUMBTRACK, 40, false},
          {WM_VSCROLL, SB_THUMBPOSITION, 40, false}, {WM_VSCROLL, SB_ENDSCROLL, 0, false}}},
        {"thumb pressed and released in place",
         [&](ScrollFixture& f, int bar, auto& d) { ClickAt(d, f.Screen(bar, thumb)); },
         {{WM_VSCROLL, SB_THUMBPOSITION, 40, false}, {WM_VSCROLL, SB_ENDSCROLL, 0, false}}},
        {"a disabled arrow does nothing",
         [&](ScrollFixture& f, int bar, auto& d) {
             // Only the lower arrow is disabled, and the click on it must not even produce an
             // SB_ENDSCROLL.
             EnableScrollBar(bar == SB_CTL ? f.control : f.window, bar, ESB_DISABLE_DOWN);
             ClickAt(d, f.Screen(bar, down));
         },
         {}},
        {"a disabled bar does nothing",
         [&](ScrollFixture& f, int bar, auto& d) {
             // The point is taken while the bar is still enabled, so the click does not depend on
             // how a disabled bar is laid out.
             POINT p = f.Screen(bar, up);
             EnableScrollBar(bar == SB_CTL ? f.control : f.window, bar, ESB_DISABLE_BOTH);
             ClickAt(d, p);
         },
         {}},
    };
    for (const Case& c : cases) {
        for (int bar : {SB_VERT, SB_CTL}) {
            ScrollFixture f;
            {
                // The scripted display lives only in this block. The actions queue their events on
                // it, the pumping delivers them, and it is gone before the results are compared.
                testsupport::CScriptedDisplay display;
                c.act(f, bar, display);
                // One round ends at the first empty queue; repeating it gives events that arrive
                // after that a chance to be dispatched.
                for (int i = 0; i < 10; ++i)
                    PumpScrollTest();
            }
            // A copy, because the row is constant and used for both bars, while the control flag
            // differs between them.
            std::vector<ScrollNote> expected = c.expected;
            for (ScrollNote& s : expected)
                s.fromControl = bar == SB_CTL;
            EXPECT_EQ(DescribeScrolls(RecordedScrolls()), DescribeScrolls(expected)) << c.name << (bar == SB_CTL ? " (control)" : " (frame)");
            // Capture held during a press has to be released by the end of each sequence, or later
            // mouse input would keep going to this window.
            EXPECT_EQ(GetCapture(), nullptr) << c.name;
            SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, 0, 0};
            GetScrollInfo(bar == SB_CTL ? f.control : f.window, bar, &info);
            // Even after tracking reported 90 the stored position is the fixture's 40: the bar
            // only notifies, and ScrollRecordingProc ignores the request.
            EXPECT_EQ(info.nPos, 40) << c.name << ": the window sets the position itself";
        }
    }
}

TEST(ScrollBar, ControlKeys)
{
    // The control is vertical, yet Left and Right act like Up and Down, so both arrow pairs give
    // the same codes.
    const struct { WORD key; WORD code; } cases[] = {
        {VK_DOWN, SB_LINEDOWN}, {VK_RIGHT, SB_LINEDOWN}, {VK_UP, SB_LINEUP}, {VK_LEFT, SB_LINEUP},
        {VK_NEXT, SB_PAGEDOWN}, {VK_PRIOR, SB_PAGEUP},   {VK_HOME, SB_TOP},  {VK_END, SB_BOTTOM},
    };
    for (const auto& c : cases) {
        ScrollFixture f;
        // Sent directly to the control, so neither keyboard focus nor pumping is needed.
        SendMessageW(f.control, WM_KEYDOWN, c.key, 0);
        // The lParam is that of a real key release: repeat count 1, with the top two bits saying
        // that the key was down and is going up. The release is what produces SB_ENDSCROLL.
        SendMessageW(f.control, WM_KEYUP, c.key, LPARAM(0xC0000001));
        std::vector<ScrollNote> expected{{WM_VSCROLL, c.code, 0, true}, {WM_VSCROLL, SB_ENDSCROLL, 0, true}};
        EXPECT_EQ(DescribeScrolls(RecordedScrolls()), DescribeScrolls(expected)) << c.key;
    }
    ScrollFixture f;
    SendMessageW(f.control, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(RecordedScrolls().empty());
    // This answer makes a dialog leave the arrow keys to the control instead of moving the focus
    // with them.
    EXPECT_EQ(SendMessageW(f.control, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}
