// A person works with the table commands in the real program (its own start-up on a fresh account and
// database, display-less).
// Notes: in the Notes section selects two of three notes, cuts them with Ctrl+X, opens the "Archive"
// folder in the navigation pane and pastes them with Ctrl+V; there deletes one with the Delete key
// (answering Yes), undoes with Ctrl+Z and finds it back.
// Events into tasks: opens the calendar folder in the Folders section, selects its three events by a
// click and a Shift+click, copies them with Ctrl+C, pastes them into the task list with Ctrl+V,
// deletes one task with the Delete key, undoes with Ctrl+Z, drops an iCalendar file on the event list
// and finds it refused (the list only shows what the calendars hold).
#include "journeys/JourneyProgram.h"

#include "app/CApp.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "framework/OleDragDrop.h"
#include "itemman/CEditActionManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "platform/window/DataObject.h"
#include "platform/window/DropFiles.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/items/EventTestSupport.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/search/CEventViewWnd.h"
#include "ui/views/CStandInListView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Where the folder's name is on screen in the tree.
POINT FolderName(CNavigationTreeCtrl& tree, int uid)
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

// The middle of the list's row.
POINT RowOf(CBaseTable& table, int index)
{
    RECT r{};
    table.GetItemRect(index, r);
    POINT p{r.left + 60, (r.top + r.bottom) / 2};
    ::ClientToScreen(table.m_hWnd, &p);
    return p;
}

// A click with the modifier held (VK_CONTROL or VK_SHIFT).
void ClickWith(journey::JourneyProgram& program, WORD modifier, POINT at)
{
    BYTE keys[256] = {};
    keys[modifier] = 0x80;
    SetKeyboardState(keys);
    program.Click(at);
    ResetKeyboardState();
}

CStandInListView* ListOf(CMainWnd& window)
{
    return dynamic_cast<CStandInListView*>(window.GetActiveView());
}

// The table of the notes section's own view.
CBaseTable* NotesListOf(CMainWnd& window)
{
    auto* view = dynamic_cast<CBaseViewWnd*>(window.GetActiveView());
    return view && view->GetViewKind() >= 8 ? view->GetActiveTable() : nullptr;
}

// The event list's table (the events folder opened in the Folders section).
CBaseTable* EventListOf(CMainWnd& window)
{
    auto* view = dynamic_cast<CEventViewWnd*>(window.GetActiveView());
    return view ? view->GetMainTable() : nullptr;
}

// The table of the tasks section's own view.
CBaseTable* TasksListOf(CMainWnd& window)
{
    auto* view = dynamic_cast<CBaseViewWnd*>(window.GetActiveView());
    return view && view->GetViewKind() == 13 ? view->GetActiveTable() : nullptr;
}

std::vector<CString> Titles(CBaseTable& table)
{
    std::vector<CString> titles;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        titles.push_back(table.GetVisualItem(i)->GetDisplayText());
    std::sort(titles.begin(), titles.end());
    return titles;
}

int SaveNote(CItemObjMan& items, const char16_t* name)
{
    CNoteObj note;
    note.SetCurrentUser(items.GetDbManager().GetSessionUserName());
    note.SetUserOwner(note.GetCurrentUser());
    note.AddUser(note.GetCurrentUser());
    note.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
    note.SetName(name);
    EXPECT_EQ(items.SaveNote(note, 0, 0), 0);
    return note.GetUid();
}

void SaveEvent(CItemObjMan& items, const char16_t* name, const COleDateTime& start)
{
    CEventObj event;
    event.SetCurrentUser(items.GetDbManager().GetSessionUserName());
    event.SetUserOwner(event.GetCurrentUser());
    event.AddUser(event.GetCurrentUser());
    event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(name);
    eventtest::SetTimed(event, start, start + COleDateTimeSpan(0, 0, 30, 0), eventtest::UtcZone());
    EXPECT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
}

// Files dragged from the file manager and let go over the point, as the desktop backend hands them
// to the window's drop target: entered, then dropped with a copy.
bool DropFiles(journey::JourneyProgram& program, POINT screen, const std::vector<std::string>& paths)
{
    std::u16string list;
    for (const std::string& path : paths) {
        const CString wide(path.c_str());
        list.append(wide.GetString(), size_t(wide.GetLength()));
        list.push_back(0);
    }
    list.push_back(0);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    bytes.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(char16_t));
    auto* offer = new CMemoryDataObject();
    offer->SetBytes(CF_HDROP, std::move(bytes));
    HWND registered = nullptr;
    COleDropTarget* target = COleDropTarget::FromWindow(::WindowFromPoint(screen), &registered);
    bool dropped = false;
    if (target) {
        POINT client = screen;
        ::ScreenToClient(registered, &client);
        COleDataObject data;
        data.Attach(offer, FALSE);
        const DROPEFFECT effect = target->OnDragEnter(CWnd::FromHandle(registered), &data, 0, CPoint(client)) &
                                  DROPEFFECT_COPY;
        if (effect != DROPEFFECT_NONE)
            dropped = target->OnDrop(CWnd::FromHandle(registered), &data, effect, CPoint(client)) != FALSE;
        else
            target->OnDragLeave(CWnd::FromHandle(registered));
    }
    offer->Release();
    program.Pump();
    return dropped;
}

// The program on a fresh account, its window open and laid out.
struct Started {
    Started()
    {
        WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    }
    CMainWnd* Open()
    {
        CMainWnd* window = program.OpenFromTray();
        if (!window)
            return nullptr;
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();
        return window;
    }

    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped{boxes};
    journey::JourneyProgram program;
};

} // namespace

TEST(TableCommandsProgramJourney, NotesCutIntoAnotherFolderDeletedAndUndone)
{
    Started started;
    journey::JourneyProgram& program = started.program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    CDbManager& db = items.GetDbManager();
    const int notes = items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote);
    CDbTreeFolderElem archive;
    archive.m_kind = folderkind::kFolder;
    archive.m_folderType = foldertype::kNotes;
    archive.SetName(u"Archive");
    ASSERT_EQ(db.CreateFolder(archive, notes), 0);
    ASSERT_EQ(items.ReloadFolderTree(), 0);
    const int groceries = SaveNote(items, u"Groceries");
    const int books = SaveNote(items, u"Книги на лето");
    const int plans = SaveNote(items, u"Plans");
    const auto folderOf = [&](int uid) {
        return dbtest::QueryInt(db.GetConnection(), "SELECT UIDFOLDER FROM FOLDERCONTENT WHERE UID = " + std::to_string(uid));
    };

    CMainWnd* window = started.Open();
    ASSERT_TRUE(window);
    auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_NE(bar, nullptr);
    bar->ReloadFolders(TRUE, &db, 8);
    program.Chord(VK_CONTROL, '3'); // the Notes section
    ASSERT_EQ(window->GetActiveSection(), section::kNotes);
    CNavigationTreeCtrl& tree = *bar->GetTreeOfSection(section::kNotes);
    program.Click(FolderName(tree, notes));
    CBaseTable* list = NotesListOf(*window);
    ASSERT_NE(list, nullptr) << "the notes section's own list";
    ASSERT_EQ((*list).GetVisualItemCount(), 3);

    // The first two rows (in the list's order), by a click and a Ctrl+click.
    std::vector<int> chosen;
    program.Click(RowOf((*list), 0));
    ClickWith(program, VK_CONTROL, RowOf((*list), 1));
    ASSERT_EQ((*list).GetSelectedCount(), 2);
    for (int i = 0; i < 2; ++i)
        chosen.push_back((*list).GetVisualItem(i)->m_uid);
    program.Chord(VK_CONTROL, 'X');

    // Into Archive by the navigation pane, Ctrl+V: both there, the list shows them.
    program.Click(FolderName(tree, archive.m_uid));
    list = NotesListOf(*window);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ((*list).GetVisualItemCount(), 0) << "the list follows the folder chosen in the pane";
    (*list).SetFocus();
    program.Chord(VK_CONTROL, 'V');
    for (const int uid : chosen)
        EXPECT_EQ(folderOf(uid), archive.m_uid) << uid;
    ASSERT_EQ((*list).GetVisualItemCount(), 2);
    int stayed = 0;
    for (const int uid : {groceries, books, plans})
        stayed += folderOf(uid) == notes ? 1 : 0;
    EXPECT_EQ(stayed, 1);

    // The first of them deleted with the Delete key, the question answered Yes.
    program.Click(RowOf((*list), 0));
    const int deleted = (*list).GetVisualItem(0)->m_uid;
    started.boxes.QueueReply(IDYES);
    program.Chord(0, VK_DELETE);
    EXPECT_NE(folderOf(deleted), archive.m_uid);
    EXPECT_EQ((*list).GetVisualItemCount(), 1);

    // Ctrl+Z: back in Archive and in the list.
    program.Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(folderOf(deleted), archive.m_uid);
    EXPECT_EQ((*list).GetVisualItemCount(), 2);
    window->SendMessage(WM_CLOSE);
}

TEST(TableCommandsProgramJourney, EventsCopiedIntoTasksOneDeletedAndUndoneAnIcsFileDropped)
{
    eventtest::ScopedZone utc{"UTC"};
    Started started;
    journey::JourneyProgram& program = started.program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent);
    const COleDateTime monday(2027, 3, 1, 9, 0, 0);
    for (const char16_t* name : {u"Pay the rent", u"Call the plumber", u"Book the flights"})
        SaveEvent(items, name, monday);
    const std::string file = started.home.Dir().File("dentist.ics");
    testsupport::WriteFileBytes(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                                      "UID:journey-dentist\r\nDTSTART:20270303T090000Z\r\nDURATION:PT1H\r\n"
                                      "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");

    CMainWnd* window = started.Open();
    ASSERT_TRUE(window);
    auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_NE(bar, nullptr);

    // The calendar folder opened in the Folders section: its three events in a list.
    program.Chord(VK_CONTROL, '5');
    ASSERT_EQ(window->GetActiveSection(), section::kFolders);
    CNavigationTreeCtrl& folders = *bar->GetTreeOfSection(section::kFolders);
    program.Click(FolderName(folders, calendar));
    program.Idle();
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kEventListView)) << "the calendar opens in the month; its list";
    program.Pump();
    CBaseTable* events = EventListOf(*window);
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->m_nTableType, tabletype::kEvents);
    ASSERT_EQ(events->GetVisualItemCount(), 3);

    // All three by a click and a Shift+click, copied.
    program.Click(RowOf(*events, 0));
    ClickWith(program, VK_SHIFT, RowOf(*events, 2));
    ASSERT_EQ(events->GetSelectedCount(), 3);
    program.Chord(VK_CONTROL, 'C');

    // Pasted into the task list: three tasks of the events' names, one step "Copy".
    program.Chord(VK_CONTROL, '4');
    ASSERT_EQ(window->GetActiveSection(), section::kTasks);
    CBaseTable* tasks = TasksListOf(*window);
    ASSERT_NE(tasks, nullptr);
    ASSERT_EQ(tasks->GetVisualItemCount(), 0);
    tasks->SetFocus();
    program.Chord(VK_CONTROL, 'V');
    const std::vector<CString> names{u"Book the flights", u"Call the plumber", u"Pay the rent"};
    ASSERT_EQ(Titles(*tasks), names);
    EXPECT_EQ(items.GetUndoList().GetActionName(), CString(u"Copy"));

    // The second task deleted with the Delete key, the question answered Yes; Ctrl+Z brings it back.
    program.Click(RowOf(*tasks, 1));
    started.boxes.QueueReply(IDYES);
    program.Chord(0, VK_DELETE);
    EXPECT_EQ(tasks->GetVisualItemCount(), 2);
    program.Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(Titles(*tasks), names);

    // An iCalendar file dropped on the event list is refused: the list only shows what the calendars
    // hold, and neither it nor the calendar folder changes.
    program.Chord(VK_CONTROL, '5');
    events = EventListOf(*window);
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->m_nTableType, tabletype::kEvents);
    RECT list{};
    events->GetWindowRect(&list);
    DropFiles(program, POINT{(list.left + list.right) / 2, list.bottom - 20}, {file});
    for (int wait = 0; wait < 20; ++wait) {
        ::Sleep(20);
        program.Pump();
    }
    const std::vector<CString> shown = Titles(*events);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), CString(u"Dentist")), shown.end()) << shown.size();
    EXPECT_EQ(dbtest::QueryInt(items.GetDbManager().GetConnection(),
                               "SELECT COUNT(*) FROM FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(calendar)),
              3);
    window->SendMessage(WM_CLOSE);
}
