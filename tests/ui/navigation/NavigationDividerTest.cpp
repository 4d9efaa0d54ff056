// The navigation pane's divider in the real main window (control id 770): a drag to the right stops
// where the view would become narrower than 299 pixels, a drag to the left at the pane's minimum width;
// while the pane is widened over the view the divider moves with its edge.
#include "ui/navigation/SectionsBarFixture.h"

#include "featurepack/CPaneDivider.h"
#include "core/paths/Profile.h"
#include "featurepack/CDockablePane.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationBarDividerVert.h"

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
    WriteProfileInt(u"Common", u"SSect", 3);
    Open();
    Command(35111); // the contacts, with the preview at the right
    IDetailsBar* details = m_window->GetDetailsBar();
    CDockablePane* preview = details->GetPane();
    ASSERT_TRUE(preview->IsWindowVisible());
    CPaneDivider* divider = preview->GetDefaultPaneDivider();
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->GetDlgCtrlID(), 771);
    CWnd* canvas = m_window->GetCanvas()->GetWnd();
    auto middle = [](CWnd* wnd) {
        CRect rect;
        wnd->GetWindowRect(&rect);
        return rect.CenterPoint();
    };
    auto by = [](POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; };

    Drag(middle(divider), by(middle(divider), -2000, 0));
    EXPECT_EQ(Width(canvas), 299);
    EXPECT_EQ(details->GetCanvasWidth(), 299) << "the release is the width the preview remembers";
    CSize minimum;
    preview->GetMinSize(minimum);
    Drag(middle(divider), by(middle(divider), 2000, 0));
    EXPECT_EQ(Width(preview), minimum.cx);
    EXPECT_EQ(details->GetCanvasWidth(), Width(canvas));

    CWnd* support = CWnd::FromHandle(::GetDlgItem(m_window->GetSafeHwnd(), 772));
    ASSERT_NE(support, nullptr);
    Drag(middle(divider), by(middle(divider), -150, 0)); // room in the preview again
    const int viewWidth = Width(canvas), previewWidth = Width(preview);
    Drag(middle(support), by(middle(support), -60, 0));
    EXPECT_EQ(Width(canvas), viewWidth) << "the preview gives the room";
    EXPECT_EQ(Width(preview), previewWidth - 60);
    Drag(middle(support), by(middle(support), -2000, 0));
    EXPECT_EQ(Width(preview), minimum.cx);
    EXPECT_EQ(Width(canvas), viewWidth);
    Drag(middle(support), by(middle(support), 2000, 0));
    EXPECT_EQ(m_window->GetSupportBarManager()->GetPaneWidth(), 120);

    // At the bottom the view keeps 341 pixels of height.
    Command(mainwnd::kPreviewBottom);
    ASSERT_EQ(details->GetDockSide(), previewside::kBottom);
    divider = preview->GetDefaultPaneDivider();
    EXPECT_EQ(divider->GetDlgCtrlID(), 771);
    Drag(middle(divider), by(middle(divider), 0, -2000));
    CRect view;
    canvas->GetWindowRect(&view);
    EXPECT_EQ(view.Height(), 341);
    EXPECT_EQ(details->GetCanvasHeight(), 341);
    Drag(middle(divider), by(middle(divider), 0, 2000));
    CRect pane;
    preview->GetWindowRect(&pane);
    EXPECT_EQ(pane.Height(), minimum.cy);
}
