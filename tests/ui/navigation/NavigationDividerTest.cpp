// The navigation pane's divider in the real main window (control id 770): a drag to the right stops
// where the view would become narrower than 299 pixels, a drag to the left at the pane's minimum width;
// while the pane is widened over the view the divider moves with its edge.
#include "ui/navigation/SectionsBarFixture.h"

#include "featurepack/CPaneDivider.h"
#include "ui/extensions/ICanvasWnd.h"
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
