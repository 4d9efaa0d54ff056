// The panes as the window narrows and widens, the preview pane's sides and the room checks, and the
// preview placement stored per section, and the sides mirrored for a right-to-left language.
#include "ui/mainframe/MainWindowFixture.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CDockingManager.h"
#include "featurepack/CPaneDivider.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "platform/window/Display.h"
#include "platform/window/WindowFrame.h"
#include "support/ScopedCoreOptions.h"
#include "support/ScriptedDisplay.h"
#include "ui/mainframe/CPlainPanes.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/MainCommands.h"

using namespace mainframetest;

namespace {

int WidthOf(CWnd* wnd)
{
    if (!wnd || !wnd->IsWindowVisible())
        return 0;
    CRect rect;
    wnd->GetWindowRect(&rect);
    return rect.Width();
}

struct Widths {
    int canvas, preview, navigation, support;
};

} // namespace

class MainWindowLayoutTest : public MainWindowTest {
protected:
    // The contacts section, where the preview pane stands at the right on a first visit.
    CMainWnd& OpenContacts()
    {
        WriteProfileInt(u"Common", u"SSect", 3);
        CMainWnd& window = Open();
        Command(cmd::kCalendarSection);
        EXPECT_EQ(window.GetActiveSection(), section::kContacts);
        return window;
    }
    Widths Measure()
    {
        return {WidthOf(m_window->GetCanvas()->GetWnd()), WidthOf(m_window->GetDetailsBar()->GetPane()),
                WidthOf(m_window->GetNavigationBar()->GetPane()),
                m_window->GetSupportBarManager()->IsPaneVisible() ? m_window->GetSupportBarManager()->GetPaneWidth() : 0};
    }
    void SetWidth(int width)
    {
        ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 0, 0, width, 800, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
};

TEST_F(MainWindowLayoutTest, TheFirstContactsVisitPutsThePreviewAtTheRight)
{
    CMainWnd& window = OpenContacts();
    IDetailsBar* preview = window.GetDetailsBar();
    EXPECT_TRUE(preview->GetPane()->IsWindowVisible());
    EXPECT_EQ(preview->GetDockSide(), previewside::kRight);
    EXPECT_GE(preview->GetCanvasWidth(), 299);
    EXPECT_GE(WidthOf(window.GetCanvas()->GetWnd()), 299);
}

// On a first start the window takes four fifths of the screen (1536 x 864 of 1920 x 1080) and the
// navigation pane its 200 pixels: sized at creation, it once took a fifth of a stand-in window
// of 640 pixels and cut every folder name short.
TEST_F(MainWindowLayoutTest, AFirstStartsNavigationPaneIsSizedForTheShownWindow)
{
    CMainWnd& window = Open(false);
    window.SetStateFlag(mainwnd::kLayoutSuspended, false);
    window.RestoreWindow();
    window.UpdateNavigationPane(m_host.open, m_host.open ? 2 : 1);
    CRect rect;
    window.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(192, 108, 192 + 1536, 108 + 864));
    EXPECT_EQ(WidthOf(window.GetNavigationBar()->GetPane()), 200);
}

// A window made before the screen's work area was known (a small stand-in screen here) and placed
// on the real one at its first start: the navigation pane widens to its share of the shown window.
TEST_F(MainWindowLayoutTest, AFirstStartPlacedOnALateWorkAreaWidensTheNavigationPane)
{
    SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 640, 480}, RECT{0, 0, 640, 480}, true}});
    CMainWnd& window = Open(false);
    SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, true}});
    window.SetStateFlag(mainwnd::kLayoutSuspended, false);
    window.RestoreWindow();
    window.UpdateNavigationPane(m_host.open, m_host.open ? 2 : 1);
    SetDisplayMonitors({});
    CRect rect;
    window.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 1536);
    EXPECT_EQ(WidthOf(window.GetNavigationBar()->GetPane()), 200);
}

// The give-way narrows the navigation pane when the window is narrower than its panes need; once the
// window is wide again the pane takes its width back (a slow first start passing through a narrow size
// left it at its least width, 120 pixels instead of 200), before its first show and after it alike.
// A width the user dragged it to while narrow is the one it keeps.
TEST_F(MainWindowLayoutTest, TheNavigationPaneTakesItsWidthBackWhenTheWindowWidensAgain)
{
    // Made on a stand-in screen (its pane a fifth of a small window), sized by the window manager
    // before the first show, narrow and then large.
    SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 640, 480}, RECT{0, 0, 640, 480}, true}});
    CMainWnd& window = Open(false);
    SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, true}});
    window.SetStateFlag(mainwnd::kLayoutSuspended, false);
    CDockablePane* navigation = window.GetNavigationBar()->GetPane();
    const int before = WidthOf(navigation);
    SetWidth(560);
    SetWidth(1536);
    window.RestoreWindow();
    SetDisplayMonitors({});
    window.UpdateNavigationPane(m_host.open, m_host.open ? 2 : 1);
    const int shown = WidthOf(navigation);
    EXPECT_EQ(shown, 200) << "before the first show (made " << before << " wide)";
    for (int narrow : {760, 700, 640}) {
        SetWidth(narrow);
        EXPECT_LT(WidthOf(navigation), shown) << narrow << " gives way";
        SetWidth(1536);
        EXPECT_EQ(WidthOf(navigation), shown) << "after " << narrow;
    }
    // Narrow, the user drags the pane's divider: that width stays when the window widens.
    SetWidth(760);
    const int squeezed = WidthOf(navigation);
    CSize least;
    navigation->GetMinSize(least);
    ASSERT_GE(squeezed - 10, least.cx);
    window.GetDockingManager()->MoveDefaultDivider(navigation->GetDefaultPaneDivider(), -10);
    window.LayoutPanesAfterDrag(navigation->GetDefaultPaneDivider());
    const int dragged = WidthOf(navigation);
    EXPECT_EQ(dragged, squeezed - 10);
    SetWidth(1536);
    EXPECT_EQ(WidthOf(navigation), dragged) << "the dragged width stays";
}

TEST_F(MainWindowLayoutTest, StoredCanvasSizesAreRaisedToTheirMinimum)
{
    WriteProfileInt(u"Window\\Contacts", u"PCS", (100 << 16) | 120);
    CMainWnd& window = OpenContacts();
    // The width is the canvas's own again once the ribbon follows the section; the height stays.
    EXPECT_GE(window.GetDetailsBar()->GetCanvasWidth(), 299);
    EXPECT_EQ(window.GetDetailsBar()->GetCanvasHeight(), 341);
}

// The view's least size beside the preview pane is 299 x 341 at 96 DPI and grows with the screen's
// DPI: at 144 DPI a view kept at 299 pixels showed a third less than at 96.
TEST_F(MainWindowLayoutTest, TheViewsLeastSizeBesideThePreviewFollowsTheScreensDpi)
{
    for (const int dpi : {96, 144}) {
        SetScreenDpi(dpi, dpi);
        const int leastWidth = MulDiv(299, dpi, 96), leastHeight = MulDiv(341, dpi, 96);
        WriteProfileInt(u"Window\\Contacts", u"PCS", (100 << 16) | 120);
        CMainWnd& window = OpenContacts();
        EXPECT_EQ(window.GetDetailsBar()->GetCanvasHeight(), leastHeight) << dpi;
        // Narrowed step by step, the view stops at its least width while the other panes give way.
        int narrowest = INT_MAX;
        for (int width = MulDiv(1280, dpi, 96); width >= MulDiv(700, dpi, 96); width -= MulDiv(20, dpi, 96)) {
            SetWidth(width);
            const Widths w = Measure();
            if (w.preview > 0 && w.navigation > 0)
                narrowest = std::min(narrowest, w.canvas);
        }
        EXPECT_EQ(narrowest, leastWidth) << dpi;
        window.DestroyWindow();
        m_window.reset();
    }
    SetScreenDpi(96, 96);
}

TEST_F(MainWindowLayoutTest, NarrowingTakesThePreviewThenTheCanvasThenThePanesInOrder)
{
    WriteProfileInt(u"Window\\Contacts", u"PCS", (341 << 16) | 400); // a wide preview pane
    OpenContacts();
    ASSERT_TRUE(m_window->GetSupportBarManager()->IsPaneVisible());
    std::vector<Widths> steps;
    for (int width = 1280; width >= 659; width -= 20) {
        SetWidth(width);
        steps.push_back(Measure());

    }
    // While the preview pane can give a whole step, the canvas keeps its width; then the canvas goes
    // down to 299, and only then the other panes give way.
    const int startCanvas = steps.front().canvas;
    EXPECT_EQ(startCanvas, 400);
    for (const Widths& w : steps)
        if (w.preview >= 200 + 20)
            EXPECT_EQ(w.canvas, startCanvas);
    for (const Widths& w : steps)
        if (w.support > 0 && w.support < 200)
            EXPECT_EQ(w.canvas, 299);
    // The canvas never goes below 299 while a pane can still give way.
    for (const Widths& w : steps)
        if (w.navigation > 0)
            EXPECT_GE(w.canvas, 299);
    // The panes go in order: support, then preview, then navigation.
    auto firstGone = [&](auto member) {
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].*member == 0)
                return int(i);
        return int(steps.size());
    };
    const int support = firstGone(&Widths::support);
    const int preview = firstGone(&Widths::preview);
    const int navigation = firstGone(&Widths::navigation);
    EXPECT_LT(support, int(steps.size()));
    EXPECT_LE(support, preview);
    EXPECT_LE(preview, navigation);
}

TEST_F(MainWindowLayoutTest, OneLargeNarrowingTakesTheCanvasFirstThenThePreview)
{
    WriteProfileInt(u"Window\\Contacts", u"PCS", (341 << 16) | 500); // canvas 500 wide
    OpenContacts();
    const Widths before = Measure();
    ASSERT_GT(before.preview, CPlainDetailsBar::kMinWidth);
    // More than the preview can give above its minimum, less than the canvas has above 299: the canvas
    // alone narrows and the preview keeps its width.
    const int step = before.preview - CPlainDetailsBar::kMinWidth + 20;
    ASSERT_GE(before.canvas - step, 299);
    SetWidth(1280 - step);
    const Widths canvasOnly = Measure();
    EXPECT_EQ(canvasOnly.canvas, before.canvas - step);
    EXPECT_EQ(canvasOnly.preview, before.preview);
    EXPECT_EQ(canvasOnly.navigation, before.navigation);
    // More than the canvas can give: the canvas goes to 299 and the preview pane to its minimum; what
    // they gave beyond the narrowing stays with the canvas, and the navigation pane keeps its width.
    const int shrink = (canvasOnly.canvas - 299) + 10;
    SetWidth(1280 - step - shrink);
    const Widths both = Measure();
    EXPECT_EQ(both.preview, CPlainDetailsBar::kMinWidth);
    EXPECT_GE(both.canvas, 299);
    EXPECT_LT(both.canvas, canvasOnly.canvas);
    EXPECT_EQ(both.canvas + both.preview, canvasOnly.canvas + canvasOnly.preview - shrink);
    EXPECT_EQ(both.navigation, before.navigation);
}

TEST_F(MainWindowLayoutTest, ARawFrameDragStopsAt659By553)
{
    CMainWnd& window = OpenContacts();
    Pump();
    CRect rect;
    window.GetWindowRect(&rect);
    // The pointer takes the bottom-right corner of the frame and drags it far past the smallest size.
    const POINT corner{rect.right - 1, rect.bottom - 1};
    ASSERT_EQ(window.SendMessage(WM_NCHITTEST, 0, MAKELONG(corner.x, corner.y)), LRESULT(HTBOTTOMRIGHT));
    const POINT far{rect.left + 100, rect.top + 100};
    testsupport::CScriptedDisplay display;
    display.Add(PointerEvent::Press, corner);
    display.Add(PointerEvent::Move, POINT{corner.x - 300, corner.y - 100});
    display.Add(PointerEvent::Move, far);
    display.Add(PointerEvent::Release, far);
    Pump();
    window.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 659);
    EXPECT_EQ(rect.Height(), 553);
    // The panes made room in their order and the canvas kept its minimum.
    const Widths after = Measure();
    EXPECT_GE(after.canvas, 299);
}

TEST_F(MainWindowLayoutTest, WideningFeedsThePreview)
{
    OpenContacts();
    SetWidth(1100);
    const Widths before = Measure();
    SetWidth(1300);
    const Widths after = Measure();
    EXPECT_EQ(after.canvas, before.canvas);
    EXPECT_EQ(after.preview, before.preview + 200);
}

TEST_F(MainWindowLayoutTest, ABottomPreviewGetsAThirdOfTheCanvasOrItsMinimum)
{
    CMainWnd& window = OpenContacts();
    IDetailsBar* preview = window.GetDetailsBar();
    CRect canvas;
    window.GetCanvas()->GetWnd()->GetWindowRect(&canvas);
    const int canvasHeight = canvas.Height();
    preview->SetCanvasHeight(0);
    Command(cmd::kPreviewBottom);
    EXPECT_EQ(preview->GetDockSide(), previewside::kBottom);
    EXPECT_TRUE(preview->GetPane()->IsWindowVisible());
    CRect pane;
    preview->GetPane()->GetWindowRect(&pane);
    EXPECT_GE(pane.Height(), std::max(canvasHeight / 3, 120) - 1);
    EXPECT_GT(pane.Width(), pane.Height());
    Command(cmd::kPreviewRight);
    EXPECT_EQ(preview->GetDockSide(), previewside::kRight);
    Command(cmd::kPreviewOff);
    EXPECT_FALSE(preview->GetPane()->IsWindowVisible());
    EXPECT_EQ(GetProfileInt(u"Window\\Contacts", u"DB", 9), 0u);
}

TEST_F(MainWindowLayoutTest, TaskPadNeedsRoomAndTellsWhenThereIsNone)
{
    CMainWnd& window = OpenContacts();
    ISupportBarManager* support = window.GetSupportBarManager();
    ASSERT_TRUE(support->IsPaneVisible());
    Command(cmd::kTaskPad); // shown: hidden now
    EXPECT_FALSE(support->IsPartShown(supportpart::kTaskPad));
    ::SetWindowPos(window.GetSafeHwnd(), nullptr, 0, 0, 1280, 560, SWP_NOZORDER | SWP_NOMOVE);
    Command(cmd::kTaskPad);
    EXPECT_FALSE(support->IsPartShown(supportpart::kTaskPad));
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], CString(u"There is not enough room to show TaskPad. Please resize the main window."));
    ::SetWindowPos(window.GetSafeHwnd(), nullptr, 0, 0, 1280, 900, SWP_NOZORDER | SWP_NOMOVE);
    Command(cmd::kTaskPad);
    EXPECT_TRUE(support->IsPartShown(supportpart::kTaskPad));
    // Hiding the last shown part hides the pane.
    Command(cmd::kDateNavigator);
    Command(cmd::kAgendaPart);
    Command(cmd::kTaskPad);
    EXPECT_FALSE(support->IsPaneVisible());
}

TEST_F(MainWindowLayoutTest, F3WithoutRoomWarnsExceptWhileStarting)
{
    CMainWnd& window = OpenContacts();
    Command(cmd::kPreviewOff);
    ::SetWindowPos(window.GetSafeHwnd(), nullptr, 0, 0, 659, 553, SWP_NOZORDER | SWP_NOMOVE);
    m_host.startingUp = TRUE;
    Command(cmd::kPreviewPane);
    EXPECT_TRUE(m_boxes.texts.empty());
    m_host.startingUp = FALSE;
    Command(cmd::kPreviewPane);
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0], CString(u"There is not enough room to show the Preview pane. Please resize the main window."));
    EXPECT_FALSE(window.GetDetailsBar()->GetPane()->IsWindowVisible());
}

TEST_F(MainWindowLayoutTest, RightToLeftMirrorsThePanesAroundTheCanvas)
{
    for (const bool rightToLeft : {false, true}) {
        ScopedCoreOptions options([&](CCoreOptions& o) { o.rightToLeftLayout = rightToLeft; });
        CMainWnd& window = OpenContacts();
        EXPECT_EQ((window.GetExStyle() & WS_EX_LAYOUTRTL) != 0, rightToLeft);
        CRect canvas, navigation, preview;
        window.GetCanvas()->GetWnd()->GetWindowRect(&canvas);
        window.GetNavigationBar()->GetPane()->GetWindowRect(&navigation);
        window.GetDetailsBar()->GetPane()->GetWindowRect(&preview);
        if (rightToLeft) {
            EXPECT_GE(navigation.left, canvas.right) << "the navigation pane at the right";
            EXPECT_LE(preview.right, canvas.left) << "the preview pane at the left";
        } else {
            EXPECT_LE(navigation.right, canvas.left);
            EXPECT_GE(preview.left, canvas.right);
        }
        // The ribbon mirrors too: File at the right end with the system menu, the tabs and the panels
        // running from the right.
        CVLMFCRibbonBar& ribbon = *window.GetRibbon();
        CRect bar;
        ribbon.GetClientRect(&bar);
        const CRect file = ribbon.GetApplicationButton()->GetRect();
        CMFCRibbonCategory* home = window.GetRibbonCategory(2);
        CMFCRibbonCategory* view = window.GetRibbonCategory(10);
        ASSERT_EQ(ribbon.GetActiveCategory(), home);
        const CRect homeTab = home->GetTab().GetRect(), viewTab = view->GetTab().GetRect();
        const CRect first = home->GetPanel(0)->GetRect(), second = home->GetPanel(1)->GetRect();
        CMFCRibbonBaseElement* newItems = home->FindByID(cmd::kNewItems);
        if (rightToLeft) {
            EXPECT_GT(file.left, bar.Width() / 2);
            EXPECT_GT(ribbon.GetSysMenuRect().left, bar.Width() / 2);
            EXPECT_LE(viewTab.right, homeTab.left);
            EXPECT_LE(second.right, first.left);
            EXPECT_TRUE(first.PtInRect(newItems->GetRect().CenterPoint()));
        } else {
            EXPECT_LT(file.right, bar.Width() / 2);
            EXPECT_GE(viewTab.left, homeTab.right);
            EXPECT_GE(second.left, first.right);
        }
        // A click lands on what is drawn there: the View tab, then File, whose menu hangs from its
        // button's outer edge.
        ClickAt(ribbon.GetSafeHwnd(), viewTab);
        EXPECT_EQ(ribbon.GetActiveCategory(), view) << rightToLeft;
        ClickAt(ribbon.GetSafeHwnd(), file);
        CMFCRibbonPanelMenu* menu = ribbon.GetApplicationMenu();
        ASSERT_TRUE(menu) << rightToLeft;
        CRect dropped;
        ::GetWindowRect(menu->GetSafeHwnd(), &dropped);
        POINT corner{rightToLeft ? file.right : file.left, file.bottom};
        ::ClientToScreen(ribbon.GetSafeHwnd(), &corner);
        EXPECT_EQ(rightToLeft ? dropped.right : dropped.left, corner.x);
        EXPECT_EQ(dropped.top, corner.y);
        ribbon.CloseCategoryPopup();

        // The panes still give way in their order as the window narrows.
        SetWidth(800);
        const Widths narrow = Measure();
        EXPECT_GE(narrow.canvas, 299) << rightToLeft << " navigation " << narrow.navigation << " preview " << narrow.preview << " support " << narrow.support;
        window.DestroyWindow();
        m_window.reset();
    }
}

TEST_F(MainWindowLayoutTest, F4ShowsThePaneOnlyWithRoomForIt)
{
    CMainWnd& window = OpenContacts();
    ISupportBarManager* support = window.GetSupportBarManager();
    ASSERT_TRUE(support->IsPaneVisible());
    Command(cmd::kSupportPane);
    ASSERT_FALSE(support->IsPaneVisible());
    // The window's least height leaves the pane more than 341 pixels; its width can leave less than a bar's
    // 120: the pane stays hidden and the user is told.
    int width = 0, height = 0;
    window.GetSupportRoom(width, height);
    EXPECT_GE(height, 341);
    CRect frame;
    window.GetWindowRect(&frame);
    ::SetWindowPos(window.GetSafeHwnd(), nullptr, 0, 0, frame.Width() - (width - 119), frame.Height(),
                   SWP_NOZORDER | SWP_NOMOVE);
    window.GetSupportRoom(width, height);
    ASSERT_EQ(width, 119);
    Command(cmd::kSupportPane);
    EXPECT_FALSE(support->IsPaneVisible());
    ASSERT_EQ(m_boxes.texts.size(), 1u);
    EXPECT_EQ(m_boxes.texts[0],
              CString(u"There is not enough room to show the Support pane. Please resize the main window."));
    // One pixel more is room enough.
    window.GetWindowRect(&frame);
    ::SetWindowPos(window.GetSafeHwnd(), nullptr, 0, 0, frame.Width() + 1, frame.Height(), SWP_NOZORDER | SWP_NOMOVE);
    Command(cmd::kSupportPane);
    EXPECT_TRUE(support->IsPaneVisible());
    EXPECT_EQ(m_boxes.texts.size(), 1u);
}
