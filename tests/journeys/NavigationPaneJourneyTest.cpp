// A person works with the navigation pane of the real program (its own start-up on a fresh account and
// database, display-less): ticks a second calendar beside the default one, clicks a name to show that
// calendar alone, types "wor" into the folder search box, Enter, goes to "Work" by the arrows and opens it,
// widens the pane and clicks into the view, which ends the widening, switches sections by Ctrl+2 and
// the sections bar, drags the pane's divider wider; started again, the pane keeps its width.
#include "journeys/JourneyProgram.h"
#include "ui/calendar/CalendarFolderChecks.h"

#include "app/CApp.h"
#include "controls/ControlClock.h"
#include "featurepack/CPaneDivider.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationBarInfoPane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

int NewCalendar(CItemObjMan& items, const char16_t* name)
{
    CDbTreeFolderElem folder;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kEvents;
    folder.SetName(name);
    EXPECT_EQ(items.GetDbManager().CreateFolder(folder, items.GetFolderTreeStorage().GetDefaultFolderUid(3)), 0);
    return folder.m_uid;
}

// The middle of the item's name on screen.
POINT NameOf(CNavigationTreeCtrl& tree, int uid)
{
    HTREEITEM item = tree.FindFolderItem(uid, FALSE);
    EXPECT_NE(item, nullptr);
    tree.EnsureVisible(item);
    RECT r{};
    tree.GetItemRect(item, &r, TRUE);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(tree.m_hWnd, &p);
    return p;
}

// The left button pressed at one point, the hand moved to the other in two steps, and let go there.
void DragWithMouse(journey::JourneyProgram& program, POINT from, POINT to)
{
    PointerEvent event;
    event.kind = PointerEvent::Move;
    event.screen = from;
    RouteInputEvent(event);
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    program.Pump();
    event.kind = PointerEvent::Move;
    event.screen = POINT{(from.x + to.x) / 2, (from.y + to.y) / 2};
    RouteInputEvent(event);
    event.screen = to;
    RouteInputEvent(event);
    program.Pump();
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    program.Pump();
}

// Pumps the program's messages, its timers' included, for up to the milliseconds of real time or
// until the condition holds.
template <typename Condition>
bool PumpUntil(journey::JourneyProgram& program, Condition done, UINT milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        program.Pump();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The controls' clock of the widening tests: it stands still unless a test moves it.
DWORD g_controlNow = 0;
DWORD StillControlClock() { return g_controlNow; }

// The program started with a calendar of the name beside the default one, in the calendars' group,
// the main window 1280 x 800 showing the calendar with its view beside the pane.
struct WideningSetup {
    CMainWnd* window = nullptr;
    CNavigationBar* bar = nullptr;
};
WideningSetup OpenWithCalendar(journey::JourneyProgram& program, const char16_t* name)
{
    WideningSetup setup;
    CItemObjMan& items = program.app.GetItemManager();
    const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(3);
    const int added = NewCalendar(items, name);
    EXPECT_EQ(items.ReloadFolderTree(), 0);
    setup.window = program.OpenFromTray();
    if (!setup.window)
        return setup;
    ::SetForegroundWindow(setup.window->GetSafeHwnd());
    ::SetWindowPos(setup.window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    setup.bar = dynamic_cast<CNavigationBar*>(setup.window->GetNavigationBar());
    if (!setup.bar)
        return setup;
    auto& tree = *setup.bar->GetTreeOfSection(3);
    if (!tree.GetRootItem())
        return setup;
    const int group = tree.GetFolderData(tree.GetRootItem())->m_uid;
    EXPECT_EQ(items.GetDbManager().MoveFolderToGroup(added, calendar, group), 0);
    setup.bar->ReloadFolders(TRUE, &items.GetDbManager(), 8);
    EXPECT_NE(tree.FindFolderItem(added, FALSE), nullptr);
    return setup;
}

// A click in the middle of the strip's Extend/Restore button.
void ClickStripButton(journey::JourneyProgram& program, CNavigationBar& bar)
{
    CNavigationBarInfoPane* strip = bar.GetInfoPane();
    ASSERT_NE(strip, nullptr);
    const RECT& button = strip->GetButtonRect();
    POINT middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ::ClientToScreen(strip->m_hWnd, &middle);
    program.Click(middle);
}

CRect ScreenRect(CWnd& wnd)
{
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
}

std::vector<int> CheckedUids(CNavigationBar& bar)
{
    CArray<CFolderInfo> folders;
    bar.GetActiveFolders(folders);
    std::vector<int> uids;
    for (int i = 0; i < folders.GetSize(); ++i)
        uids.push_back(folders[i].m_uid);
    return uids;
}

} // namespace

TEST(NavigationPaneJourney, TickSearchOpenExtendSwitchAndComeBack)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    int calendar = 0, work = 0, home2 = 0, width = 0;
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CItemObjMan& items = program.app.GetItemManager();
        calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(3);
        work = NewCalendar(items, u"Work");
        home2 = NewCalendar(items, u"Home");
        ASSERT_EQ(items.ReloadFolderTree(), 0);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();
        auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
        ASSERT_NE(bar, nullptr) << "the program shows the real navigation pane";
        ASSERT_TRUE(bar->IsWindowVisible());
        EXPECT_EQ(window->GetActiveSection(), section::kCalendar);
        auto& tree = static_cast<CNavigationGroupTreeCtrl&>(*bar->GetTreeOfSection(3));
        EXPECT_EQ(CheckedUids(*bar), std::vector<int>{calendar});
        // The new calendars filed in the calendars' own group, as the folder commands file them.
        ASSERT_NE(tree.GetRootItem(), nullptr);
        const int group = tree.GetFolderData(tree.GetRootItem())->m_uid;
        ASSERT_EQ(items.GetDbManager().MoveFolderToGroup(work, calendar, group), 0);
        ASSERT_EQ(items.GetDbManager().MoveFolderToGroup(home2, work, group), 0);
        bar->ReloadFolders(TRUE, &items.GetDbManager(), 8);
        ASSERT_NE(tree.FindFolderItem(work, FALSE), nullptr);
        ASSERT_NE(tree.FindFolderItem(home2, FALSE), nullptr);

        // Ticked with the keyboard: Work shows beside the calendar.
        tree.SetFocus();
        tree.SelectItem(tree.FindFolderItem(work, FALSE));
        program.Chord(0, VK_SPACE);
        EXPECT_EQ(CheckedUids(*bar), (std::vector<int>{calendar, work}));
        // A click on Home's name: Home alone.
        program.Click(NameOf(tree, home2));
        EXPECT_EQ(CheckedUids(*bar), std::vector<int>{home2});

        // The search box: "wor", Enter (the text stays, the tree has the focus), down to Work, Enter.
        CEditSearchCtrl& box = bar->GetInfoPane()->GetEdit();
        box.SetFocus();
        program.Keys({'W'});
        program.Keys({'O'});
        program.Keys({'R'});
        EXPECT_EQ(box.GetWindowText().MakeLower(), CString(u"wor"));
        EXPECT_EQ(CString(tree.GetFilterText()).MakeLower(), CString(u"wor"));
        program.Chord(0, VK_RETURN);
        EXPECT_EQ(::GetFocus(), tree.m_hWnd);
        EXPECT_FALSE(box.GetWindowText().IsEmpty());
        // Work is above or below the selected row: the arrow that way.
        bool above = false;
        for (HTREEITEM item = tree.GetPrevVisibleItem(tree.GetSelectedItem()); item; item = tree.GetPrevVisibleItem(item))
            above = above || item == tree.FindFolderItem(work, FALSE);
        for (int presses = 0; presses < 10 && tree.GetSelectedItem() != tree.FindFolderItem(work, FALSE); ++presses)
            program.Chord(0, above ? VK_UP : VK_DOWN);
        EXPECT_EQ(tree.GetSelectedItem(), tree.FindFolderItem(work, FALSE));
        program.Chord(0, VK_RETURN);
        EXPECT_EQ(CheckedUids(*bar), std::vector<int>{work});
        ASSERT_NE(tree.GetActiveItemData(), nullptr);
        EXPECT_EQ(tree.GetActiveItemData()->m_uid, work);

        // Widened by the strip's button, then a click into the view ends it.
        CRect before;
        bar->GetWindowRect(&before);
        bar->ExtendPane(TRUE);
        EXPECT_TRUE(bar->IsExtended());
        CWnd* canvas = window->GetCanvas()->GetWnd();
        CRect view;
        canvas->GetWindowRect(&view);
        program.Click(POINT{view.right - 40, view.bottom - 40});
        EXPECT_TRUE(PumpUntil(program, [&] { return !bar->IsExtended(); }, 3 * CNavigationBar::kExtendTimeout));

        // Sections: Ctrl+2 and the sections bar's first button.
        program.Chord(VK_CONTROL, '2');
        EXPECT_EQ(window->GetActiveSection(), section::kContacts);
        EXPECT_EQ(bar->GetActiveTreeId(), 702u);
        CRect strip;
        window->GetSectionsBar()->GetPane()->GetWindowRect(&strip);
        program.Click(POINT{strip.CenterPoint().x, strip.top + strip.Width() / 2});
        EXPECT_EQ(window->GetActiveSection(), section::kCalendar);
        EXPECT_EQ(bar->GetActiveTreeId(), 701u);

        // The divider at the pane's right edge dragged 60 pixels to the right: a bar follows the hand,
        // the pane takes the width when the button is let go.
        CPaneDivider* divider = bar->GetDefaultPaneDivider();
        ASSERT_NE(divider, nullptr);
        CRect edge, paneBefore;
        divider->GetWindowRect(&edge);
        bar->GetWindowRect(&paneBefore);
        DragWithMouse(program, edge.CenterPoint(), POINT{edge.CenterPoint().x + 60, edge.CenterPoint().y});
        CRect paneAfter;
        bar->GetWindowRect(&paneAfter);
        EXPECT_EQ(paneAfter.Width(), paneBefore.Width() + 60);
        width = paneAfter.Width();
        window->SendMessage(WM_CLOSE);
    }
    EXPECT_EQ(int(DWORD(GetProfileInt(u"Window", u"NBS", 0)) & 0xFFFF), width);

    // Started again: the pane has the width it was left with.
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_NE(bar, nullptr);
    CRect pane;
    bar->GetWindowRect(&pane);
    EXPECT_EQ(pane.Width(), width);
    // Work alone ticked and the active calendar, as it was left.
    EXPECT_EQ(CheckedUids(*bar), std::vector<int>{work});
    auto& tree = static_cast<CNavigationGroupTreeCtrl&>(*bar->GetTreeOfSection(3));
    ASSERT_NE(tree.GetActiveItemData(), nullptr);
    EXPECT_EQ(tree.GetActiveItemData()->m_uid, work);
    window->SendMessage(WM_CLOSE);
}

// Widened by a click on the strip's button, the pane shows its longest name over the view (the name's
// right + 5, with the scroll bar when there is one); a click into the view gives the width back once
// the focus has been out of the pane for 700 ms of the controls' clock, and not a tick before, with
// the pane's own timer doing the looking.
TEST(NavigationPaneJourney, FocusLeavingTheWidenedPaneRestoresItAfter700Ms)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    g_controlNow = 5000;
    SetControlClock(&StillControlClock);
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        const std::u16string name(40, u'W');
        WideningSetup setup = OpenWithCalendar(program, name.c_str());
        ASSERT_NE(setup.bar, nullptr);
        CNavigationBar& bar = *setup.bar;
        CWnd& canvas = *setup.window->GetCanvas()->GetWnd();
        const CRect before = ScreenRect(bar);
        const CRect view = ScreenRect(canvas);
        CNavigationTreeCtrl& tree = *bar.GetTreeOfSection(3);

        ClickStripButton(program, bar);
        ASSERT_TRUE(bar.IsExtended());
        const int content = tree.GetContentRight() + 5 + ((tree.GetStyle() & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        const CRect wide = ScreenRect(bar);
        ASSERT_GT(content, before.Width()) << "the name is wider than the pane";
        ASSERT_LT(content, before.Width() + view.Width() - 60) << "and leaves some of the view uncovered";
        EXPECT_EQ(wide.Width(), content);
        EXPECT_EQ(wide.left, before.left);

        // The focus stays in the pane: ticks of the timer change nothing however long it stays.
        g_controlNow += 5 * CNavigationBar::kExtendTimeout;
        EXPECT_FALSE(PumpUntil(program, [&] { return !bar.IsExtended(); }, CNavigationBar::kExtendTimeout + 300));

        program.Click(POINT{view.right - 30, view.bottom - 40});
        const HWND focus = ::GetFocus();
        ASSERT_FALSE(focus == bar.m_hWnd || ::IsChild(bar.m_hWnd, focus)) << "the click took the focus into the view";
        // 699 ms out of the pane: the timer's ticks leave the pane widened.
        g_controlNow += CNavigationBar::kExtendTimeout - 1;
        EXPECT_FALSE(PumpUntil(program, [&] { return !bar.IsExtended(); }, CNavigationBar::kExtendTimeout + 300));
        EXPECT_EQ(ScreenRect(bar).Width(), content);
        // The 700th: the next tick gives the width back.
        g_controlNow += 1;
        EXPECT_TRUE(PumpUntil(program, [&] { return !bar.IsExtended(); }, 3 * CNavigationBar::kExtendTimeout));
        EXPECT_EQ(ScreenRect(bar), before);
        setup.window->SendMessage(WM_CLOSE);
    }
    SetControlClock(nullptr);
}

// However long the longest name, the widened pane covers at most the view beside it: the width
// before plus the view's.
TEST(NavigationPaneJourney, TheWidenedPaneCoversAtMostTheViewBesideIt)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    const std::u16string name(250, u'W');
    WideningSetup setup = OpenWithCalendar(program, name.c_str());
    ASSERT_NE(setup.bar, nullptr);
    CNavigationBar& bar = *setup.bar;
    const CRect before = ScreenRect(bar);
    const CRect view = ScreenRect(*setup.window->GetCanvas()->GetWnd());
    ASSERT_GT(view.Width(), 300);
    CNavigationTreeCtrl& tree = *bar.GetTreeOfSection(3);
    ASSERT_GT(tree.GetContentRight(), before.Width() + view.Width()) << "the name is wider than both";

    ClickStripButton(program, bar);
    ASSERT_TRUE(bar.IsExtended());
    const CRect wide = ScreenRect(bar);
    EXPECT_EQ(wide.Width(), before.Width() + view.Width());
    EXPECT_EQ(wide.left, before.left);
    EXPECT_EQ(wide.Height(), before.Height());

    // The button again (now "Restore"): the width before.
    ClickStripButton(program, bar);
    EXPECT_FALSE(bar.IsExtended());
    EXPECT_EQ(ScreenRect(bar), before);
    setup.window->SendMessage(WM_CLOSE);
}

// A person ticks a second calendar beside the default one in the agenda or the month view, closes the
// program and starts it again: the pane shows the calendars he left ticked; he unticks it, and the next
// start shows it unticked.
TEST(NavigationPaneJourney, TheCalendarsTickedAreTickedAfterARestart)
{
    for (const int view : {15, 4}) { // the agenda, the month view
        SCOPED_TRACE(view);
        testsupport::TempHome home;
        CScriptedMessageBoxPresenter boxes;
        CScopedMessageBoxPresenter scoped(boxes);
        WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
        WriteProfileInt(u"Calendar", u"SView", view);
        int calendar = 0, work = 0;
        // One start of the program: optionally Space on Work in the calendars' tree, then the ticked
        // calendars as the pane showed them, before the window closes.
        const auto session = [&](bool toggleWork, bool firstStart) {
            journey::JourneyProgram program;
            EXPECT_TRUE(program.started);
            CItemObjMan& items = program.app.GetItemManager();
            if (firstStart) {
                calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(3);
                work = NewCalendar(items, u"Work");
                EXPECT_EQ(items.ReloadFolderTree(), 0);
            }
            CMainWnd* window = program.OpenFromTray();
            EXPECT_TRUE(window);
            std::vector<int> ticked;
            if (!window)
                return ticked;
            ::SetForegroundWindow(window->GetSafeHwnd());
            ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
            program.Pump();
            auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
            EXPECT_NE(bar, nullptr);
            if (!bar)
                return ticked;
            auto& tree = static_cast<CNavigationGroupTreeCtrl&>(*bar->GetTreeOfSection(3));
            if (firstStart) {
                const int group = tree.GetFolderData(tree.GetRootItem())->m_uid;
                EXPECT_EQ(items.GetDbManager().MoveFolderToGroup(work, calendar, group), 0);
                bar->ReloadFolders(TRUE, &items.GetDbManager(), 8);
            }
            if (toggleWork) {
                tree.SetFocus();
                tree.SelectItem(tree.FindFolderItem(work, FALSE));
                program.Chord(0, VK_SPACE);
                program.Pump();
            }
            ticked = CheckedUids(*bar);
            ICanvasView* shown = window->GetActiveView();
            EXPECT_TRUE(shown && shown->GetViewKind() == view);
            // What the view stored is what the next start's pane reads.
            EXPECT_EQ(calendartest::CalendarCheckOf(items.GetDbManager(), items.GetFolderTreeStorage(), work),
                      ticked.size() == 2 ? 1 : 0);
            window->SendMessage(WM_CLOSE);
            return ticked;
        };
        const std::vector<int> ticked = session(true, true);
        ASSERT_EQ(ticked, (std::vector<int>{calendar, work}));
        EXPECT_EQ(session(false, false), ticked) << "Work kept its tick";
        EXPECT_EQ(session(true, false), std::vector<int>{calendar});
        EXPECT_EQ(session(false, false), std::vector<int>{calendar}) << "Work kept its missing tick";
    }
}
