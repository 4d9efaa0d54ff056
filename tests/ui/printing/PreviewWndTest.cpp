// The print preview's paging, display-less over a memo job of twelve notes on an A4 printer context:
// the status texts, one or two pages, the page step of the scroll bar, the zoom cycle, Close refused
// while a modal dialog is up, and the Memo style refused without selected items. On a window of its
// own, the scroll bars as a person uses them (presses and the wheel through the display's input): the
// page bar zoomed out, the page's bars zoomed.
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "items/CNoteObj.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"
#include "support/ScriptedDisplay.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/printing/PrintingLooks.h"
#include "support/TestSupport.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/printing/CPreviewWnd.h"
#include "ui/printing/PrintWindows.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class PreviewWndTest : public ::testing::Test {
protected:
    ~PreviewWndTest() override
    {
        if (m_preview.m_hWnd)
            m_preview.DestroyWindow();
    }

    // A memo job of the count of notes, shown in the preview; on a window of the size when given.
    void Open(int notes, SIZE window = SIZE{0, 0}, SIZE paper = SIZE{4961, 7016})
    {
        if (window.cx > 0) {
            ASSERT_TRUE(m_preview.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_POPUP | WS_VISIBLE,
                                           RECT{100, 100, 100 + window.cx, 100 + window.cy}, nullptr, 0));
        }
        RegisterPrintWindows();
        auto job = std::make_unique<CPrintInfoVL>();
        for (int i = 0; i < notes; ++i) {
            auto note = std::make_unique<CNoteObj>();
            CString title;
            title.Format(u"Note %d", i + 1);
            note->SetName(title);
            note->SetNotesText(u"A line of the note.", 1 << 20);
            job->m_selectedItems.Add(tagVItemInfoPrint{5, note.get()});
            m_notes.push_back(std::move(note));
        }
        GetPrintRequest().Style = 8;
        GetPrintRequest().Flags = 0;
        PrinterPage page;
        page.physicalWidth = paper.cx;
        page.physicalHeight = paper.cy;
        page.offsetX = page.offsetY = 100;
        page.printableWidth = paper.cx - 200;
        page.printableHeight = paper.cy - 200;
        ASSERT_TRUE(job->PreparePrintData(nullptr));
        ASSERT_TRUE(m_preview.SetPrintView(std::move(job), CreatePrinterDCForPage(PrinterDcSetup(), page)));
    }

    bool HasBar(int bar) const
    {
        return (GetWindowLongPtrW(m_preview.m_hWnd, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    }
    SCROLLINFO Bar(int bar) const
    {
        SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
        EXPECT_TRUE(GetScrollInfo(m_preview.m_hWnd, bar, &info));
        return info;
    }
    // A point of the bar, in screen coordinates, by its layout.
    POINT OnBar(int bar, RECT ScrollBarLayout::*part) const
    {
        ScrollBarView view;
        EXPECT_TRUE(GetScrollBarView(m_preview.m_hWnd, bar, &view));
        const RECT& r = view.layout.*part;
        RECT window;
        GetWindowRect(m_preview.m_hWnd, &window);
        return POINT{window.left + (r.left + r.right) / 2, window.top + (r.top + r.bottom) / 2};
    }
    // The channel between the thumb and the lower (right) arrow: a page down (right).
    POINT ChannelAfterThumb(int bar) const
    {
        ScrollBarView view;
        EXPECT_TRUE(GetScrollBarView(m_preview.m_hWnd, bar, &view));
        const RECT& thumb = view.layout.thumb;
        const RECT& arrow = view.layout.arrowAfter;
        RECT window;
        GetWindowRect(m_preview.m_hWnd, &window);
        if (bar == SB_VERT)
            return POINT{window.left + (arrow.left + arrow.right) / 2, window.top + (thumb.bottom + arrow.top) / 2};
        return POINT{window.left + (thumb.right + arrow.left) / 2, window.top + (arrow.top + arrow.bottom) / 2};
    }
    // The pointer events, handed over as the program's loops look for them.
    void Deliver(const std::vector<PointerEvent>& events)
    {
        testsupport::CScriptedDisplay display;
        for (const PointerEvent& e : events)
            display.Add([e] { RouteInputEvent(e); });
        for (size_t i = 0; i < events.size() + 4; ++i) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    void Click(POINT p) { Deliver({PointerEvent{PointerEvent::Press, 0, p}, PointerEvent{PointerEvent::Release, 0, p}}); }
    // One notch of the wheel towards the user over the window.
    void WheelDown()
    {
        RECT window;
        GetWindowRect(m_preview.m_hWnd, &window);
        Deliver({PointerEvent{PointerEvent::Wheel, 0, POINT{window.left + 50, window.top + 50}, 0, 0, -120}});
    }

    testsupport::TempHome m_home;
    std::vector<std::unique_ptr<CNoteObj>> m_notes;
    CPreviewWnd m_preview;
};

} // namespace

TEST_F(PreviewWndTest, PagesOneOrTwoAtATimeWithTheirStatusAndStep)
{
    Open(12);
    ASSERT_EQ(m_preview.GetLastPage(), 12);
    EXPECT_EQ(m_preview.GetStatusText(), CString(u"Page 1 of 12"));
    EXPECT_EQ(m_preview.GetPageStep(), 2) << "(last - first + 9) / 10";
    m_preview.NextPage();
    EXPECT_EQ(m_preview.GetStatusText(), CString(u"Page 2 of 12"));
    ASSERT_TRUE(m_preview.CanTogglePages());
    m_preview.TogglePages();
    EXPECT_EQ(m_preview.GetStatusText(), CString(u"Page 2-3 of 12"));
    EXPECT_EQ(m_preview.GetLastFirstPage(), 11) << "two pages: the paging ends one before the last";
    m_preview.SetCurrentPage(m_preview.GetLastFirstPage());
    EXPECT_EQ(m_preview.GetStatusText(), CString(u"Page 11-12 of 12"));
    m_preview.SetZoom(1);
    EXPECT_EQ(m_preview.GetLastFirstPage(), 12) << "zoomed: one page at a time";
    m_preview.SetZoom(0);
    EXPECT_EQ(m_preview.GetPagesShown(), 2) << "zooming out shows two pages again";
    // Before the first page stays on it.
    m_preview.SetCurrentPage(-3);
    EXPECT_EQ(m_preview.GetCurrentPage(), 1);
}

TEST_F(PreviewWndTest, ASinglePageCannotShowTwoAndTheZoomCyclesThroughThreeStates)
{
    Open(1);
    EXPECT_EQ(m_preview.GetLastPage(), 1);
    EXPECT_FALSE(m_preview.CanTogglePages()) << "58113 is off for one page";
    EXPECT_EQ(m_preview.GetZoomState(), 0);
    for (int expected : {1, 2, 0}) {
        m_preview.SetZoom((m_preview.GetZoomState() + 1) % 3);
        EXPECT_EQ(m_preview.GetZoomState(), expected);
        EXPECT_EQ(m_preview.GetPagesShown(), 1);
    }
}

TEST_F(PreviewWndTest, CloseIsRefusedWhileAModalDialogIsUp)
{
    Open(3);
    bool modal = true;
    int closed = 0;
    m_preview.m_isModal = [&] { return modal; };
    m_preview.m_onClose = [&] { ++closed; };
    m_preview.SetCurrentPage(2);
    m_preview.Close();
    EXPECT_EQ(closed, 0);
    modal = false;
    m_preview.Close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(m_preview.GetJob()->m_nCurPage, 2u) << "the job keeps the page shown";
}

TEST_F(PreviewWndTest, TheMemoStyleWithoutSelectedItemsIsRefusedAndTheStyleKept)
{
    Open(2);
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    m_preview.GetJob()->m_nStyle = 7; // a list printed in the table style, nothing selected
    m_preview.GetJob()->m_pSourceTable = nullptr;
    EXPECT_TRUE(m_preview.SwitchStyle(8));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              CString(u"There are no selected items in the current view to print using the Memo style."));
    EXPECT_EQ(m_preview.GetJob()->m_nStyle, 7);
}

TEST_F(PreviewWndTest, ZoomedInOnATallPageTheVerticalBarScrollsByLinesPagesAndTheWheel)
{
    Open(3, SIZE{400, 300});
    m_preview.SetZoom(2);
    ASSERT_TRUE(HasBar(SB_VERT)) << "the page is taller than the window";
    const SIZE total = m_preview.GetTotalSize();
    const SIZE line = m_preview.GetScrollLineSize(), page = m_preview.GetScrollPageSize();
    RECT client;
    GetClientRect(m_preview.m_hWnd, &client);
    EXPECT_EQ(Bar(SB_VERT).nMin, 0);
    EXPECT_EQ(Bar(SB_VERT).nMax, total.cy - 1);
    EXPECT_EQ(int(Bar(SB_VERT).nPage), client.bottom);
    EXPECT_EQ(page.cy, client.bottom);
    EXPECT_EQ(line.cy, page.cy / 10);
    ASSERT_GT(line.cy, 0);

    Click(OnBar(SB_VERT, &ScrollBarLayout::arrowAfter));
    EXPECT_EQ(m_preview.GetScrollPosition().y, line.cy) << "the lower arrow: one line";
    EXPECT_EQ(Bar(SB_VERT).nPos, line.cy);
    Click(ChannelAfterThumb(SB_VERT));
    EXPECT_EQ(m_preview.GetScrollPosition().y, line.cy + page.cy) << "the channel below the thumb: one page";
    const int before = m_preview.GetScrollPosition().y;
    WheelDown();
    EXPECT_EQ(m_preview.GetScrollPosition().y, std::min(before + std::min(3 * line.cy, page.cy), int(total.cy - client.bottom)))
        << "a notch: three lines, at most a page";
    EXPECT_EQ(m_preview.GetScrollPosition().x, 0) << "with a vertical bar the wheel scrolls only down";
}

TEST_F(PreviewWndTest, AZoomWiderThanTheWindowHasAHorizontalBarThatTheWheelScrollsWithoutAVerticalOne)
{
    // A banner of paper: zoomed in it is wider than the window and lower than it.
    Open(1, SIZE{400, 300}, SIZE{7016, 900});
    m_preview.SetZoom(2);
    ASSERT_TRUE(HasBar(SB_HORZ));
    EXPECT_FALSE(HasBar(SB_VERT));
    EXPECT_EQ(Bar(SB_HORZ).nMax, m_preview.GetTotalSize().cx - 1);
    const SIZE line = m_preview.GetScrollLineSize(), page = m_preview.GetScrollPageSize();
    WheelDown();
    EXPECT_EQ(m_preview.GetScrollPosition().x, std::min(3 * line.cx, page.cx)) << "no vertical bar: the wheel scrolls sideways";
    EXPECT_EQ(m_preview.GetScrollPosition().y, 0);
    Click(ChannelAfterThumb(SB_HORZ));
    EXPECT_EQ(m_preview.GetScrollPosition().x, std::min(3 * line.cx, page.cx) + page.cx);
}

TEST_F(PreviewWndTest, ZoomedOutTheVerticalBarPagesThroughTheJob)
{
    Open(5, SIZE{400, 300});
    ASSERT_EQ(m_preview.GetLastPage(), 5);
    ASSERT_TRUE(HasBar(SB_VERT));
    EXPECT_FALSE(HasBar(SB_HORZ));
    EXPECT_EQ(Bar(SB_VERT).nMin, 1);
    EXPECT_EQ(Bar(SB_VERT).nMax, 5);
    EXPECT_EQ(Bar(SB_VERT).nPage, 1u);
    Click(ChannelAfterThumb(SB_VERT));
    EXPECT_EQ(m_preview.GetCurrentPage(), 1 + (5 - 1 + 9) / 10) << "a page down: a tenth of the job, at least one page";
    EXPECT_EQ(Bar(SB_VERT).nPos, m_preview.GetCurrentPage());
    Click(OnBar(SB_VERT, &ScrollBarLayout::arrowAfter));
    EXPECT_EQ(m_preview.GetCurrentPage(), 3);
    SendMessageW(m_preview.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
    EXPECT_EQ(m_preview.GetCurrentPage(), 3) << "dragging the thumb waits for its release";
    // The thumb dragged to the bottom of its channel and let go there: the last page.
    m_preview.SetCurrentPage(1);
    const POINT thumb = OnBar(SB_VERT, &ScrollBarLayout::thumb);
    const POINT bottom{thumb.x, OnBar(SB_VERT, &ScrollBarLayout::arrowAfter).y - 1};
    Deliver({PointerEvent{PointerEvent::Press, 0, thumb}, PointerEvent{PointerEvent::Move, 0, bottom},
             PointerEvent{PointerEvent::Release, 0, bottom}});
    EXPECT_EQ(m_preview.GetCurrentPage(), 5);
    // Zoomed in and out again, the page bar comes back with the full range.
    m_preview.SetZoom(1);
    m_preview.SetZoom(0);
    ASSERT_TRUE(HasBar(SB_VERT));
    EXPECT_FALSE(HasBar(SB_HORZ));
    EXPECT_EQ(Bar(SB_VERT).nMax, 5);
}

TEST_F(PreviewWndTest, AOnePageJobZoomedOutHasNoPageBar)
{
    Open(1, SIZE{400, 300});
    EXPECT_FALSE(HasBar(SB_VERT));
    EXPECT_FALSE(HasBar(SB_HORZ));
    m_preview.SetZoom(2);
    EXPECT_TRUE(HasBar(SB_VERT)) << "zoomed in, the page scrolls";
    WheelDown();
    EXPECT_GT(m_preview.GetScrollPosition().y, 0);
    m_preview.SetZoom(0);
    EXPECT_FALSE(HasBar(SB_VERT)) << "zoomed out again, one page has nothing to page through";
    EXPECT_FALSE(HasBar(SB_HORZ));
    EXPECT_EQ(m_preview.GetScrollPosition().y, 0);
}

// A click on the page zooms in on it, a second one further, a third back out.
TEST_F(PreviewWndTest, ClicksOnThePageStepThroughTheZoom)
{
    Open(3, SIZE{400, 300});
    UpdateWindow(m_preview.m_hWnd);
    RECT window;
    GetWindowRect(m_preview.m_hWnd, &window);
    const POINT middle{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
    for (const int expected : {1, 2, 0}) {
        Click(middle);
        UpdateWindow(m_preview.m_hWnd);
        EXPECT_EQ(m_preview.GetZoomState(), expected);
    }
}

// Page Down and Page Up, zoomed in, scroll the page a window at a time and turn to the next (at its top)
// or the previous page (at its end) only at the page's end; zoomed out they page through the job.
TEST_F(PreviewWndTest, ZoomedInPageDownScrollsThePageBeforeTurningIt)
{
    Open(3, SIZE{400, 300});
    ::SetFocus(m_preview.m_hWnd);
    auto press = [&](UINT key) {
        RouteKeyEvent(KeyEvent{KeyEvent::Down, WORD(key)});
        RouteKeyEvent(KeyEvent{KeyEvent::Up, WORD(key)});
        Deliver({});
    };
    m_preview.SetZoom(2);
    ASSERT_TRUE(HasBar(SB_VERT));
    const int page = m_preview.GetScrollPageSize().cy;
    RECT client;
    GetClientRect(m_preview.m_hWnd, &client);
    const int limit = m_preview.GetTotalSize().cy - client.bottom;
    ASSERT_GT(limit, page) << "a page of several windows";
    press(VK_NEXT);
    EXPECT_EQ(m_preview.GetCurrentPage(), 1);
    EXPECT_EQ(m_preview.GetScrollPosition().y, page);
    EXPECT_EQ(Bar(SB_VERT).nPos, page);
    while (m_preview.GetScrollPosition().y < limit && m_preview.GetCurrentPage() == 1)
        press(VK_NEXT);
    EXPECT_EQ(m_preview.GetCurrentPage(), 1) << "the page's end is reached on the page";
    press(VK_NEXT);
    EXPECT_EQ(m_preview.GetCurrentPage(), 2) << "at its end the next page";
    EXPECT_EQ(m_preview.GetScrollPosition().y, 0) << "from its top";
    EXPECT_EQ(m_preview.GetZoomState(), 2);
    press(VK_PRIOR);
    EXPECT_EQ(m_preview.GetCurrentPage(), 1) << "at the top the previous page";
    EXPECT_EQ(m_preview.GetScrollPosition().y, limit) << "from its end";
    press(VK_PRIOR);
    EXPECT_EQ(m_preview.GetCurrentPage(), 1);
    EXPECT_EQ(m_preview.GetScrollPosition().y, limit - page);
    // Zoomed out the keys page through the job.
    m_preview.SetZoom(0);
    m_preview.SetCurrentPage(1);
    press(VK_NEXT);
    EXPECT_EQ(m_preview.GetCurrentPage(), 1 + m_preview.GetPageStep());
}

// A window too small even for its bars keeps them, cut by the window's edges, and the page where it
// was scrolled to: greyed when the window still shows some of the page (here a banner with only its
// horizontal bar); grown again, the bars scroll the page as before. In the plain look and the drawn
// bars of each theme; pictures of the greyed bars in build/look/printing.
TEST_F(PreviewWndTest, AWindowTooSmallForTheBarsKeepsThemGreyedOrCut)
{
    auto check = [&](const std::string& look) {
        const int side = GetSystemMetrics(SM_CXVSCROLL);
        auto resize = [&](SIZE size) {
            ::SetWindowPos(m_preview.m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        // The drawn bars keep their own state; the frame's bars the platform's.
        auto enabled = [&](int bar) {
            if (const CustomScrollBarState* drawn = CustomScrollBar_GetState(m_preview.m_hWnd))
                return ((bar == SB_VERT ? drawn->vert : drawn->horz).flags & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
            ScrollBarView view;
            return GetScrollBarView(m_preview.m_hWnd, bar, &view) && ScrollBarEnabled(view.state);
        };
        Open(3, SIZE{400, 300});
        m_preview.SetZoom(2);
        ASSERT_TRUE(HasBar(SB_VERT) && HasBar(SB_HORZ)) << look;
        WheelDown();
        const POINT scrolled = m_preview.GetScrollPosition();
        ASSERT_GT(scrolled.y, 0) << look;
        for (const SIZE small : {SIZE{side / 2, 300}, SIZE{400, side / 2}, SIZE{side, side}}) {
            resize(small);
            for (const int bar : {SB_HORZ, SB_VERT})
                EXPECT_TRUE(HasBar(bar)) << bar << " stays, " << small.cx << " x " << small.cy << " " << look;
            EXPECT_EQ(m_preview.GetScrollPosition().y, scrolled.y) << small.cx << " x " << small.cy << " " << look;
        }
        resize(SIZE{400, 300});
        EXPECT_TRUE(enabled(SB_VERT)) << look;
        EXPECT_EQ(m_preview.GetScrollPosition().y, scrolled.y) << look;
        WheelDown();
        EXPECT_GT(m_preview.GetScrollPosition().y, scrolled.y) << look;
        m_preview.DestroyWindow();
        m_notes.clear();

        Open(1, SIZE{400, 300}, SIZE{7016, 900});
        m_preview.SetZoom(2);
        ASSERT_TRUE(HasBar(SB_HORZ) && !HasBar(SB_VERT)) << look;
        resize(SIZE{side / 2, 300});
        EXPECT_TRUE(HasBar(SB_HORZ)) << look;
        EXPECT_TRUE(HasBar(SB_VERT)) << "shown too, greyed " << look;
        EXPECT_FALSE(enabled(SB_VERT)) << look;
        UpdateWindow(m_preview.m_hWnd);
        EXPECT_TRUE(testsupport::RenderWindowToPng(m_preview.m_hWnd, testsupport::LookPath("printing/preview-too-small-" + look + ".png")));
        resize(SIZE{400, 300});
        EXPECT_TRUE(enabled(SB_HORZ)) << look;
        EXPECT_FALSE(HasBar(SB_VERT)) << "the banner needs no vertical bar again " << look;
        m_preview.DestroyWindow();
        m_notes.clear();
    };
    check("plain");
    ForEachLook(check);
}

// Pictures in build/look/printing: the preview zoomed once and scrolled a notch down (both bars), and
// zoomed out on a job of five pages (the page bar), in each look.
TEST_F(PreviewWndTest, PicturesOfTheScrollBarsInEachLook)
{
    ForEachLook([&](const std::string& look) {
        for (const bool zoomed : {true, false}) {
            Open(zoomed ? 3 : 5, SIZE{MulDiv(520, GetScreenDpiX(), 96), MulDiv(400, GetScreenDpiX(), 96)});
            if (zoomed) {
                m_preview.SetZoom(1);
                EXPECT_TRUE(HasBar(SB_VERT) && HasBar(SB_HORZ)) << look;
                WheelDown();
            } else {
                EXPECT_TRUE(HasBar(SB_VERT) && !HasBar(SB_HORZ)) << look;
                m_preview.SetCurrentPage(2);
            }
            UpdateWindow(m_preview.m_hWnd);
            const std::string path = testsupport::LookPath("printing/preview-" + std::string(zoomed ? "zoomed-" : "pages-") + look + ".png");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_preview.m_hWnd, path));
            m_preview.DestroyWindow();
            m_notes.clear();
        }
    });
}
