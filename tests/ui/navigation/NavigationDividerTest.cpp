// The navigation pane's divider in the real main window (control id 770): a drag to the right stops
// where the view would become narrower than 299 pixels, a drag to the left at the pane's minimum width;
// while the pane is widened over the view the divider moves with its edge. A drag shows a solid bar
// where the divider would land and moves the panes only on release; Escape leaves them.
#include "ui/navigation/SectionsBarFixture.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "featurepack/CPaneDivider.h"
#include "featurepack/CDockingManager.h"
#include "featurepack/CFrameWndEx.h"
#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/CVLPaneContainerManager.h"
#include "ui/navigation/CPaneDividerForDetails.h"
#include "core/paths/Profile.h"
#include "featurepack/CDockablePane.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationBarDividerVert.h"
#include "ui/navigation/CPaneTrackingWnd.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/MainCommands.h"

#include <cairo.h>
#include <string>

using namespace navigationtest;

namespace {

class CDividerParts : public CNavigationParts {
public:
    std::unique_ptr<INavigationBar> CreateNavigationBar(IMainFrame&) override
    {
        return std::make_unique<CNavigationBar>(nullptr, nullptr, nullptr);
    }
};

class NavigationDividerTest : public SectionsBarTest {
protected:
    void SetUp() override
    {
        SectionsBarTest::SetUp();
        SetMainWindowParts(&m_dividerParts);
        CPaneDivider::SetFactory(&CNavigationBarDividerVert::CreatePaneDivider);
    }
    void TearDown() override
    {
        SectionsBarTest::TearDown();
        CPaneDivider::SetFactory(nullptr);
    }
    CNavigationBar& Navigation() { return *dynamic_cast<CNavigationBar*>(m_window->GetNavigationBar()); }
    int Width(CWnd* wnd)
    {
        CRect rect;
        wnd->GetWindowRect(&rect);
        return rect.Width();
    }
    // The contacts section, where the preview pane shows at the right.
    IDetailsBar* OpenContactsWithThePreviewAtTheRight()
    {
        WriteProfileInt(u"Common", u"SSect", 3);
        Open();
        Command(cmd::kCalendarSection);
        return m_window->GetDetailsBar();
    }
    static POINT Middle(CWnd* wnd)
    {
        CRect rect;
        wnd->GetWindowRect(&rect);
        return rect.CenterPoint();
    }
    static POINT By(POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; }
    void Drag(POINT from, POINT to)
    {
        Pointer(PointerEvent::Move, from);
        Pointer(PointerEvent::Press, from);
        Pointer(PointerEvent::Move, to);
        Pointer(PointerEvent::Release, to);
    }

    CDividerParts m_dividerParts;
};

} // namespace

TEST_F(NavigationDividerTest, TheViewKeeps299PixelsAndThePaneItsMinimum)
{
    Open();
    CNavigationBar& bar = Navigation();
    CPaneDivider* divider = bar.GetDefaultPaneDivider();
    ASSERT_NE(dynamic_cast<CNavigationBarDividerVert*>(divider), nullptr);
    EXPECT_EQ(divider->GetDlgCtrlID(), 770);
    CWnd* canvas = m_window->GetCanvas()->GetWnd();
    ASSERT_GT(Width(canvas), 299);

    CRect line;
    divider->GetWindowRect(&line);
    Drag(line.CenterPoint(), POINT{line.CenterPoint().x + 2000, line.CenterPoint().y});
    EXPECT_EQ(Width(canvas), 299);

    divider->GetWindowRect(&line);
    Drag(line.CenterPoint(), POINT{line.CenterPoint().x - 2000, line.CenterPoint().y});
    EXPECT_EQ(Width(&bar), CNavigationBar::kMinWidth);

    // Widened over the view: the divider follows the pane's edge, then comes back with it.
    CRect before;
    divider->GetWindowRect(&before);
    bar.ExtendPane(TRUE);
    EXPECT_TRUE(static_cast<CNavigationBarDividerVert*>(divider)->IsExtended());
    bar.ExtendPane(FALSE);
    CRect after;
    divider->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(static_cast<CNavigationBarDividerVert*>(divider)->IsExtended());
}

// The preview pane's divider (771) keeps the view 299 pixels wide beside it, or 341 high above it,
// and the preview its minimum; its release is the view size the preview remembers ("PCS"). The
// support pane's divider (772) takes its room from a preview at the right, so the view keeps its
// width, and keeps the support pane 120 pixels wide.
TEST_F(NavigationDividerTest, ThePreviewAndSupportDividersKeepTheViewAndTheirPanes)
{
    IDetailsBar* details = OpenContactsWithThePreviewAtTheRight();
    CDockablePane* preview = details->GetPane();
    ASSERT_TRUE(preview->IsWindowVisible());
    CPaneDivider* divider = preview->GetDefaultPaneDivider();
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->GetDlgCtrlID(), 771);
    CWnd* canvas = m_window->GetCanvas()->GetWnd();

    Drag(Middle(divider), By(Middle(divider), -2000, 0));
    EXPECT_EQ(Width(canvas), 299);
    EXPECT_EQ(details->GetCanvasWidth(), 299) << "the release is the width the preview remembers";
    CSize minimum;
    preview->GetMinSize(minimum);
    Drag(Middle(divider), By(Middle(divider), 2000, 0));
    EXPECT_EQ(Width(preview), minimum.cx);
    EXPECT_EQ(details->GetCanvasWidth(), Width(canvas));

    CWnd* support = CWnd::FromHandle(::GetDlgItem(m_window->GetSafeHwnd(), 772));
    ASSERT_NE(support, nullptr);
    Drag(Middle(divider), By(Middle(divider), -150, 0)); // room in the preview again
    const int viewWidth = Width(canvas), previewWidth = Width(preview);
    Drag(Middle(support), By(Middle(support), -60, 0));
    EXPECT_EQ(Width(canvas), viewWidth) << "the preview gives the room";
    EXPECT_EQ(Width(preview), previewWidth - 60);
    Drag(Middle(support), By(Middle(support), -2000, 0));
    EXPECT_EQ(Width(preview), minimum.cx);
    EXPECT_EQ(Width(canvas), viewWidth);
    Drag(Middle(support), By(Middle(support), 2000, 0));
    EXPECT_EQ(m_window->GetSupportBarManager()->GetPaneWidth(), 120);

    // At the bottom the view keeps 341 pixels of height.
    Command(cmd::kPreviewBottom);
    ASSERT_EQ(details->GetDockSide(), previewside::kBottom);
    divider = preview->GetDefaultPaneDivider();
    EXPECT_EQ(divider->GetDlgCtrlID(), 771);
    Drag(Middle(divider), By(Middle(divider), 0, -2000));
    CRect view;
    canvas->GetWindowRect(&view);
    EXPECT_EQ(view.Height(), 341);
    EXPECT_EQ(details->GetCanvasHeight(), 341);
    Drag(Middle(divider), By(Middle(divider), 0, 2000));
    CRect pane;
    preview->GetWindowRect(&pane);
    EXPECT_EQ(pane.Height(), minimum.cy);
}

// At 144 DPI the view keeps its least size at that DPI: 449 x 512 pixels beside and above the preview,
// 449 beside the navigation pane, which keeps its own 180.
TEST_F(NavigationDividerTest, TheDividersKeepTheViewsLeastSizeAtTheScreensDpi)
{
    SetScreenDpi(144, 144);
    IDetailsBar* details = OpenContactsWithThePreviewAtTheRight();
    CDockablePane* preview = details->GetPane();
    ASSERT_TRUE(preview->IsWindowVisible());
    CWnd* canvas = m_window->GetCanvas()->GetWnd();
    CPaneDivider* divider = preview->GetDefaultPaneDivider();
    ASSERT_NE(divider, nullptr);
    Drag(Middle(divider), By(Middle(divider), -2000, 0));
    EXPECT_EQ(Width(canvas), 449);
    Drag(Middle(divider), By(Middle(divider), 2000, 0)); // room for the navigation pane's drag
    CPaneDivider* navigation = Navigation().GetDefaultPaneDivider();
    Drag(Middle(navigation), By(Middle(navigation), 2000, 0));
    EXPECT_EQ(Width(canvas), 449);
    Drag(Middle(navigation), By(Middle(navigation), -2000, 0));
    EXPECT_EQ(Width(&Navigation()), 180) << "the navigation pane's least width, 120 at 96 DPI";

    // The window tall enough for a preview below a view of 512 pixels.
    ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1200, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    Command(cmd::kPreviewBottom);
    ASSERT_EQ(details->GetDockSide(), previewside::kBottom);
    divider = preview->GetDefaultPaneDivider();
    Drag(Middle(divider), By(Middle(divider), 0, -2000));
    CRect view;
    canvas->GetWindowRect(&view);
    EXPECT_EQ(view.Height(), 512);
    SetScreenDpi(96, 96);
}

namespace {

// The least of the reminder window the divider needs: a frame docking with the program's container
// manager, its list as the frame's view and the preview pane (its control id) docked beside or below it.
class CReminderStandIn : public CFrameWndEx {
public:
    std::unique_ptr<CPaneContainerManager> CreatePaneContainerManager() override
    {
        return std::make_unique<CVLPaneContainerManager>();
    }
    bool Open(DWORD side)
    {
        if (!CreateEx(0, nullptr, u"Reminders", WS_POPUP | WS_VISIBLE, CRect(50, 50, 1150, 750), nullptr, 0))
            return false;
        EnableDocking(CBRS_ALIGN_ANY);
        if (!m_list.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST) ||
            !m_preview.Create(u"Preview", this, CRect(0, 0, 300, 250), FALSE, IDetailsBar::kControlId))
            return false;
        m_preview.SetMinSize(CSize(200, 60));
        if (!DockPane(&m_preview, side))
            return false;
        RecalcLayout();
        return true;
    }
    CWnd m_list;
    CVLDockablePane m_preview;

protected:
    void PostNcDestroy() override {} // the test owns the object
};

} // namespace

// In the reminder window (a frame of its own with a list and the preview pane) the preview pane's divider
// comes from the same factory: the list keeps 244 pixels above the preview and 671 beside it, the preview
// its minimum size; the release moves the divider where the bar stopped.
TEST_F(NavigationDividerTest, TheReminderWindowsListKeeps244PixelsAboveThePreview)
{
    const struct {
        DWORD side;
        int dx, dy;
        int listKeeps;
    } cases[] = {{CBRS_ALIGN_BOTTOM, 0, -2000, 244}, {CBRS_ALIGN_RIGHT, -2000, 0, 671}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listKeeps);
        CReminderStandIn window;
        ASSERT_TRUE(window.Open(c.side));
        CPaneDivider* divider = window.m_preview.GetDefaultPaneDivider();
        ASSERT_NE(divider, nullptr);
        EXPECT_EQ(divider->GetDlgCtrlID(), 771);
        EXPECT_NE(dynamic_cast<CPaneDividerForDetails*>(divider), nullptr);
        auto middle = [](CWnd* wnd) {
            CRect rect;
            wnd->GetWindowRect(&rect);
            return rect.CenterPoint();
        };
        auto size = [&](CWnd* wnd) {
            CRect rect;
            wnd->GetWindowRect(&rect);
            return c.dy != 0 ? rect.Height() : rect.Width();
        };
        const POINT start = Middle(divider);
        Drag(start, POINT{start.x + c.dx, start.y + c.dy});
        EXPECT_EQ(size(&window.m_list), c.listKeeps);
        Drag(Middle(divider), POINT{Middle(divider).x - c.dx, Middle(divider).y - c.dy});
        EXPECT_EQ(size(&window.m_preview), c.dy != 0 ? 60 : 200) << "the preview keeps its minimum";
        window.DestroyWindow();
    }
}

// While the button is held only the tracking bar moves (a top-most tool window owned by the divider,
// within the same limits); the release moves the divider there, Escape or a lost capture leaves it.
TEST_F(NavigationDividerTest, ADragMovesABarAndTheReleaseMovesThePanes)
{
    Open();
    CNavigationBar& bar = Navigation();
    auto* divider = dynamic_cast<CPaneDividerEx*>(bar.GetDefaultPaneDivider());
    ASSERT_NE(divider, nullptr);
    EXPECT_TRUE(divider->IsShown());
    CWnd* canvas = m_window->GetCanvas()->GetWnd();
    const int paneBefore = Width(&bar), canvasBefore = Width(canvas);
    CRect line;
    divider->GetWindowRect(&line);
    const POINT from = line.CenterPoint();

    Pointer(PointerEvent::Move, from);
    Pointer(PointerEvent::Press, from);
    ASSERT_TRUE(divider->IsTracking());
    CPaneTrackingWnd* tracker = divider->GetTrackingWnd();
    ASSERT_NE(tracker, nullptr);
    ASSERT_TRUE(tracker->GetSafeHwnd());
    EXPECT_TRUE(tracker->IsWindowVisible());
    // Owned by the divider, so by the window the divider lies in (an owner is always a top-level window).
    EXPECT_EQ(::GetWindow(tracker->m_hWnd, GW_OWNER), m_window->GetSafeHwnd());
    EXPECT_EQ(::GetWindowLongPtrW(tracker->m_hWnd, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
              LONG_PTR(WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    char16_t className[64] = {};
    ::GetClassNameW(tracker->m_hWnd, className, 64);
    EXPECT_EQ(CString(className), CString(CPaneTrackingWnd::kClassName));
    CRect shown;
    tracker->GetWindowRect(&shown);
    EXPECT_EQ(shown, line) << "the bar starts over the divider";

    Pointer(PointerEvent::Move, POINT{from.x + 40, from.y});
    tracker->GetWindowRect(&shown);
    EXPECT_EQ(shown.left, line.left + 40);
    EXPECT_EQ(shown.Width(), line.Width());
    EXPECT_EQ(Width(&bar), paneBefore) << "nothing moves before the release";
    EXPECT_EQ(Width(canvas), canvasBefore);
    // Far to the right the bar stops where the view keeps 299 pixels.
    Pointer(PointerEvent::Move, POINT{from.x + 3000, from.y});
    tracker->GetWindowRect(&shown);
    EXPECT_EQ(shown.left, line.left + canvasBefore - 299);
    Pointer(PointerEvent::Move, POINT{from.x + 40, from.y});
    Pointer(PointerEvent::Release, POINT{from.x + 40, from.y});
    EXPECT_FALSE(divider->IsTracking());
    EXPECT_EQ(divider->GetTrackingWnd(), nullptr);
    EXPECT_EQ(Width(&bar), paneBefore + 40);
    EXPECT_EQ(Width(canvas), canvasBefore - 40);
    CRect moved;
    divider->GetWindowRect(&moved);
    EXPECT_EQ(moved.left, line.left + 40);

    // Escape and a cancelled mode end the drag where it began.
    for (const bool escape : {true, false}) {
        divider->GetWindowRect(&line);
        Pointer(PointerEvent::Move, line.CenterPoint());
        Pointer(PointerEvent::Press, line.CenterPoint());
        Pointer(PointerEvent::Move, POINT{line.CenterPoint().x - 30, line.CenterPoint().y});
        ASSERT_NE(divider->GetTrackingWnd(), nullptr);
        if (escape)
            divider->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            divider->SendMessage(WM_CANCELMODE);
        EXPECT_FALSE(divider->IsTracking());
        EXPECT_EQ(divider->GetTrackingWnd(), nullptr);
        Pointer(PointerEvent::Release, POINT{line.CenterPoint().x - 30, line.CenterPoint().y});
        EXPECT_EQ(Width(&bar), paneBefore + 40) << (escape ? "Escape" : "cancel");
    }

    // Hiding the divider clears its shown flag, showing it sets it again.
    divider->ShowWindow(SW_HIDE);
    EXPECT_FALSE(divider->IsShown());
    divider->ShowWindow(SW_SHOW);
    EXPECT_TRUE(divider->IsShown());
}

namespace {

// The main window's picture with the top-most windows of the moment laid over it where they stand.
bool RenderWithPopups(HWND window, const std::vector<HWND>& popups, const std::string& path)
{
    if (!testsupport::RenderWindowToPng(window, path))
        return false;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    cairo_t* cr = cairo_create(picture);
    CRect frame;
    ::GetWindowRect(window, &frame);
    for (HWND popup : popups) {
        const std::string part = path + ".popup.png";
        if (!testsupport::RenderWindowToPng(popup, part))
            continue;
        CRect at;
        ::GetWindowRect(popup, &at);
        cairo_surface_t* piece = cairo_image_surface_create_from_png(part.c_str());
        cairo_set_source_surface(cr, piece, at.left - frame.left, at.top - frame.top);
        cairo_paint(cr);
        cairo_surface_destroy(piece);
        std::remove(part.c_str());
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(picture, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(picture);
    return written;
}

} // namespace

// Pictures for the eye (build/look/navigation/divider-*): the navigation pane's divider while it is
// dragged (the bar over the view) with the preview pane at the bottom under its framed divider, and
// the pane widened over the view, in the white, dark and "Majorelle blue" themes at 96 and 144 DPI.
TEST_F(NavigationDividerTest, PicturesWhileADividerIsDragged)
{
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            OpenInTheme(theme.base, dpi, u"SSect", 4);
            Command(cmd::kCalendarSection);
            Command(cmd::kPreviewBottom);
            auto* divider = dynamic_cast<CPaneDividerEx*>(Navigation().GetDefaultPaneDivider());
            ASSERT_NE(divider, nullptr);
            CRect line;
            divider->GetWindowRect(&line);
            Pointer(PointerEvent::Move, line.CenterPoint());
            Pointer(PointerEvent::Press, line.CenterPoint());
            Pointer(PointerEvent::Move, POINT{line.CenterPoint().x + dpi, line.CenterPoint().y});
            ASSERT_NE(divider->GetTrackingWnd(), nullptr);
            ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            const std::string name = std::string("navigation/divider-tracking-") + theme.name + "-" +
                                     std::to_string(dpi) + ".png";
            EXPECT_TRUE(RenderWithPopups(m_window->GetSafeHwnd(), {divider->GetTrackingWnd()->m_hWnd},
                                         testsupport::LookPath(name)))
                << name;
            divider->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            Pointer(PointerEvent::Release, line.CenterPoint());
            // The preview pane's divider dragged up: the bar lies across the view.
            auto* preview = dynamic_cast<CPaneDividerEx*>(m_window->GetDetailsBar()->GetPane()->GetDefaultPaneDivider());
            ASSERT_NE(preview, nullptr);
            preview->GetWindowRect(&line);
            Pointer(PointerEvent::Move, line.CenterPoint());
            Pointer(PointerEvent::Press, line.CenterPoint());
            Pointer(PointerEvent::Move, POINT{line.CenterPoint().x, line.CenterPoint().y - dpi});
            ASSERT_NE(preview->GetTrackingWnd(), nullptr);
            const std::string across = std::string("navigation/divider-tracking-preview-") + theme.name + "-" +
                                       std::to_string(dpi) + ".png";
            EXPECT_TRUE(RenderWithPopups(m_window->GetSafeHwnd(), {preview->GetTrackingWnd()->m_hWnd},
                                         testsupport::LookPath(across)))
                << across;
            preview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            Pointer(PointerEvent::Release, line.CenterPoint());
            // Widened over the view, the divider is filled whole at the pane's new edge.
            Navigation().ExtendPane(TRUE);
            ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            const std::string extended = std::string("navigation/divider-extended-") + theme.name + "-" +
                                         std::to_string(dpi) + ".png";
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_window->GetSafeHwnd(), testsupport::LookPath(extended)));
            Navigation().ExtendPane(FALSE);
            Close();
        }
    SetScreenDpi(96, 96);
}

// The bar's next place for the pointer, by the divider's direction and step (the divider under the
// date navigator moves in month rows).
TEST(PaneDividerTracking, TheBarFollowsThePointerWithinItsBoundsAndInWholeSteps)
{
    const CRect bounds(0, 100, 400, 500);
    const struct {
        CRect now;
        POINT cursor;
        BOOL horizontal;
        int step;
        int expected; // the new left (vertical) or top (horizontal)
        const char* what;
    } cases[] = {
        {CRect(200, 100, 205, 500), {252, 300}, FALSE, 1, 250, "vertical: centred on the pointer"},
        {CRect(200, 100, 205, 500), {-50, 300}, FALSE, 1, 0, "vertical: not past the left bound"},
        {CRect(200, 100, 205, 500), {900, 300}, FALSE, 1, 395, "vertical: its right edge within the bound"},
        {CRect(0, 300, 400, 305), {10, 202}, TRUE, 0, 200, "horizontal without steps"},
        {CRect(0, 300, 400, 305), {10, 900}, TRUE, 0, 495, "horizontal: its bottom within the bound"},
        {CRect(0, 300, 400, 305), {10, 315}, TRUE, 40, 300, "a quarter step down: stays"},
        {CRect(0, 300, 400, 305), {10, 325}, TRUE, 40, 340, "more than half a step down: one step"},
        {CRect(0, 300, 400, 305), {10, 270}, TRUE, 40, 260, "more than half a step up: one step"},
        {CRect(0, 300, 400, 305), {10, 290}, TRUE, 40, 300, "a quarter step up: stays"},
        {CRect(0, 115, 400, 120), {10, 100}, TRUE, 40, 100, "less than half a step below the top: to the top"},
        {CRect(0, 470, 400, 475), {10, 499}, TRUE, 40, 470, "no whole step left below: stays"},
    };
    for (const auto& c : cases) {
        const CRect next = CPaneDividerEx::NextTrackedRect(c.now, bounds, c.cursor, c.horizontal, 5, c.step);
        EXPECT_EQ(c.horizontal ? next.top : next.left, c.expected) << c.what;
        EXPECT_EQ(next.Size(), c.now.Size()) << c.what;
    }
}
