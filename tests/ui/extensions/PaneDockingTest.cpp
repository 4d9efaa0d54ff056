// The frame's docking with the program's panes and container manager: panes inserted next to each
// other, dividers dragged with the mouse (in month rows under the navigator), hiding every pane and
// bringing back those that were shown.
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CPaneDivider.h"
#include "platform/window/InputRouting.h"
#include "ui/extensions/CVLDockablePane.h"
#include "ui/extensions/CVLPaneContainerManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Handles everything now queued and returns, so that after a routed pointer event a test can check
// the result at once.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class CDockFrame : public CFrameWndEx {
public:
    // Gives the docking the program's own container manager. Without this, ManagerOf's cast would
    // yield null and the tests would have nothing to call.
    std::unique_ptr<CPaneContainerManager> CreatePaneContainerManager() override
    {
        return std::make_unique<CVLPaneContainerManager>();
    }

protected:
    void PostNcDestroy() override {} // the test owns the object
};

// A pane that sizes itself in month rows, as the date navigator does.
class CRowsPane : public CVLDockablePane {
public:
    // The height of one row, on which the expected step and the smallest offset of the navigator
    // test are built.
    int GetHeightHint() override { return 30; }
};

class CSlackPane : public CVLDockablePane {
public:
    // One pixel of slack, compared below with a pane that keeps the default.
    int GetDividerSlack() const override { return 1; }
};

// A window's rectangle in the client coordinates of the site, so expected values do not depend on
// where the frame stands on the screen.
CRect RectIn(CWnd& wnd, CWnd& site)
{
    CRect r;
    wnd.GetWindowRect(&r);
    site.ScreenToClient(&r);
    return r;
}

class PaneDockingTest : public ::testing::Test {
protected:
    // A frame whose client area is 600 x 300 at (100, 100) of the screen, docking on every side.
    void MakeFrame(DWORD exStyle = 0)
    {
        // Replaces the frame object, so an earlier frame's window must be gone by then; a test
        // that makes several frames calls TearDown in between.
        m_frameObject = std::make_unique<CDockFrame>();
        ASSERT_TRUE(m_frameObject->CreateEx(exStyle, nullptr, u"Docking", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 400),
                                     nullptr, 0));
        m_frameObject->EnableDocking(CBRS_ALIGN_ANY);
    }
    template <typename Pane = CVLDockablePane>
    Pane* MakePane(const char* name, int cx, int cy)
    {
        // Creates a pane of the given size that is not docked yet. The fixture keeps the object,
        // so the returned pointer holds until m_panes is cleared.
        auto pane = std::make_unique<Pane>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the pane.
        EXPECT_TRUE(pane->Create(CString(name).GetString(), m_frameObject.get(), CRect(0, 0, cx, cy), FALSE, 0));
        // The smallest size a dragged divider may leave; the drag test expects exactly these 20
        // pixels.
        pane->SetMinSize(CSize(20, 20));
        Pane* raw = pane.get();
        m_panes.push_back(std::move(pane));
        return raw;
    }
    // Finds the manager of the strip the pane is docked in. Null when the docking finds none, so a
    // pane must be docked before it is used as a target.
    CVLPaneContainerManager* ManagerOf(CDockablePane* pane)
    {
        return dynamic_cast<CVLPaneContainerManager*>(m_frameObject->GetDockingManager()->FindContainerManager(pane));
    }
    void TearDown() override
    {
        // Tests also call this themselves between two frames, so it has to do nothing when there
        // is no window.
        if (m_frameObject && m_frameObject->GetSafeHwnd())
            m_frameObject->DestroyWindow();
    }

    // Holds an object without a window until MakeFrame. Declared before m_panes, so the panes are
    // destroyed first.
    std::unique_ptr<CDockFrame> m_frameObject = std::make_unique<CDockFrame>();
    std::vector<std::unique_ptr<CVLDockablePane>> m_panes;
};

} // namespace

TEST_F(PaneDockingTest, DockedPanesLieAroundTheClientAreaInTheOrderTheyWereDocked)
{
    MakeFrame();
    auto* left = MakePane("left", 150, 10);
    auto* bottom = MakePane("bottom", 10, 80);
    auto* right = MakePane("right", 100, 10);
    ASSERT_TRUE(m_frameObject->DockPane(left, CBRS_ALIGN_LEFT));
    ASSERT_TRUE(m_frameObject->DockPane(bottom, CBRS_ALIGN_BOTTOM));
    ASSERT_TRUE(m_frameObject->DockPane(right, CBRS_ALIGN_RIGHT));
    const int w = CPaneDivider::m_nDefaultWidth;
    // Each strip takes its room from what the earlier ones left: left has the full height of 300,
    // bottom starts to the right of it and its divider, and right ends above bottom.
    EXPECT_EQ(RectIn(*left, *m_frameObject), CRect(0, 0, 150, 300));
    EXPECT_EQ(RectIn(*bottom, *m_frameObject), CRect(150 + w, 220, 600, 300));
    EXPECT_EQ(RectIn(*right, *m_frameObject), CRect(500, 0, 600, 220 - w));
    EXPECT_EQ(m_frameObject->GetDockingManager()->GetClientAreaRect(), CRect(150 + w, 0, 500 - w, 220 - w));

    // A hidden pane gives its strip's room back to the client area.
    m_frameObject->ShowPane(left, FALSE, FALSE, FALSE);
    // Only the left edge moves, from 150 + w to 0, so the strip's divider gives up its room
    // together with the pane.
    EXPECT_EQ(m_frameObject->GetDockingManager()->GetClientAreaRect(), CRect(0, 0, 500 - w, 220 - w));
    EXPECT_FALSE(m_frameObject->DockPane(left, CBRS_ALIGN_TOP)) << "a docked pane is not docked twice";
    EXPECT_FALSE(m_frameObject->DockPane(MakePane("two sides", 50, 50), CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP));
}

TEST_F(PaneDockingTest, InsertingAboveATargetOf300PixelsGivesTheNewPaneAtMostHalf)
{
    MakeFrame();
    auto* target = MakePane("target", 200, 300);
    ASSERT_TRUE(m_frameObject->DockPane(target, CBRS_ALIGN_LEFT));
    ASSERT_EQ(RectIn(*target, *m_frameObject).Height(), 300);
    auto* big = MakePane("big", 200, 220);
    ASSERT_TRUE(ManagerOf(target)->InsertPane(big, target, CBRS_ALIGN_TOP));
    // Half of the target's 300 is 150, less than the 220 asked for. The divider's width comes out
    // of the target's half, which starts at 150 + w.
    EXPECT_EQ(RectIn(*big, *m_frameObject), CRect(0, 0, 200, 150));
    EXPECT_EQ(RectIn(*target, *m_frameObject), CRect(0, 150 + CPaneDivider::m_nDefaultWidth, 200, 300));

    // Less when the new pane was smaller than half.
    auto* small = MakePane("small", 200, 40);
    ASSERT_TRUE(ManagerOf(target)->InsertPane(small, target, CBRS_ALIGN_TOP));
    // The target is now 150 less the divider, and 40 is under half of that, so the pane keeps its
    // own height.
    EXPECT_EQ(RectIn(*small, *m_frameObject).Height(), 40);
}

TEST_F(PaneDockingTest, EachAlignmentPutsThePaneOnItsSideAndInTheListBeforeOrAfterTheTarget)
{
    const int w = CPaneDivider::m_nDefaultWidth;
    struct Case {
        const char* name;
        DWORD alignment;
        DWORD exStyle;
        bool listedFirst;
        // The new pane gets its own size but at most half the target's: across the strip 120 is
        // under 300 and stays, while down the strip half of 200 cuts it to 100. The target loses
        // that and the divider's width.
        CRect expectedNew, expectedTarget;
        // True where the panes lie one above the other, so that the bar between them is
        // horizontal.
        bool horizontalDivider;
    };
    // The target is the top strip's pane, 600 x 200; the new pane 120 x 120.
    const Case cases[] = {
        {"left", CBRS_ALIGN_LEFT, 0, true, CRect(0, 0, 120, 200), CRect(120 + w, 0, 600, 200), false},
        {"right", CBRS_ALIGN_RIGHT, 0, false, CRect(480, 0, 600, 200), CRect(0, 0, 480 - w, 200), false},
        {"top", CBRS_ALIGN_TOP, 0, true, CRect(0, 0, 600, 100), CRect(0, 100 + w, 600, 200), true},
        {"bottom", CBRS_ALIGN_BOTTOM, 0, false, CRect(0, 100, 600, 200), CRect(0, 0, 600, 100 - w), true},
        {"left in a right-to-left site", CBRS_ALIGN_LEFT, WS_EX_LAYOUTRTL, true, CRect(480, 0, 600, 200),
         CRect(0, 0, 480 - w, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The windows are destroyed first, then the pane objects, and only then is the next frame
        // made.
        TearDown();
        m_panes.clear();
        MakeFrame(c.exStyle);
        auto* target = MakePane("target", 600, 200);
        ASSERT_TRUE(m_frameObject->DockPane(target, CBRS_ALIGN_TOP));
        auto* added = MakePane("added", 120, 120);
        CVLPaneContainerManager* manager = ManagerOf(target);
        ASSERT_TRUE(manager->InsertPane(added, target, c.alignment));
        const auto& list = manager->GetPanes();
        ASSERT_EQ(list.size(), 2u);
        // The list order follows the alignment and not the resulting place: left in a
        // right-to-left site gives the same rectangles as right, yet the new pane is listed first.
        EXPECT_EQ(list[0], c.listedFirst ? added : target);
        EXPECT_EQ(RectIn(*added, *m_frameObject), c.expectedNew);
        EXPECT_EQ(RectIn(*target, *m_frameObject), c.expectedTarget);
        ASSERT_EQ(manager->GetDividers().size(), 1u);
        EXPECT_EQ(manager->GetDividers()[0]->IsHorizontal(), c.horizontalDivider);
        // The frame's layout keeps the insertion's places.
        m_frameObject->RecalcLayout();
        EXPECT_EQ(RectIn(*added, *m_frameObject), c.expectedNew);
    }
}

TEST_F(PaneDockingTest, AnotherAlignmentOrATargetOfAnotherStripInsertsNothing)
{
    MakeFrame();
    auto* target = MakePane("target", 200, 300);
    auto* elsewhere = MakePane("elsewhere", 100, 300);
    ASSERT_TRUE(m_frameObject->DockPane(target, CBRS_ALIGN_LEFT));
    ASSERT_TRUE(m_frameObject->DockPane(elsewhere, CBRS_ALIGN_RIGHT));
    auto* added = MakePane("added", 100, 100);
    // Only a single side is accepted: nothing at all, an unknown bit, all sides at once and two
    // sides together are each refused.
    for (DWORD alignment : {DWORD(0), DWORD(0x0800), CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP})
        EXPECT_FALSE(ManagerOf(target)->InsertPane(added, target, alignment)) << alignment;
    // The target must be in the same strip as the manager that is asked, even when the alignment
    // is a good one.
    EXPECT_FALSE(ManagerOf(target)->InsertPane(added, elsewhere, CBRS_ALIGN_TOP));
    // A refused call leaves neither a list entry nor a divider behind, so the caller may try again
    // with the same pane.
    EXPECT_EQ(ManagerOf(target)->GetPanes().size(), 1u);
    EXPECT_TRUE(ManagerOf(target)->GetDividers().empty());
}

TEST_F(PaneDockingTest, DividersAreDraggedWithinThePanesMinimumSizes)
{
    MakeFrame();
    auto* upper = MakePane("upper", 200, 300);
    ASSERT_TRUE(m_frameObject->DockPane(upper, CBRS_ALIGN_LEFT));
    auto* lower = MakePane("lower", 200, 100);
    ASSERT_TRUE(ManagerOf(upper)->InsertPane(lower, upper, CBRS_ALIGN_BOTTOM));
    CPaneDivider* divider = ManagerOf(upper)->GetDividers()[0];
    CRect bar;
    divider->GetWindowRect(&bar);
    // One pixel inside the bar, in screen coordinates, since routed pointer events take those.
    const POINT grab{bar.left + 50, bar.top + 1};
    // One whole drag from the first grab point: press, move by dy, release. The capture checked in
    // the middle is what brings the move to the divider after the pointer has left the thin bar.
    auto drag = [&](int dy) {
        RouteInputEvent(PointerEvent{PointerEvent::Press, 0, grab, 0, 0});
        Pump();
        EXPECT_TRUE(divider->IsTracking());
        EXPECT_EQ(GetCapture(), divider->m_hWnd);
        RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{grab.x, grab.y + dy}, 0, 0});
        Pump();
        RouteInputEvent(PointerEvent{PointerEvent::Release, 0, POINT{grab.x, grab.y + dy}, 0, 0});
        Pump();
        EXPECT_FALSE(divider->IsTracking());
    };
    const int w = CPaneDivider::m_nDefaultWidth;
    // The strip stays 300 high, so what one pane gains the other loses: 100 + 30 is 130 below, and
    // the rest less the divider stays above.
    drag(-30); // the lower pane grows by 30
    EXPECT_EQ(RectIn(*lower, *m_frameObject).Height(), 130);
    EXPECT_EQ(RectIn(*upper, *m_frameObject).Height(), 300 - 130 - w);
    // The bar has moved with the drag, so its place is read again; the old grab point would miss
    // it.
    divider->GetWindowRect(&bar);
    const POINT again{bar.left + 50, bar.top + 1};
    RouteInputEvent(PointerEvent{PointerEvent::Press, 0, again, 0, 0});
    Pump();
    // Far beyond the strip's top, so that the minimum size and not the pointer decides where the
    // bar stops.
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{again.x, again.y - 500}, 0, 0});
    Pump();
    RouteInputEvent(PointerEvent{PointerEvent::Release, 0, POINT{again.x, again.y - 500}, 0, 0});
    Pump();
    EXPECT_EQ(RectIn(*upper, *m_frameObject).Height(), 20) << "the upper pane keeps its minimum";

    // The strip's own divider widens the strip into the client area.
    CPaneDivider* edge = upper->GetDefaultPaneDivider();
    ASSERT_NE(edge, nullptr);
    edge->GetWindowRect(&bar);
    // This divider is vertical, so the grab point is one pixel in from its left edge and the drag
    // goes sideways.
    const POINT grabEdge{bar.left + 1, bar.top + 100};
    RouteInputEvent(PointerEvent{PointerEvent::Press, 0, grabEdge, 0, 0});
    Pump();
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{grabEdge.x + 40, grabEdge.y}, 0, 0});
    Pump();
    RouteInputEvent(PointerEvent{PointerEvent::Release, 0, POINT{grabEdge.x + 40, grabEdge.y}, 0, 0});
    Pump();
    // Dragging by 40 takes the strip from 200 to 240, and both panes in it follow, as does the
    // client area's left edge.
    EXPECT_EQ(RectIn(*upper, *m_frameObject).Width(), 240);
    EXPECT_EQ(RectIn(*lower, *m_frameObject).Width(), 240);
    EXPECT_EQ(m_frameObject->GetDockingManager()->GetClientAreaRect().left, 240 + w);
}

TEST_F(PaneDockingTest, UnderTheNavigatorTheDividerMovesInMonthRowsPlusHalfADivider)
{
    MakeFrame();
    auto* navigator = MakePane<CRowsPane>("navigator", 200, 300);
    ASSERT_TRUE(m_frameObject->DockPane(navigator, CBRS_ALIGN_LEFT));
    auto* below = MakePane("below", 200, 140);
    auto* manager = ManagerOf(navigator);
    ASSERT_TRUE(manager->InsertPane(below, navigator, CBRS_ALIGN_BOTTOM));
    CPaneDivider* divider = manager->GetDividers()[0];
    const int w = divider->GetWidth();
    // One row of 30 and half the divider's width, rounded down: a divider of 4 would give steps of
    // 32.
    const int step = 30 + w / 2;
    int minOffset = 0, maxOffset = 0, stepOut = 0;
    manager->GetMinMaxOffset(divider, minOffset, maxOffset, stepOut);
    const CRect nav = RectIn(*navigator, *m_frameObject);
    EXPECT_EQ(stepOut, step);
    // The furthest move up leaves the navigator one row. For one 156 high and a divider of 4 this
    // is 4 + 30 - 156 = -122.
    EXPECT_EQ(minOffset, w + nav.top + 30 - nav.bottom);
    // The range downwards ends on a whole step, so the last position is again a full row.
    EXPECT_EQ(maxOffset % step, 0);

    CRect bar;
    divider->GetWindowRect(&bar);
    const POINT grab{bar.left + 10, bar.top + 1};
    RouteInputEvent(PointerEvent{PointerEvent::Press, 0, grab, 0, 0});
    Pump();
    // 1.5 steps down moves one step; then 2.2 steps up moves two.
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{grab.x, grab.y + step * 3 / 2}, 0, 0});
    Pump();
    // Checked before the button is released: the panes already follow while the divider is
    // dragged.
    EXPECT_EQ(RectIn(*navigator, *m_frameObject).Height(), nav.Height() + step);
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{grab.x, grab.y - step * 22 / 10}, 0, 0});
    Pump();
    RouteInputEvent(PointerEvent{PointerEvent::Release, 0, POINT{grab.x, grab.y - step * 22 / 10}, 0, 0});
    Pump();
    // Moves count from where the button was pressed and not from the last position. The result is
    // two steps under the first height, although the bar had been one step lower in between. With
    // steps of 32 the pointer moves 70 up, which is cut to 64.
    EXPECT_EQ(RectIn(*navigator, *m_frameObject).Height(), nav.Height() - 2 * step);
}

TEST_F(PaneDockingTest, AnAgendaLikePaneWidensTheDividerRangeByOnePixelEachWay)
{
    MakeFrame();
    // Both strips are built alike, 200 by 300 with a pane of 100 inserted below, so the slack is
    // all that can make the two ranges differ.
    auto* plain = MakePane("plain", 200, 300);
    auto* slack = MakePane<CSlackPane>("slack", 200, 300);
    ASSERT_TRUE(m_frameObject->DockPane(plain, CBRS_ALIGN_LEFT));
    ASSERT_TRUE(m_frameObject->DockPane(slack, CBRS_ALIGN_RIGHT));
    auto* underPlain = MakePane("under plain", 200, 100);
    auto* underSlack = MakePane("under slack", 200, 100);
    ASSERT_TRUE(ManagerOf(plain)->InsertPane(underPlain, plain, CBRS_ALIGN_BOTTOM));
    ASSERT_TRUE(ManagerOf(slack)->InsertPane(underSlack, slack, CBRS_ALIGN_BOTTOM));
    int min1, max1, step1, min2, max2, step2;
    ManagerOf(plain)->GetMinMaxOffset(ManagerOf(plain)->GetDividers()[0], min1, max1, step1);
    ManagerOf(slack)->GetMinMaxOffset(ManagerOf(slack)->GetDividers()[0], min2, max2, step2);
    EXPECT_EQ(min2, min1 - 1);
    EXPECT_EQ(max2, max1 + 1);
}

TEST_F(PaneDockingTest, HidingAllPanesAndRestoringShowsExactlyThoseShown)
{
    MakeFrame();
    auto* a = MakePane("a", 200, 300);
    auto* b = MakePane("b", 200, 100);
    auto* c = MakePane("c", 100, 300);
    ASSERT_TRUE(m_frameObject->DockPane(a, CBRS_ALIGN_LEFT));
    ASSERT_TRUE(ManagerOf(a)->InsertPane(b, a, CBRS_ALIGN_BOTTOM));
    ASSERT_TRUE(m_frameObject->DockPane(c, CBRS_ALIGN_RIGHT));
    m_frameObject->ShowPane(b, FALSE, FALSE, FALSE);
    // m_shown follows ShowPane, and the choice of panes to restore depends on it.
    EXPECT_EQ(b->m_shown, 0);
    EXPECT_EQ(a->m_shown, 1);

    std::vector<CDockablePane*> panes;
    std::vector<CPaneDivider*> dividers;
    // Adds to the lists without clearing them, so one list can collect several strips. The
    // dividers may be left out by passing null.
    ManagerOf(a)->AddPanesToList(&panes, &dividers);
    ManagerOf(c)->AddPanesToList(&panes, nullptr);
    // The hidden pane is listed too, so being in the list says nothing about being shown.
    ASSERT_EQ(panes.size(), 3u);
    // This is the divider between the two panes; the strip's own divider towards the client area
    // is not listed.
    EXPECT_EQ(dividers.size(), 1u);
    // Has to be filled before the next loop, since hiding the panes resets the very flag it is
    // chosen by.
    std::vector<CDockablePane*> wereShown;
    for (CDockablePane* pane : panes)
        if (static_cast<CVLDockablePane*>(pane)->m_shown)
            wereShown.push_back(pane);
    // Hidden with the delay argument set, so the layout is left to the single RecalcLayout after
    // the loop.
    for (CDockablePane* pane : panes)
        m_frameObject->ShowPane(pane, FALSE, TRUE, FALSE);
    m_frameObject->RecalcLayout();
    // With every pane hidden, no strip or divider keeps any room, and the client area is the whole
    // 600 by 300.
    EXPECT_EQ(m_frameObject->GetDockingManager()->GetClientAreaRect(), CRect(0, 0, 600, 300));
    for (CDockablePane* pane : wereShown)
        m_frameObject->ShowPane(pane, TRUE, TRUE, FALSE);
    m_frameObject->RecalcLayout();
    EXPECT_TRUE(a->IsWindowVisible());
    EXPECT_FALSE(b->IsWindowVisible());
    EXPECT_TRUE(c->IsWindowVisible());
    EXPECT_EQ(RectIn(*a, *m_frameObject).Height(), 300) << "the hidden neighbour's room goes to the shown pane";
}
