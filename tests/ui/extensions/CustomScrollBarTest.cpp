/*
 * Drives the custom scroll bar engine with window messages sent straight to a host window, and
 * checks its geometry functions on plain numbers. HostProc writes the scroll codes and painted
 * parts it receives into the ScrollLog that g_log points at, and the tests compare that log with
 * the engine's own state. Button presses on the bar carry screen coordinates, while moves and
 * releases carry client coordinates, hence the two point helpers. Timer ticks are sent by hand, so
 * no test waits for real time.
 */
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarDraw.h"
#include "ui/extensions/CustomScrollBarGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ScrollLog {
    std::vector<std::pair<int, int>> codes; // scroll code, position
    std::vector<std::pair<int, RECT>> items; // painted parts
};
// HostProc is a plain function without access to the fixture, so the current test's log reaches it
// here; it is null outside SetUp and TearDown, and HostProc checks for that.
ScrollLog* g_log = nullptr;

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low word is the scroll code and the high word the position, read as a signed short.
    // Nothing here moves the bar in answer to a code, so the position changes only through the
    // engine or the test.
    if ((message == WM_VSCROLL || message == WM_HSCROLL) && g_log)
        g_log->codes.push_back({LOWORD(wParam), short(HIWORD(wParam))});
    if (message == WM_NOTIFY) {
        auto* record = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
        if (record->hdr.code == NM_COOLSB_CUSTOMDRAW) {
            // Other drawing stages get the same CDRF_SKIPDEFAULT answer but are not logged, so
            // each entry stands for one part about to be painted.
            if (record->dwDrawStage == CDDS_ITEMPREPAINT && g_log)
                g_log->items.push_back({int(record->dwItemSpec), record->rc});
            return CDRF_SKIPDEFAULT;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class CustomScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before each test, so the same class name is registered again and again; the
        // result is deliberately not looked at.
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = u"QrvnDrawnBarHost";
        RegisterClassExW(&wc);
        g_log = &m_log;
    }
    void TearDown() override
    {
        // The windows go while g_log still points at a living log; the pointer is cleared before
        // the fixture and its log are destroyed.
        for (HWND w : m_windows)
            DestroyWindow(w);
        g_log = nullptr;
    }
    HWND Make(DWORD style, int width, int height)
    {
        // The popup sits at (100, 100) on the screen, so screen and client coordinates differ and
        // cannot be swapped unnoticed.
        HWND hwnd = CreateWindowExW(0, u"QrvnDrawnBarHost", u"", WS_POPUP | style, 100, 100, width, height, nullptr,
                                    nullptr, nullptr, nullptr);
        m_windows.push_back(hwnd);
        return hwnd;
    }
    // Gives a 200 by 300 window with the engine installed and its vertical range set from 0 to
    // nMax. The install must come before SetStyle and SetInfo, which work on the installed bar.
    HWND MakeScrolled(int nMax, UINT page, int pos)
    {
        HWND hwnd = Make(WS_VSCROLL, 200, 300);
        EXPECT_EQ(CustomScrollBar_Install(hwnd, FALSE, FALSE, FALSE), 1);
        CustomScrollBar_SetStyle(hwnd, SB_BOTH);
        SCROLLINFO si{sizeof(si), SIF_ALL, 0, nMax, page, pos, 0};
        CustomScrollBar_SetInfo(hwnd, SB_VERT, &si);
        // Drops whatever the setup reported or painted, so a test counts from zero. The log is
        // assigned in place, which keeps g_log valid.
        m_log = ScrollLog{};
        return hwnd;
    }
    static LPARAM ScreenPoint(int x, int y) { return LPARAM(MAKELONG(WORD(x), WORD(y))); }
    // Points above or left of the client area are negative: y = -60 is packed as 0xFFC4 and has to
    // be read back as a signed short.
    static LPARAM ClientPoint(HWND hwnd, int screenX, int screenY)
    {
        POINT p{screenX, screenY};
        ScreenToClient(hwnd, &p);
        return LPARAM(MAKELONG(WORD(short(p.x)), WORD(short(p.y))));
    }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (auto& c : m_log.codes)
            codes.push_back(c.first);
        return codes;
    }
    ScrollLog m_log;
    std::vector<HWND> m_windows;
};

SCROLLINFO Info(int nMin, int nMax, UINT page, int pos)
{
    return SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, nMin, nMax, page, pos, 0};
}

} // namespace

TEST_F(CustomScrollBarTest, InstallsOnceAndUninstallNeedsTheEngine)
{
    HWND hwnd = Make(WS_VSCROLL, 200, 150);
    // Without an installed engine there is nothing to remove, and the call reports E_FAIL instead
    // of S_OK.
    EXPECT_EQ(CustomScrollBar_Uninstall(hwnd), E_FAIL);
    EXPECT_EQ(HRESULT(0x80004005), E_FAIL);
    EXPECT_EQ(CustomScrollBar_Install(hwnd, FALSE, FALSE, FALSE), 1);
    CustomScrollBarState* state = CustomScrollBar_GetState(hwnd);
    // A second install returns 0 and keeps the existing state object, so pointers taken earlier
    // stay good.
    EXPECT_EQ(CustomScrollBar_Install(hwnd, FALSE, FALSE, FALSE), 0);
    EXPECT_EQ(CustomScrollBar_GetState(hwnd), state);
    EXPECT_TRUE(state->vert.shown);
    EXPECT_FALSE(state->horz.shown);
    // The client area gives the bar its thickness.
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(CustomScrollBar_Uninstall(hwnd), S_OK);
    EXPECT_EQ(CustomScrollBar_GetState(hwnd), nullptr);
}

TEST_F(CustomScrollBarTest, PageAndPositionAreClamped)
{
    HWND hwnd = Make(WS_VSCROLL, 200, 150);
    CustomScrollBar_Install(hwnd, FALSE, FALSE, FALSE);
    // Expected values follow the order of the clamps. For 5 to 4 the range is 4 - 5 + 1 = 0, so
    // page and nMax become 0; position 0 is raised to nMin 5 and then lowered to 0 + 1 - 0 = 1.
    // The upper limit wins, even below nMin.
    const struct { SCROLLINFO in; int nMax; UINT page; int pos; } cases[] = {
        {Info(0, 99, 500, 0), 99, 100, 0},       // a page larger than the range is the range
        {Info(0, 99, 10, -5), 99, 10, 0},        // below nMin
        {Info(0, 99, 10, 500), 99, 10, 90},      // above nMax + 1 - nPage
        {Info(10, 99, 0, 100), 0, 0, 1},         // a page of 0 zeroes nMax; the position is lowered last
        {Info(5, 4, 3, 0), 0, 0, 1},             // an empty range gives page 0, which zeroes nMax
    };
    for (const auto& c : cases) {
        SCROLLINFO in = c.in;
        CustomScrollBar_SetInfo(hwnd, SB_VERT, &in);
        SCROLLINFO out{};
        EXPECT_TRUE(CustomScrollBar_GetInfo(hwnd, SB_VERT, &out, SIF_ALL));
        EXPECT_EQ(out.nMax, c.nMax) << c.in.nMax << "/" << c.in.nPage;
        EXPECT_EQ(out.nPage, c.page) << c.in.nMax << "/" << c.in.nPage;
        EXPECT_EQ(out.nPos, c.pos) << c.in.nPos;
    }
    // No scrolling needed hides the bar; SIF_DISABLENOSCROLL keeps it.
    SCROLLINFO fits = Info(0, 9, 10, 0);
    CustomScrollBar_SetInfo(hwnd, SB_VERT, &fits);
    EXPECT_FALSE(CustomScrollBar_GetState(hwnd)->vert.shown);
    fits.fMask |= SIF_DISABLENOSCROLL;
    CustomScrollBar_SetInfo(hwnd, SB_VERT, &fits);
    EXPECT_TRUE(CustomScrollBar_GetState(hwnd)->vert.shown);
    EXPECT_EQ(CustomScrollBar_GetInfo(hwnd, SB_VERT, nullptr, SIF_ALL), FALSE);
}

TEST_F(CustomScrollBarTest, AVerticalBarFitsAClientAreaOfItsThicknessExactly)
{
    // The two directions differ at the limit: a vertical bar is shown when the width equals its
    // thickness and hidden one pixel below, while a horizontal bar is already hidden when the
    // height equals its thickness.
    const int thickness = GetSystemMetrics(SM_CXVSCROLL);
    HWND exact = Make(WS_VSCROLL | WS_HSCROLL, thickness, 100);
    CustomScrollBar_Install(exact, FALSE, FALSE, FALSE);
    EXPECT_TRUE(CustomScrollBar_GetState(exact)->vert.shown);
    HWND narrow = Make(WS_VSCROLL, thickness - 1, 100);
    CustomScrollBar_Install(narrow, FALSE, FALSE, FALSE);
    EXPECT_FALSE(CustomScrollBar_GetState(narrow)->vert.shown);
    HWND flat = Make(WS_HSCROLL, 100, GetSystemMetrics(SM_CYHSCROLL));
    CustomScrollBar_Install(flat, FALSE, FALSE, FALSE);
    EXPECT_FALSE(CustomScrollBar_GetState(flat)->horz.shown);
}

TEST(CustomScrollBarGeometry, ThumbLengthsAndHits)
{
    // A 200-pixel bar with 17-pixel arrows: a channel of 166.
    EXPECT_EQ(ScrollThumbOf(0, 200, 17, Info(0, 99, 50, 0)).length, 83);
    EXPECT_EQ(ScrollThumbOf(0, 200, 17, Info(0, 99999, 1, 0)).length, 6); // never below 6
    EXPECT_EQ(ScrollThumbOf(0, 200, 17, Info(0, 99, 0, 0)).length, 17);   // page 0: an arrow's length
    // At the last position, 99 + 1 - 50 = 50, the thumb has moved by all the free channel, 166 -
    // 83 = 83, past the 17-pixel arrow.
    EXPECT_EQ(ScrollThumbOf(0, 200, 17, Info(0, 99, 50, 50)).start, 17 + 83);
    const SCROLLINFO info = Info(0, 99, 50, 0);
    // The last two arguments are the place along the bar and across it. The parts lie at 0 to 17
    // (arrow), 17 to 100 (thumb), 100 to 183 (channel) and 183 to 200 (arrow). Ends are exclusive,
    // so 17 across is already off the bar.
    EXPECT_EQ(ScrollPartAt(0, 200, 0, 17, 17, info, 5, 5), kScrollPartArrowBefore);
    EXPECT_EQ(ScrollPartAt(0, 200, 0, 17, 17, info, 195, 5), kScrollPartArrowAfter);
    EXPECT_EQ(ScrollPartAt(0, 200, 0, 17, 17, info, 50, 5), kScrollPartThumb);
    EXPECT_EQ(ScrollPartAt(0, 200, 0, 17, 17, info, 150, 5), kScrollPartPageAfter);
    EXPECT_EQ(ScrollPartAt(0, 200, 0, 17, 17, info, 150, 17), kScrollNoPart);
    // A bar shorter than two arrows: half each.
    EXPECT_EQ(ScrollPartAt(0, 25, 0, 17, 17, info, 11, 5), kScrollPartArrowBefore);
    // Each arrow gets 25 / 2 = 12 pixels, which leaves pixel 12 as channel; 11 and 13 are its
    // neighbours.
    EXPECT_EQ(ScrollPartAt(0, 25, 0, 17, 17, info, 13, 5), kScrollPartArrowAfter);
}

TEST(CustomScrollBarGeometry, DraggedPositionsStayInRangeEvenWhenTheRangeEmpties)
{
    // The offset is the thumb's distance from the channel's start. It is held between 0 and
    // channel - thumb and scaled to the free positions: 83 of 83 pixels gives 50 of 50.
    const struct { int offset, channel, thumb; SCROLLINFO info; int pos; } cases[] = {
        {0, 166, 83, Info(0, 99, 50, 0), 0},
        {83, 166, 83, Info(0, 99, 50, 0), 50},
        {500, 166, 83, Info(0, 99, 50, 0), 50},   // beyond the end
        {-20, 166, 83, Info(10, 99, 50, 0), 10},  // before the start
        {40, 166, 166, Info(0, 99, 50, 0), 0},    // the thumb fills the channel: no division by zero
        {40, 166, 83, Info(0, 0, 0, 0), 0},       // the range emptied during the drag
        {40, 0, 0, Info(3, 99, 50, 0), 3},        // no channel at all
    };
    for (const auto& c : cases) {
        const int pos = ScrollPosOfThumb(c.offset, c.channel, c.thumb, c.info);
        EXPECT_EQ(pos, c.pos) << c.offset << " " << c.thumb;
        EXPECT_GE(pos, c.info.nMin);
        // The cast keeps the subtraction signed, as nPage is unsigned. The maximum with nMin
        // covers ranges where nMax + 1 - nPage falls below nMin.
        EXPECT_LE(pos, std::max(c.info.nMin, c.info.nMax + 1 - int(c.info.nPage)));
    }
}

TEST_F(CustomScrollBarTest, AShortOddBarPaintsHalfArrowsAndOneChannelPixel)
{
    HWND hwnd = Make(WS_VSCROLL, 100, 25);
    CustomScrollBar_Install(hwnd, FALSE, FALSE, FALSE);
    SCROLLINFO si = Info(0, 99, 10, 0);
    CustomScrollBar_SetInfo(hwnd, SB_VERT, &si);
    // Installing and setting the range may paint too; only the parts of the WM_NCPAINT below are
    // to be counted.
    m_log.items.clear();
    SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    // The 25 pixels split into 12 + 1 + 12. A single channel pixel has no room for a thumb, so no
    // thumb part is reported.
    ASSERT_EQ(m_log.items.size(), 3u);
    EXPECT_EQ(m_log.items[0].first, kScrollPartArrowBefore);
    EXPECT_EQ(m_log.items[0].second.bottom - m_log.items[0].second.top, 12);
    EXPECT_EQ(m_log.items[1].first, kScrollPartPageAfter);
    EXPECT_EQ(m_log.items[1].second.bottom - m_log.items[1].second.top, 1);
    EXPECT_EQ(m_log.items[2].first, kScrollPartArrowAfter);
}

TEST_F(CustomScrollBarTest, AHeldArrowRepeatsAfterTheDelayOnlyWhileOverIt)
{
    HWND hwnd = MakeScrolled(99, 10, 0);
    const RECT bar = CustomScrollBar_BarRect(hwnd, SB_VERT);
    const int x = (bar.left + bar.right) / 2, arrowY = bar.bottom - 5;
    SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenPoint(x, arrowY));
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN}));
    // A reference, so the checks below see the tracking state change after each message.
    const CustomScrollBarTracking& track = CustomScrollBar_GetTracking();
    EXPECT_EQ(track.repeatTimer, kScrollRepeatDelayTimer);
    EXPECT_EQ(track.repeatElapse, 300u);
    // The first timer only marks the end of the 300 ms delay: it is replaced by the 55 ms repeat
    // timer, whose ticks do the scrolling.
    SendMessageW(hwnd, WM_TIMER, kScrollRepeatDelayTimer, 0);
    EXPECT_EQ(track.repeatTimer, kScrollRepeatTimer);
    EXPECT_EQ(track.repeatElapse, 55u);
    EXPECT_EQ(Codes().size(), 1u); // the delay itself scrolls nothing
    SendMessageW(hwnd, WM_TIMER, kScrollRepeatTimer, 0);
    SendMessageW(hwnd, WM_TIMER, kScrollRepeatTimer, 0);
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}));
    // Off the arrow: the ticks pause; back on it: they resume.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, ClientPoint(hwnd, x, bar.top + 60));
    // The timer is still the repeat timer here; the tick is ignored because the pointer is off the
    // pressed arrow.
    SendMessageW(hwnd, WM_TIMER, kScrollRepeatTimer, 0);
    EXPECT_EQ(Codes().size(), 3u);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, ClientPoint(hwnd, x, arrowY));
    SendMessageW(hwnd, WM_TIMER, kScrollRepeatTimer, 0);
    EXPECT_EQ(Codes().size(), 4u);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, ClientPoint(hwnd, x, arrowY));
    EXPECT_EQ(Codes().back(), SB_ENDSCROLL);
    EXPECT_EQ(track.clickedPart, -1);
}

TEST_F(CustomScrollBarTest, TheDragFollowsThePointerSnapsBackFarAwayAndEndsWithEndScroll)
{
    HWND hwnd = MakeScrolled(99, 10, 0);
    const RECT bar = CustomScrollBar_BarRect(hwnd, SB_VERT);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    const int x = (bar.left + bar.right) / 2, y = bar.top + arrow + 3; // on the thumb at the top
    SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenPoint(x, y));
    EXPECT_EQ(CustomScrollBar_GetState(hwnd)->dragging, 1);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, ClientPoint(hwnd, x, y + 100));
    // The press on the thumb reported nothing, so the move's SB_THUMBTRACK is the first code.
    ASSERT_EQ(m_log.codes.size(), 1u);
    EXPECT_EQ(m_log.codes[0].first, SB_THUMBTRACK);
    const int dragged = m_log.codes[0].second;
    // The exact value depends on the system's arrow size. With 17-pixel arrows the channel is 266
    // and the thumb 26, so 100 pixels give about 100 * 90 / 240, or 37.
    EXPECT_GT(dragged, 0);
    // Back up by one pixel: never a position further down.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, ClientPoint(hwnd, x, y + 99));
    // One pixel is less than one position here, so the move may report nothing new; only an
    // increase would be an error.
    for (auto& c : m_log.codes)
        EXPECT_LE(c.second, dragged);
    const size_t reported = m_log.codes.size();
    // Far to the side: the thumb is drawn back where the drag began, but the position does not move
    // while the pointer does not move along the bar.
    m_log.items.clear();
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, ClientPoint(hwnd, x - 60, y + 99));
    EXPECT_EQ(m_log.codes.size(), reported);
    RECT window;
    GetWindowRect(hwnd, &window);
    ASSERT_FALSE(m_log.items.empty());
    EXPECT_EQ(m_log.items.back().first, kScrollPartThumb);
    // Painted rectangles are relative to the window and the bar's is in screen coordinates, hence
    // the subtraction. The thumb's top is right below the arrow, where position 0 puts it.
    EXPECT_EQ(m_log.items.back().second.top, bar.top - window.top + arrow);
    // Back within 24 pixels across: it follows again.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, ClientPoint(hwnd, x - 20, y + 100));
    EXPECT_EQ(m_log.codes.back().second, dragged);
    // Far beyond the top end, moving up: back to the start, reported.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, ClientPoint(hwnd, x, bar.top - 60));
    EXPECT_EQ(m_log.codes.back().first, SB_THUMBTRACK);
    EXPECT_EQ(m_log.codes.back().second, 0);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, ClientPoint(hwnd, x, bar.top - 60));
    const size_t n = m_log.codes.size();
    // The release reports the final position once more before SB_ENDSCROLL, so a host that ignores
    // the tracking codes still learns where the thumb was dropped.
    EXPECT_EQ(m_log.codes[n - 2].first, SB_THUMBPOSITION);
    EXPECT_EQ(m_log.codes[n - 2].second, 0);
    EXPECT_EQ(m_log.codes[n - 1].first, SB_ENDSCROLL);
    EXPECT_EQ(CustomScrollBar_GetState(hwnd)->dragging, 0);
}

TEST_F(CustomScrollBarTest, AChannelPressOnADisabledBarStillEndsWithEndScroll)
{
    HWND hwnd = MakeScrolled(99, 10, 0);
    CustomScrollBar_Enable(hwnd, SB_VERT, ESB_DISABLE_BOTH);
    const RECT bar = CustomScrollBar_BarRect(hwnd, SB_VERT);
    // 120 pixels down lies in the channel, below a thumb that is at the top and covers a tenth of
    // it.
    const int x = (bar.left + bar.right) / 2, y = bar.top + 120;
    SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenPoint(x, y));
    EXPECT_TRUE(m_log.codes.empty());
    SendMessageW(hwnd, WM_LBUTTONUP, 0, ClientPoint(hwnd, x, y));
    // The press is swallowed, but the release still closes the gesture, so a host waiting for
    // SB_ENDSCROLL is not left hanging.
    EXPECT_EQ(Codes(), (std::vector<int>{SB_ENDSCROLL}));
}
