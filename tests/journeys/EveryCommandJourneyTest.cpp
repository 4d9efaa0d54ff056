// Every command a person can press is either run by a handler or shown disabled, in the real program
// (its own start-up on a fresh account and database, display-less) with an event and a note stored:
// in each section, with the view's first item clicked, at the message loop's idle moment, each enabled
// button of the ribbon (its tabs, the application menu, the quick-access tool bar) finds a handler
// on the main window's route. New Items offers only the kinds an editor opens.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"

#include "app/ItemEditors.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonEdit.h"
#include "featurepack/CMFCRibbonGallery.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/CCmdTarget.h"
#include "framework/CWinApp.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace everycommand {

using journey::JourneyProgram;

constexpr int kImportICalendar = 2;

// Walks depth first and adds each element ahead of its children, so a menu button and the entries
// under it both end up in the list. A null element is ignored, which lets callers pass on whatever
// the ribbon returns.
void Collect(CMFCRibbonBaseElement* element, std::vector<CMFCRibbonBaseElement*>& found)
{
    if (!element)
        return;
    found.push_back(element);
    if (auto* group = dynamic_cast<CMFCRibbonButtonsGroup*>(element))
        for (int i = 0; i < group->GetCount(); ++i)
            Collect(group->GetButton(i), found);
    if (auto* button = dynamic_cast<CMFCRibbonButton*>(element))
        for (int i = 0; i < button->GetSubItemCount(); ++i)
            Collect(button->GetSubItem(i), found);
}

// The buttons a person sees with the shown tab: its own, the application menu's and the quick access
// tool bar's (a hidden tab's states are asked when it is shown).
std::vector<CMFCRibbonBaseElement*> RibbonButtons(CVLMFCRibbonBar& ribbon)
{
    // The list can hold the same button more than once across calls: the main category and the
    // quick access tool bar are gathered again for each tab that is shown. The main or the active
    // category may be null and is then skipped.
    std::vector<CMFCRibbonBaseElement*> found;
    std::vector<CMFCRibbonCategory*> categories{ribbon.GetMainCategory(), ribbon.GetActiveCategory()};
    for (CMFCRibbonCategory* category : categories)
        if (category)
            for (int p = 0; p < category->GetPanelCount(); ++p)
                for (int e = 0; e < category->GetPanel(p)->GetCount(); ++e)
                    Collect(category->GetPanel(p)->GetElement(e), found);
    for (int i = 0; i < ribbon.GetQuickAccessToolbar().GetCount(); ++i)
        Collect(ribbon.GetQuickAccessToolbar().GetButton(i), found);
    return found;
}

// Asks whether a handler exists without running it. As in MFC, a non-null AFX_CMDHANDLERINFO makes
// OnCmdMsg fill in the handler it found and return TRUE instead of calling it. With a null pointer
// here the test would really carry out each command, deletes and dialogs included.
bool Runs(CCmdTarget& target, UINT id)
{
    AFX_CMDHANDLERINFO info{};
    return target.OnCmdMsg(id, CN_COMMAND, nullptr, &info) != FALSE;
}

// Labels a command for failure messages; an id with no row, or a row with no name, shows as "?"
// followed by the number, so the id can still be looked up.
std::string Name(UINT id)
{
    const CommandRow* row = FindCommandRow(MainCommandTable(), id);
    return std::string(CStringA(row && row->name ? row->name : u"?").GetString()) + " (" + std::to_string(id) + ")";
}

CBaseTable* ActiveTable(CMainWnd& window)
{
    CBaseViewWnd* view = journey::ActiveViewWnd(window);
    return view ? view->GetActiveTable() : nullptr;
}

// The first drawn item of the view clicked, when it has one.
void SelectFirstItem(JourneyProgram& program, CMainWnd& window)
{
    CBaseTable* table = ActiveTable(window);
    if (!table)
        return;
    // Items scrolled out of the client area have an empty intersection and are passed over. The
    // click goes to the middle of the visible part, not of the item: in a client area starting at
    // 0, an item from -60 to 20 has its middle at -20, outside the window, while its shown part 0
    // to 20 is clicked at 10.
    for (int i = 0; i < table->GetVisualItemCount(); ++i) {
        RECT rect{};
        table->GetItemRect(i, rect);
        RECT client{}, shown{};
        ::GetClientRect(table->m_hWnd, &client);
        if (::IntersectRect(&shown, &rect, &client)) {
            program.Click(JourneyProgram::ToScreen(*table, {(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2}));
            return;
        }
    }
}

// The members' order matters: the scoped presenter holds on to boxes, so boxes is declared first
// and outlives it. The window belongs to the running program and must not be used once program is
// reset.
struct Program {
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped{boxes};
    std::unique_ptr<JourneyProgram> program;
    CMainWnd* window = nullptr;

    // Returns void because the ASSERT macros leave the function with a plain return. That return
    // does not stop the calling test, so callers wrap the call in ASSERT_NO_FATAL_FAILURE before
    // they use program or window.
    void Start()
    {
        WriteProfileInt(u"Common", u"X", 0);
        SetWorkerCompletionPause(0);
        const std::string file = home.Dir().Path() + "/plans.ics";
        testsupport::WriteFileBytes(
            file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:review-17\r\nDTSTART:" +
                      journey::ICalStamp(journey::At(0, 10), true) + "\r\nDTEND:" +
                      journey::ICalStamp(journey::At(0, 11), true) + "\r\nSUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        program = std::make_unique<JourneyProgram>();
        ASSERT_TRUE(program->started);
        CItemObjMan& items = program->app.GetItemManager();
        CNoteObj note;
        // The current user has to be set first, since the owner and the user added next are read
        // back from it.
        note.SetCurrentUser(items.GetDbManager().GetSessionUserName());
        note.SetUserOwner(note.GetCurrentUser());
        note.AddUser(note.GetCurrentUser());
        note.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
        note.SetName(u"Groceries");
        ASSERT_EQ(items.SaveNote(note, 0, 0), 0);
        window = program->OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
        program->Pump();
        // The import goes through the main window, so unlike the note, which is saved straight
        // through the item manager, it has to wait until the window is open.
        window->ImportFile(kImportICalendar, CString(file.c_str()));
        program->Pump();
    }
    ~Program()
    {
        // The program is shut down while the pause is still 0; only then is the pause set to 2000
        // for whatever runs next in this process. This also runs when Start stopped early, where
        // program may still be null and reset does nothing.
        program.reset();
        SetWorkerCompletionPause(2000);
    }
};


TEST(EveryCommandJourney, EachEnabledRibbonCommandIsRunByAHandlerInEverySection)
{
    Program run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    JourneyProgram& program = *run.program;
    CMainWnd& window = *run.window;
    const std::map<UINT, int> newItems{{cmd::kNewContact, itemkind::kContact},
                                       {cmd::kNewEvent, itemkind::kEvent},
                                       {cmd::kNewNote, itemkind::kNote},
                                       {cmd::kNewTask, itemkind::kTask}};
    for (const int section : {section::kFolders, section::kCalendar, section::kContacts, section::kNotes, section::kTasks}) {
        SCOPED_TRACE("section " + std::to_string(section));
        window.ActivateSection(section, FALSE, nullptr);
        program.Pump();
        SelectFirstItem(program, window);
        // The idle pass comes after the click so that the button states reflect the selected item,
        // not the state before it.
        program.Idle();
        // A set, so that a command gathered again with several tabs is reported once per section.
        std::set<UINT> idle;
        int enabled = 0;
        CVLMFCRibbonBar& ribbon = *window.GetRibbon();
        std::vector<CMFCRibbonBaseElement*> buttons;
        for (int i = 0; i < ribbon.GetCategoryCount(); ++i) {
            // The tab must be active before its buttons are gathered, because RibbonButtons reads
            // the active category, and showing it is also what brings its states up to date. The
            // states are read only after this loop, when most tabs are hidden again but keep what
            // they were given.
            if (!ribbon.GetCategory(i)->IsVisible() || !ribbon.SetActiveCategory(ribbon.GetCategory(i)))
                continue;
            const std::vector<CMFCRibbonBaseElement*> shown = RibbonButtons(ribbon);
            buttons.insert(buttons.end(), shown.begin(), shown.end());
        }
        for (CMFCRibbonBaseElement* element : buttons) {
            auto* button = dynamic_cast<CMFCRibbonButton*>(element);
            const UINT id = element->GetID();
            // Edits and galleries are buttons by type too, so the cast above lets them through and
            // they need their own checks.
            if (!button || id == 0 || id == UINT(-1) || dynamic_cast<CMFCRibbonEdit*>(button) ||
                dynamic_cast<CMFCRibbonGallery*>(button))
                continue;
            // Checked ahead of the skip below, as a disabled button is a valid result here: it
            // must be disabled exactly when its kind has no editor.
            if (auto kind = newItems.find(id); kind != newItems.end())
                EXPECT_EQ(element->IsDisabled() != FALSE, !HasItemEditor(kind->second)) << Name(id);
            // A button that opens a menu does its work there.
            if (element->IsDisabled() || button->HasMenu())
                continue;
            ++enabled;
            if (!Runs(window, id))
                idle.insert(id);
        }
        // Guards against an empty pass: with nothing enabled, the idle set would be empty and the
        // section would succeed without testing a command. Repeated buttons count each time.
        EXPECT_GT(enabled, 10) << "the ribbon offers its commands";
        for (const UINT id : idle)
            ADD_FAILURE() << Name(id) << " is enabled and nothing runs it";
    }
}

// The idle time asks only the shown tab's commands; a hidden tab's are asked as it is shown, so that it
// shows them right: a state left wrong on a hidden tab stays so while it is hidden and is right once shown.
TEST(EveryCommandJourney, AHiddenTabsCommandStatesAreAskedWhenItIsShown)
{
    Program run;
    ASSERT_NO_FATAL_FAILURE(run.Start());
    JourneyProgram& program = *run.program;
    CMainWnd& window = *run.window;
    window.ActivateSection(section::kCalendar, FALSE, nullptr);
    program.Pump();
    program.Idle();
    CVLMFCRibbonBar& ribbon = *window.GetRibbon();
    CMFCRibbonCategory* shown = ribbon.GetActiveCategory();
    ASSERT_TRUE(shown);
    CMFCRibbonCategory* hidden = nullptr;
    CMFCRibbonBaseElement* probe = nullptr;
    for (int i = 0; i < ribbon.GetCategoryCount() && !probe; ++i) {
        CMFCRibbonCategory* category = ribbon.GetCategory(i);
        if (category == shown || !category->IsVisible())
            continue;
        // Looks only at a panel's direct elements, not inside groups or menus; the probe condition
        // in all three loops ends the search at the first match.
        for (int p = 0; p < category->GetPanelCount() && !probe; ++p)
            for (int e = 0; e < category->GetPanel(p)->GetCount() && !probe; ++e) {
                auto* button = dynamic_cast<CMFCRibbonButton*>(category->GetPanel(p)->GetElement(e));
                if (button && button->GetID() != 0 && button->GetID() != UINT(-1) && !button->HasMenu() &&
                    !dynamic_cast<CMFCRibbonEdit*>(button) && !dynamic_cast<CMFCRibbonGallery*>(button)) {
                    hidden = category;
                    probe = button;
                }
            }
    }
    ASSERT_TRUE(probe) << "a command button on a hidden tab";
    ASSERT_TRUE(ribbon.SetActiveCategory(hidden));
    // Showing the tab once gives the correct state to compare with later.
    const BOOL right = probe->IsDisabled();
    ASSERT_TRUE(ribbon.SetActiveCategory(shown));
    // The wrong state is set only after switching back, since showing the tab again would correct
    // it.
    probe->SetDisabled(!right);
    program.Idle();
    EXPECT_EQ(probe->IsDisabled(), !right) << "the hidden tab is not asked: " << Name(probe->GetID());
    ASSERT_TRUE(ribbon.SetActiveCategory(hidden));
    // No idle pass runs between the switch and this check, so the switch itself must have
    // refreshed the state.
    EXPECT_EQ(probe->IsDisabled(), right) << "shown, it is asked: " << Name(probe->GetID());
}

} // namespace everycommand
