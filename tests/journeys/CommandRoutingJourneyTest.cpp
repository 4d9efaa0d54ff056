// Every command the main window offers (its ribbon, quick access tool bar, application menu and
// accelerator keys) reaches exactly one handler in every section, along the main window's own route:
// the active view for the commands it answers first, then the focused window, the main window's
// message map and the program. A handler removed leaves a command with none; a handler written
// twice on the route gives it two. Ctrl+F focuses the navigation pane's search box from inside the
// pane and goes to the view header otherwise.
#include "journeys/JourneyProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/Accelerators.h"
#include "framework/CCmdTarget.h"
#include "framework/CWinApp.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/mainframe/MainFrameSettings.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationBarInfoPane.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using journey::JourneyProgram;

void CollectIds(CMFCRibbonBaseElement* element, std::set<UINT>& ids)
{
    if (!element)
        return;
    const UINT id = element->GetID();
    if (id != 0 && id != UINT(-1))
        ids.insert(id);
    if (auto* button = dynamic_cast<CMFCRibbonButton*>(element))
        for (int i = 0; i < button->GetSubItemCount(); ++i)
            CollectIds(button->GetSubItem(i), ids);
}

void CollectIds(CMFCRibbonCategory* category, std::set<UINT>& ids)
{
    if (!category)
        return;
    for (int p = 0; p < category->GetPanelCount(); ++p)
        for (int e = 0; e < category->GetPanel(p)->GetCount(); ++e)
            CollectIds(category->GetPanel(p)->GetElement(e), ids);
}

std::vector<ACCEL> MainAcceleratorKeys()
{
    HACCEL table = CreateMainAccelerators();
    std::vector<ACCEL> keys(size_t(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, keys.data(), int(keys.size()));
    DestroyAcceleratorTable(table);
    return keys;
}

// The commands of the main window's bars and keys.
std::set<UINT> OfferedCommands(CMainWnd& window)
{
    std::set<UINT> ids;
    for (int index = 1; index <= 20; ++index)
        CollectIds(window.GetRibbonCategory(index), ids);
    if (CVLMFCRibbonBar* ribbon = window.GetRibbon()) {
        CollectIds(ribbon->GetMainCategory(), ids);
        for (int i = 0; i < ribbon->GetCategoryCount(); ++i)
            CollectIds(ribbon->GetCategory(i), ids);
    }
    for (const ACCEL& key : MainAcceleratorKeys())
        ids.insert(key.cmd);
    return ids;
}

// The route of CMainWnd::OnCmdMsg, each step asked only whether it has a handler.
std::vector<const char*> Targets(CMainWnd& window, UINT id)
{
    std::vector<const char*> found;
    AFX_CMDHANDLERINFO info{};
    if (mainwnd::IsActiveViewCommand(id))
        if (ICanvasView* view = window.GetActiveView())
            if (CWnd* wnd = view->GetViewWnd(); wnd && wnd != &window && wnd->OnCmdMsg(id, CN_COMMAND, nullptr, &info))
                found.push_back("active view");
    const HWND focus = ::GetFocus();
    if (focus && focus != window.m_hWnd && ::IsChild(window.m_hWnd, focus))
        if (CWnd* focused = CWnd::FromHandlePermanent(focus); focused && focused->OnCmdMsg(id, CN_COMMAND, nullptr, &info))
            found.push_back("focused window");
    if (window.CCmdTarget::OnCmdMsg(id, CN_COMMAND, nullptr, &info))
        found.push_back("main window");
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, CN_COMMAND, nullptr, &info))
        found.push_back("program");
    return found;
}

// Offered, but their windows are still to come (options, help and support, reminders, moving and
// copying to a folder; the print preview's own buttons, answered while a preview is open): no handler on the route yet. A handler added
// for one takes it off this list. Deleted Items' "List" and the Recent Searches button have update
// handlers only, as their menus do the work.
const std::set<UINT> kStillToCome = {
    cmd::kHelpTopics,
    cmd::kKeyboardShortcuts, cmd::kTechnicalSupport, cmd::kProgramOnTheWeb, cmd::kAbout,
    cmd::kIncludePastItems, cmd::kDeletedItemsView, cmd::kRecentSearches,
    cmd::kNoRecentSearches, 35232, 35233, 35234, 58112, 58113, 58114, 58115, 58116, 58117, 58118,
};

// Answered by some views only: the route asks the active view, and a view without them leaves them
// unanswered (disabled); Select All is the list tables'.
bool AnsweredBySomeViews(UINT id)
{
    return mainwnd::IsActiveViewCommand(id) || id == cmd::kSelectAll;
}

} // namespace

TEST(CommandRoutingJourney, EveryOfferedCommandReachesExactlyOneHandlerInEverySection)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();

    const std::set<UINT> offered = OfferedCommands(*window);
    EXPECT_GT(offered.size(), 150u);
    EXPECT_TRUE(offered.count(cmd::kFocusSearchBox)) << "Ctrl+F is a key of the main window";
    for (const int section : {section::kFolders, section::kCalendar, section::kContacts, section::kNotes, section::kTasks}) {
        window->ActivateSection(section, FALSE, nullptr);
        program.Pump();
        ASSERT_EQ(window->GetActiveSection(), section);
        for (const UINT id : offered) {
            const std::vector<const char*> targets = Targets(*window, id);
            const CommandRow* row = FindCommandRow(MainCommandTable(), id);
            const CStringA name(row && row->name ? row->name : u"?");
            if (kStillToCome.count(id)) {
                EXPECT_TRUE(targets.empty()) << name.GetString() << " (" << id << ") has a handler now";
                continue;
            }
            std::string where;
            for (const char* target : targets)
                where += std::string(" ") + target;
            const std::string what = "section " + std::to_string(section) + ": " + name.GetString() + " (" +
                                     std::to_string(id) + ") reaches" + (where.empty() ? " nothing" : where);
            if (AnsweredBySomeViews(id)) {
                EXPECT_LE(targets.size(), 1u) << what;
            } else if (id == cmd::kOpenItem) {
                // The focused table opens its selection itself (its item commands are run-time state,
                // the one exception to the message maps); elsewhere the main window hands it to the view.
                EXPECT_GE(targets.size(), 1u) << what;
                EXPECT_LE(targets.size(), 2u) << what;
            } else {
                EXPECT_EQ(targets.size(), 1u) << what;
            }
        }
    }
}

TEST(CommandRoutingJourney, TheDayViewAnswersTheDateAndTimeScaleCommandsAlone)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    window->ActivateSection(section::kCalendar, FALSE, nullptr);
    window->SendMessage(WM_COMMAND, cmd::kDayView);
    program.Pump();
    ASSERT_TRUE(window->GetActiveView());
    ASSERT_EQ(window->GetActiveView()->GetViewKind(), viewkind::kDays);
    for (const UINT id : {cmd::kStepBack, cmd::kStepForward, cmd::kGoToToday, cmd::kGoToDate, cmd::kSixtyMinutes,
                          cmd::kThirtyMinutes, cmd::kFifteenMinutes, cmd::kTenMinutes, cmd::kSixMinutes,
                          cmd::kFiveMinutes, cmd::kWorkingHoursOnly}) {
        const std::vector<const char*> targets = Targets(*window, id);
        ASSERT_EQ(targets.size(), 1u) << id;
        EXPECT_STREQ(targets.front(), "active view") << id;
    }
}

TEST(CommandRoutingJourney, CtrlFFocusesTheNavigationPanesSearchBoxFromInsideThePane)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Pump();
    auto* navigation = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_TRUE(navigation && navigation->GetInfoPane());
    CWnd& box = navigation->GetInfoPane()->GetEdit();
    ASSERT_TRUE(box.GetSafeHwnd());

    // The focus in the pane's tree: Ctrl+F moves it to the pane's search box.
    CWnd* tree = CWnd::FromHandlePermanent(::GetWindow(navigation->GetPane()->m_hWnd, GW_CHILD));
    ASSERT_TRUE(tree);
    navigation->GetPane()->SetFocus();
    ASSERT_TRUE(::IsChild(navigation->GetPane()->m_hWnd, ::GetFocus()) || ::GetFocus() == navigation->GetPane()->m_hWnd);
    program.Chord(VK_CONTROL, 'F');
    EXPECT_EQ(::GetFocus(), box.m_hWnd);

    // The focus in the view: the command goes to the view header, not to the pane's box.
    ICanvasView* view = window->GetActiveView();
    ASSERT_TRUE(view && view->GetViewWnd());
    view->GetViewWnd()->SetFocus();
    const HWND before = ::GetFocus();
    ASSERT_NE(before, box.m_hWnd);
    program.Chord(VK_CONTROL, 'F');
    EXPECT_NE(::GetFocus(), box.m_hWnd);
}
