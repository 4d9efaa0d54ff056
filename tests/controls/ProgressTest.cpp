// The progress bar: positions kept within the range, the step starting over past the maximum, the
// returned previous values, and the filled part drawn in proportion to the position.
#include "controls/NotifyRecorder.h"

#include "controls/CProgressCtrl.h"
#include "controls/ProgressControl.h"
#include "draw/WindowSurfaces.h"
#include "platform/dates/Clock.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace controlstest;

TEST(Progress, PositionsAndSteps)
{
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int pos;
    } cases[] = {
        {"set gives the previous position", {{PBM_SETPOS, 40, 0, 0}, {PBM_SETPOS, 60, 0, 40}}, 60},
        {"kept within the range", {{PBM_SETRANGE32, 10, 50, MAKELONG(0, 100)}, {PBM_SETPOS, 80, 0, 10}}, 50},
        {"a new range pulls the position in", {{PBM_SETPOS, 90, 0, 0}, {PBM_SETRANGE, 0, MAKELONG(0, 20), MAKELONG(0, 100)}}, 20},
        {"delta moves from the position", {{PBM_SETPOS, 30, 0, 0}, {PBM_DELTAPOS, WPARAM(-10), 0, 30}}, 20},
        {"step by the step (10 at first)", {{PBM_STEPIT, 0, 0, 0}, {PBM_STEPIT, 0, 0, 10}}, 20},
        {"past the maximum the step starts over",
         {{PBM_SETSTEP, 30, 0, 10}, {PBM_SETPOS, 90, 0, 0}, {PBM_STEPIT, 0, 0, 90}}, 20},
        {"the state", {{PBM_SETSTATE, PBST_PAUSED, 0, PBST_NORMAL}, {PBM_GETSTATE, 0, 0, PBST_PAUSED}}, 0},
    };
    for (const auto& c : cases) {
        CNotifyRecorder parent;
        HWND bar = parent.Add(PROGRESS_CLASSW, u"", 0, 60, RECT{10, 10, 210, 30});
        for (const Step& s : c.steps)
            EXPECT_EQ(SendMessageW(bar, s.message, s.wParam, s.lParam), s.result) << c.name << " message " << s.message;
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), c.pos) << c.name;
    }
    CNotifyRecorder parent;
    HWND bar = parent.Add(PROGRESS_CLASSW, u"", 0, 60, RECT{10, 10, 210, 30});
    CProgressCtrl wrapper;
    wrapper.Attach(bar);
    wrapper.SetRange32(-5, 5);
    int low = 0, high = 0;
    wrapper.GetRange(low, high);
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, 5);
    wrapper.Detach();
}

TEST(Progress, FillFollowsThePosition)
{
    const struct { DWORD style; int pos; POINT filled, empty; } cases[] = {
        {0, 50, {50, 10}, {150, 10}},
        {0, 100, {195, 10}, {0, 0}},
        {PBS_VERTICAL, 25, {100, 18}, {100, 3}},
    };
    for (const auto& c : cases) {
        CNotifyRecorder parent;
        HWND bar = parent.Add(PROGRESS_CLASSW, u"", c.style, 60, RECT{10, 10, 210, 30});
        SendMessageW(bar, PBM_SETPOS, WPARAM(c.pos), 0);
        RedrawWindow(parent.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        POINT origin{0, 0};
        HWND root = GetPaintRoot(bar, &origin);
        auto pixel = [&](POINT p) { return testsupport::SurfacePixel(GetWindowSurface(root), origin.x + p.x, origin.y + p.y); };
        EXPECT_EQ(pixel(c.filled), GetSysColor(COLOR_HIGHLIGHT)) << c.style << " " << c.pos;
        if (c.empty.x || c.empty.y)
            EXPECT_NE(pixel(c.empty), GetSysColor(COLOR_HIGHLIGHT)) << c.style << " " << c.pos;
    }
}

namespace {

// The marquee's timer messages the bar is sent while the queue is pumped for the time given.
int MarqueeTicks(HWND bar, DWORD milliseconds)
{
    int ticks = 0;
    const DWORD end = GetTickCount() + milliseconds;
    while (int(GetTickCount() - end) < 0) {
        MSG msg;
        while (PeekMessageW(&msg, bar, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            ++ticks;
            DispatchMessageW(&msg);
        }
        Sleep(2);
    }
    return ticks;
}

} // namespace

// A marquee nobody sees (the status bar keeps its synchronization bar hidden between runs) stops its
// timer at its first tick: each tick woke the program's message loop, thirty times a second. Its next
// paint once shown starts it again.
TEST(Progress, AHiddenMarqueeRestsUntilItIsPaintedAgain)
{
    CNotifyRecorder parent;
    HWND bar = parent.Add(PROGRESS_CLASSW, u"", PBS_MARQUEE, 60, RECT{10, 10, 210, 30});
    ShowWindow(bar, SW_HIDE);
    SendMessageW(bar, PBM_SETMARQUEE, TRUE, 10);
    EXPECT_LE(MarqueeTicks(bar, 150), 1);
    ShowWindow(bar, SW_SHOWNA);
    RedrawWindow(parent.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_GE(MarqueeTicks(bar, 150), 3);
    SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    EXPECT_LE(MarqueeTicks(bar, 60), 1);
}
