// A person shapes the folders in the real program (its own start-up on a fresh account and database,
// display-less): makes calendar folder "Projects" from the ribbon's New Folder, renames it by F2, drags an
// event from the week view onto it and moves another there with Move to Folder, filters the folder's list
// by the search box and gives the event found a category, moves the folder into
// another folder, deletes it into Deleted Items and restores it with Move Folder, deletes it again and
// empties Deleted Items from the folder's menu; drags a task from the TaskPad onto a day of the date
// navigator and jumps to "M" on the contacts' alphabet bar; started again, all is as left.
#include "journeys/CalendarSteps.h"
#include "journeys/DialogSteps.h"
#include "journeys/JourneyProgram.h"

#include "app/CApp.h"
#include "framework/DialogManager.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CInfoPaneWnd.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/controls/CCategoriesExDlg.h"
#include "ui/controls/CCheckListBoxEx.h"
#include "ui/controls/CFolderDialogTreeCtrl.h"
#include "ui/controls/CFolderNewDlg.h"
#include "ui/controls/CFolderSelectDlg.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/contacts/CContactViewWnd.h"
#include "ui/contacts/CContactsAlphabetBar.h"
#include "ui/tasks/CTaskPadBar.h"
#include "framework/MenuTracking.h"
#include "items/CContactObj.h"
#include "items/CTaskObj.h"
#include "items/views/CUpdateObjectsParams.h"
#include "items/FieldIds.h"
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace folderjourney {

using journey::AddDialogStep;
using journey::AllDialogStepsAnswered;
using journey::JourneyProgram;

// The new folder's name typed and taken; its properties, which a new folder opens next, taken as they are.
void NameAndOk(const char16_t* name)
{
    AddDialogStep({IDC_FOLDER_NAME, [name](HWND dialog) {
                           ::SetDlgItemTextW(dialog, IDC_FOLDER_NAME, name);
                           ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                       }});
    AddDialogStep({IDOK, [name](HWND dialog) {
                           char16_t caption[64] = {};
                           ::GetWindowTextW(dialog, caption, 64);
                           EXPECT_EQ(std::u16string(caption), u"Folder Properties");
                           char16_t shown[64] = {};
                           if (HWND field = journey::FindControl(dialog, IDC_FOLDER_NAME))
                               ::GetWindowTextW(field, shown, 64);
                           EXPECT_EQ(std::u16string(shown), std::u16string(name)) << "the new folder's own properties";
                           ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                       }});
}

void ChooseAndOk(int uid)
{
    AddDialogStep({IDC_FOLDER_SELECT_TREE, [uid](HWND dialog) {
                           auto* tree = dynamic_cast<CFolderDialogTreeCtrl*>(
                               CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_FOLDER_SELECT_TREE)));
                           ASSERT_NE(tree, nullptr);
                           ASSERT_NE(tree->FindItemByUid(uid), nullptr) << uid;
                           tree->SelectItem(tree->FindItemByUid(uid));
                           ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                       }});
}

// The folder of that name as the database holds it now: uid, parent and deleted flag (uid 0: none).
struct Stored {
    int uid = 0;
    int parent = 0;
    bool deleted = false;
};
void FindByName(const CDbTreeFolderElem& element, const char16_t* name, Stored& stored)
{
    if (element.GetName() == name && element.m_kind == folderkind::kFolder) {
        stored.uid = element.m_uid;
        stored.parent = element.GetParent() ? element.GetParent()->m_uid : 0;
        stored.deleted = element.IsDeleted();
    }
    for (int i = 0; i < element.GetChildCount(); ++i)
        FindByName(*element.GetChildAt(i), name, stored);
}

Stored ReadFolder(CItemObjMan& items, const char16_t* name)
{
    CDbTreeFolderStorage fresh;
    EXPECT_EQ(items.GetDbManager().LoadFolderTree(fresh), 0);
    Stored stored;
    FindByName(fresh, name, stored);
    return stored;
}

int FolderOfEvent(CItemObjMan& items, const char* name)
{
    return dbtest::QueryInt(items.GetDbManager().GetConnection(),
                            std::string("SELECT F.UIDFOLDER FROM FOLDERCONTENT F JOIN EVENTS E ON E.UID = F.UID "
                                        "WHERE E.SZ_NAME = '") +
                                name + "'");
}

// How many categories the event of that name has in the database.
int CategoriesOfEvent(CItemObjMan& items, const char* name)
{
    return dbtest::QueryInt(items.GetDbManager().GetConnection(),
                            std::string("SELECT COUNT(*) FROM CATEGORIES C JOIN EVENTS E ON E.UID = C.UID "
                                        "WHERE E.SZ_NAME = '") +
                                name + "'");
}

void StoreEvent(CItemObjMan& items, const CString& user, const char16_t* name, const COleDateTime& start)
{
    CEventObj event;
    event.SetCurrentUser(user);
    event.SetUserOwner(user);
    event.AddUser(user);
    event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(name);
    eventtest::SetTimed(event, start, start + COleDateTimeSpan(0, 1, 0, 0), eventtest::UtcZone());
    ASSERT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
}

// The task saved and told to the windows, as a save from its editor tells them.
void StoreTask(CItemObjMan& items, CMainWnd& window, const char16_t* name, const COleDateTime& due)
{
    const CString user = items.GetDbManager().GetSessionUserName();
    CTaskObj task;
    task.SetCurrentUser(user);
    task.SetUserOwner(user);
    task.AddUser(user);
    task.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask));
    task.SetName(name);
    task.SetDueDate(due);
    ASSERT_EQ(items.SaveTask(task, 0, 0), 0);
    CUpdateObjectsParams notice(updateop::kSaved, 0, 0);
    notice.m_items.Add(new CTaskObj(task));
    window.OnItemsChanged(notice);
}

void StoreContact(CItemObjMan& items, const CString& user, const char16_t* first, const char16_t* last)
{
    CContactObj contact;
    contact.SetCurrentUser(user);
    contact.SetUserOwner(user);
    contact.AddUser(user);
    contact.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
    contact.SetFieldText(contactslot::kFirstName, first);
    contact.SetFieldText(contactslot::kLastName, last);
    // Filed as the editor files a new contact: "Last, First".
    contact.SetFieldText(contactslot::kFileAs, CString(last) + u", " + first);
    ASSERT_EQ(items.SaveContact(contact, 0, 0), 0);
}

// The day the task of that name is due, as the database holds it.
std::string DueOfTask(CItemObjMan& items, const char* name)
{
    return dbtest::QueryText(items.GetDbManager().GetConnection(),
                             std::string("SELECT CAST(T.DT_DUE AS DATE) FROM TASKS T WHERE T.SZ_NAME = '") + name + "'");
}

// The middle of a tree item's name on screen.
POINT NameOf(CNavigationTreeCtrl& tree, int uid)
{
    HTREEITEM item = tree.FindFolderItem(uid, FALSE);
    EXPECT_NE(item, nullptr) << uid;
    tree.EnsureVisible(item);
    RECT r{};
    tree.GetItemRect(item, &r, TRUE);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(tree.m_hWnd, &p);
    return p;
}

} // namespace folderjourney

using namespace folderjourney;

TEST(FolderManagementJourney, AFolderIsMadeRenamedFilledMovedDeletedRestoredAndKept)
{
    testsupport::TempHome home;
    eventtest::ScopedZone utc{"UTC"};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    journey::StartDialogSteps();
    int launch = 0, archive = 0;
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CItemObjMan& items = program.app.GetItemManager();
        // Two events of today in the default calendar.
        const CString user = items.GetDbManager().GetSessionUserName();
        StoreEvent(items, user, u"Kickoff", journey::At(0, 9));
        StoreEvent(items, user, u"Review", journey::At(0, 14));
        for (const auto& [first, last] : {std::pair{u"Ada", u"Adams"}, {u"Mia", u"Miller"}, {u"Anna", u"Weber"}})
            StoreContact(items, user, first, last);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();
        auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
        ASSERT_NE(bar, nullptr);
        const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(3);
        CNavigationTreeCtrl& calendars = *bar->GetTreeOfSection(3);

        // New Folder on the ribbon: the dialog opens below the calendar, "Projects" is typed.
        NameAndOk(u"Projects");
        program.Idle();
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kNewFolder));
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered()) << "the new-folder dialog opened";
        const Stored made = ReadFolder(items, u"Projects");
        ASSERT_NE(made.uid, 0);
        EXPECT_EQ(made.parent, calendar);
        ASSERT_NE(calendars.FindFolderItem(made.uid, FALSE), nullptr) << "the calendar tree shows it";

        // F2 on it: "Launch" typed, Enter.
        calendars.SetFocus();
        calendars.SelectItem(calendars.FindFolderItem(made.uid, FALSE));
        program.Chord(0, VK_F2);
        ASSERT_TRUE(calendars.IsEditingLabel());
        program.Chord(VK_CONTROL, 'A');
        program.Type(u"Launch");
        program.Chord(0, VK_RETURN);
        launch = ReadFolder(items, u"Launch").uid;
        EXPECT_EQ(launch, made.uid) << "renamed";

        // Two events of today in the week view: one dragged onto the folder, one moved by Move to Folder.
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
        CBaseViewWnd* view = journey::ActiveViewWnd(*window);
        ASSERT_NE(view, nullptr);
        calendars.SetFocus();
        calendars.SelectItem(calendars.FindFolderItem(calendar, FALSE));
        program.Chord(0, VK_RETURN);
        window->SendMessage(WM_COMMAND, cmd::kGoToToday);
        program.Pump();
        CMultiDayTable* table = journey::ShownDaysTable(*window);
        ASSERT_NE(table, nullptr);
        const int kickoff = journey::FindDrawnItem(*table, u"Kickoff", journey::At(0, 9));
        ASSERT_GE(kickoff, 0) << "the week view shows the event";
        RECT block{};
        table->GetItemRect(kickoff, block);
        PointerEvent event;
        event.kind = PointerEvent::Move;
        event.screen = JourneyProgram::ToScreen(*table, POINT{(block.left + block.right) / 2, (block.top + block.bottom) / 2});
        RouteInputEvent(event);
        event.kind = PointerEvent::Press;
        RouteInputEvent(event);
        event.kind = PointerEvent::Move;
        event.screen.x += 20;
        RouteInputEvent(event);
        event.screen = NameOf(calendars, launch);
        RouteInputEvent(event);
        event.screen.x += 1;
        RouteInputEvent(event);
        event.kind = PointerEvent::Release;
        RouteInputEvent(event);
        program.Pump();
        EXPECT_EQ(FolderOfEvent(items, "Kickoff"), launch) << "dragged onto the folder";

        // In the Folders section the calendar opens in the calendar's last view (the week); its list
        // from the ribbon: "Review" chosen and moved by Move to Folder.
        program.Chord(VK_CONTROL, '5');
        ASSERT_EQ(window->GetActiveSection(), section::kFolders);
        CNavigationTreeCtrl& folders = *bar->GetTreeOfSection(section::kFolders);
        program.Click(NameOf(folders, calendar));
        ASSERT_TRUE(window->GetActiveView());
        EXPECT_EQ(window->GetActiveView()->GetViewKind(), viewkind::kFullWeek);
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kEventListView));
        program.Pump();
        ASSERT_EQ(window->GetActiveView()->GetViewKind(), viewkind::kEventList);
        auto* list = dynamic_cast<CBaseViewWnd*>(window->GetActiveView());
        ASSERT_NE(list, nullptr);
        CBaseTable* rows = list->GetActiveTable();
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetVisualItemCount(), 1) << "Review alone is left in the calendar";
        RECT row{};
        rows->GetItemRect(0, row);
        program.Click(JourneyProgram::ToScreen(*rows, POINT{row.left + 60, (row.top + row.bottom) / 2}));
        ASSERT_EQ(rows->GetSelectedCount(), 1);
        ChooseAndOk(launch);
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kMoveToFolder));
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered()) << "the move dialog opened";
        EXPECT_EQ(FolderOfEvent(items, "Review"), launch) << "moved by Move to Folder";

        // Launch opened in the Folders section: its two events in the same list; the search box filters
        // them to "Review", which is given a category from the Categories dialog; Esc lists both again.
        program.Click(NameOf(folders, launch));
        CBaseViewWnd* launchList = journey::ActiveViewWnd(*window);
        ASSERT_NE(launchList, nullptr);
        EXPECT_EQ(launchList->GetViewKind(), viewkind::kEventList);
        ASSERT_NE(launchList->GetMainTable(), nullptr);
        EXPECT_EQ(launchList->GetMainTable()->GetVisualItemCount(), 2);
        ICanvasWnd* canvas = window->GetCanvas();
        auto* header = dynamic_cast<CInfoPaneWnd*>(
            CWnd::FromHandlePermanent(::GetDlgItem(canvas->GetWnd()->GetSafeHwnd(), CInfoPaneWnd::kControlId)));
        ASSERT_NE(header, nullptr);
        program.Click(JourneyProgram::ToScreen(*header, header->GetSearchBoxRect().CenterPoint()));
        program.Type(u"review");
        program.Chord(0, VK_RETURN);
        CBaseViewWnd* filtered = journey::ActiveViewWnd(*window);
        ASSERT_NE(filtered, nullptr);
        EXPECT_TRUE(filtered->IsSearchResults());
        CBaseTable* found = filtered->GetMainTable();
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->GetVisualItemCount(), 1) << "the filter leaves Review";
        EXPECT_EQ(CString(found->GetVisualItem(0)->GetDisplayText()), CString(u"Review"));
        found->GetItemRect(0, row);
        program.Click(JourneyProgram::ToScreen(*found, POINT{row.left + 60, (row.top + row.bottom) / 2}));
        ASSERT_EQ(found->GetSelectedCount(), 1);
        CString category;
        AddDialogStep({IDC_CATEGORIES_LIST, [&category](HWND dialog) {
                               auto* list = dynamic_cast<CCheckListBoxEx*>(
                                   CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_CATEGORIES_LIST)));
                               ASSERT_NE(list, nullptr);
                               ASSERT_GT(list->GetCount(), 0) << "the database's categories";
                               list->GetText(0, category);
                               list->SetCheck(0, 1);
                               ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                           }});
        program.Idle();
        found->SetFocus();
        window->SendMessage(WM_COMMAND, cmd::kCategories);
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered()) << "the categories dialog opened";
        EXPECT_EQ(CategoriesOfEvent(items, "Review"), 1) << CStringA(category).GetString();
        EXPECT_EQ(CategoriesOfEvent(items, "Kickoff"), 0);
        const CRect box = header->GetSearchBoxRect();
        program.Click(JourneyProgram::ToScreen(*header, {box.left + box.Width() / 4, box.CenterPoint().y}));
        program.Chord(0, VK_ESCAPE);
        CBaseViewWnd* unfiltered = journey::ActiveViewWnd(*window);
        ASSERT_NE(unfiltered, nullptr);
        EXPECT_FALSE(unfiltered->IsSearchResults());
        ASSERT_NE(unfiltered->GetMainTable(), nullptr);
        EXPECT_EQ(unfiltered->GetMainTable()->GetVisualItemCount(), 2) << "both again";

        // A second folder, and Launch moved into it through the Folders section's Move Folder.
        folders.SetFocus();
        folders.SelectItem(folders.FindFolderItem(calendar, FALSE));
        NameAndOk(u"Archive");
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kNewFolder));
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered());
        archive = ReadFolder(items, u"Archive").uid;
        ASSERT_NE(archive, 0);
        folders.SetFocus();
        folders.SelectItem(folders.FindFolderItem(launch, FALSE));
        program.Idle();
        ChooseAndOk(archive);
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kMoveFolder));
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered());
        EXPECT_EQ(ReadFolder(items, u"Launch").parent, archive);

        // Deleted with the ribbon's Delete Folder (Yes to the question): in Deleted Items.
        const int bin = items.GetFolderTreeStorage().GetDefaultFolder(foldertype::kAnyItem, false)->m_uid;
        folders.SelectItem(folders.FindFolderItem(launch, FALSE));
        program.Idle();
        boxes.QueueReply(IDYES);
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kDeleteFolder));
        program.Pump();
        EXPECT_EQ(ReadFolder(items, u"Launch").parent, bin);
        EXPECT_TRUE(ReadFolder(items, u"Launch").deleted);

        // Restored by Move Folder onto the calendar: a live folder again with its events.
        folders.SelectItem(folders.FindFolderItem(launch, FALSE));
        program.Idle();
        ChooseAndOk(calendar);
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kMoveFolder));
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered());
        EXPECT_EQ(ReadFolder(items, u"Launch").parent, calendar);
        EXPECT_FALSE(ReadFolder(items, u"Launch").deleted);
        EXPECT_EQ(FolderOfEvent(items, "Kickoff"), launch);

        // Archive deleted and Deleted Items emptied from its context menu's command.
        folders.SelectItem(folders.FindFolderItem(archive, FALSE));
        program.Idle();
        boxes.QueueReply(IDYES);
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kDeleteFolder));
        program.Pump();
        // The right button on Deleted Items, "Empty &Deleted Items" chosen by its key, Yes to the question.
        boxes.QueueReply(IDYES);
        journey::TypeIntoNextMenu(u'd');
        program.RightClick(NameOf(folders, bin));
        program.Pump();
        EXPECT_TRUE(journey::MenuKeyTyped()) << "the folder's menu opened";
        EXPECT_EQ(ReadFolder(items, u"Archive").uid, 0) << "emptied away";

        // The task due today dragged from the TaskPad onto the navigator's day three days on: due then.
        program.Chord(VK_CONTROL, '1'); // the Calendar section
        program.Pump();
        ASSERT_EQ(window->GetActiveSection(), section::kCalendar);
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
        program.Pump();
        CSupportBarManager* support = journey::ShownSupportPane(program, *window);
        ASSERT_TRUE(support);
        auto* taskPad = dynamic_cast<CTaskPadBar*>(support->GetPad(supportpart::kTaskPad));
        auto* navigator = dynamic_cast<CDateNavigatorPad*>(support->GetPad(supportpart::kDateNavigator));
        ASSERT_TRUE(taskPad && navigator);
        ASSERT_TRUE(support->IsPartShown(supportpart::kTaskPad));
        ASSERT_NO_FATAL_FAILURE(StoreTask(items, *window, u"Send the invoices", journey::Day(0)));
        program.Pump();
        CTaskPadTable& pad = taskPad->GetTable();
        RECT line{}, day{};
        for (int i = 0; i < pad.GetVisualItemCount(); ++i)
            if (CBaseVisualItem* item = pad.GetVisualItem(i);
                !item->IsGroupItem() && item->GetFieldText(fieldid::kTitle) == u"Send the invoices")
                pad.GetVisualItemRect(item, line);
        ASSERT_GT(line.bottom, line.top) << "the TaskPad shows the task";
        ASSERT_GE(journey::NavigatorCellOf(navigator->GetEngine(), journey::Day(3), day), 0);
        journey::DragRowTo(program, pad, CRect(line).CenterPoint(),
                           JourneyProgram::ToScreen(*navigator->GetWnd(), CRect(day).CenterPoint()), 0);
        EXPECT_EQ(DueOfTask(items, "Send the invoices"), journey::DayText(journey::Day(3)));

        // Contacts: "M" on the alphabet bar puts the focus on Mia Miller.
        program.Chord(VK_CONTROL, '2'); // the Contacts section
        program.Pump();
        ASSERT_EQ(window->GetActiveSection(), section::kContacts);
        auto* contacts = dynamic_cast<CContactViewWnd*>(window->GetActiveView()->GetViewWnd());
        ASSERT_TRUE(contacts) << "Contacts shows the contacts view";
        CContactsAlphabetBar& letters = contacts->GetAlphabetBar();
        const auto& buttons = letters.GetButtons();
        const auto m = std::find_if(buttons.begin(), buttons.end(),
                                    [](const auto& b) { return b.first <= u'm' && b.last >= u'm'; });
        ASSERT_NE(m, buttons.end());
        contacts->GetContactTable()->SetFocusIndex(-1);
        program.Click(JourneyProgram::ToScreen(letters, CRect(m->rect).CenterPoint()));
        const int focus = contacts->GetContactTable()->m_nFocusIndex;
        ASSERT_GE(focus, 0);
        EXPECT_NE(contacts->GetContactTable()->GetVisualItem(focus)->GetDisplayText().Find(u"Miller"), -1)
            << "M jumped to Miller";
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CItemObjMan& items = program.app.GetItemManager();
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        program.Pump();
        auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(ReadFolder(items, u"Launch").uid, launch);
        EXPECT_FALSE(ReadFolder(items, u"Launch").deleted);
        EXPECT_EQ(ReadFolder(items, u"Archive").uid, 0);
        EXPECT_NE(bar->GetTreeOfSection(3)->FindFolderItem(launch, FALSE), nullptr);
        EXPECT_EQ(FolderOfEvent(items, "Review"), launch);
        EXPECT_EQ(DueOfTask(items, "Send the invoices"), journey::DayText(journey::Day(3)));
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    journey::StopDialogSteps();
}

// The calendar opened in the Folders section after the Deleted Items: it shows its month as the
// Calendar section does, with the week numbers of its rows and today among its days (it showed no
// days at all, the pixels of the list before it left where its cells were not drawn).
TEST(FolderManagementJourney, TheCalendarOpenedInTheFoldersSectionShowsItsMonth)
{
    // An account of its own: without it the program started on the account the tests run under, whose
    // running copy (another test's) made this start fail at once.
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    program.Idle();
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kMonthView));
    program.Chord(VK_CONTROL, '2'); // contacts
    program.Pump();
    program.Chord(VK_CONTROL, '5');
    ASSERT_EQ(window->GetActiveSection(), section::kFolders);
    auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_NE(bar, nullptr);
    CNavigationTreeCtrl& folders = *bar->GetTreeOfSection(section::kFolders);
    CDbTreeFolderStorage& storage = program.app.GetItemManager().GetFolderTreeStorage();
    const int calendar = storage.GetDefaultFolderUid(itemkind::kEvent);
    program.Click(NameOf(folders, storage.GetDefaultFolderUid(itemkind::kContact)));
    program.Pump();
    program.Click(NameOf(folders, storage.GetDefaultFolder(foldertype::kAnyItem, false)->m_uid)); // Deleted Items
    program.Pump();
    program.Click(NameOf(folders, calendar));
    program.Pump();
    ASSERT_TRUE(window->GetActiveView());
    ASSERT_EQ(window->GetActiveView()->GetViewKind(), viewkind::kMonth);
    auto* month = dynamic_cast<CMonthViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_NE(month, nullptr);
    CMonthTable& table = month->Table();
    const COleDateTime today = COleDateTime::GetCurrentTime();
    EXPECT_EQ(table.GetDisplayedMonth().GetMonth(), today.GetMonth());
    EXPECT_EQ(table.GetDisplayedMonth().GetYear(), today.GetYear());
    ASSERT_FALSE(table.GetWeekNumbers().empty());
    EXPECT_NE(table.GetWeekNumbers()[0], 0) << "the rows have their week numbers";
    EXPECT_GE(table.GetTodayCell(), 0) << "today is among the shown days";
}
