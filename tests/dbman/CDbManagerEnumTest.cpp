// The enumerations of the database manager: which reader runs for which folder entry of a view's
// request, and in which order, seen through the rows the views receive from a database made by the
// program's creation code.
#include "dbman/CDbManager.h"

#include "items/CDbEnumItemsParams.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/IReportTable.h"
#include "support/items/EventTestSupport.h"
#include "dbman/SessionTestSupport.h"
#include "dbman/StoredItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace sessiontest;

namespace {

// A list view's table that keeps its rows: kind and uid of each, in their order.
class EnumRowTable : public IReportTable {
public:
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override { ids.Add(fieldid::kTitle); }
    void GetSortingFieldIds(CUIntArray&) const override {}
    CString GetOwnerUserName() const override { return u"DBA"; }
    bool AddVisualItem(CBaseVisualItem* item) override
    {
        rows.emplace_back(item->m_kind, item->m_uid);
        delete item;
        return true;
    }
    std::vector<std::pair<int, int>> rows;
};

CFolderInfoEx EnumEntry(int uid, int folderType)
{
    CFolderInfoEx entry;
    entry.m_uid = uid;
    entry.m_kind = folderkind::kFolder;
    entry.m_folderType = folderType;
    return entry;
}

// A session of DBA with one item of each kind in his default folders, dated 2030-03-10.
struct EnumSession {
    explicit EnumSession(SessionEnvironment& env) : manager(&host)
    {
        EXPECT_EQ(ConnectLocal(manager, env.NewDatabase()), 0) << env.Log();
        EXPECT_EQ(manager.LoadFolderTree(tree), 0);
        host.tree = &tree;
        const TIME_ZONE_INFORMATION utc = eventtest::UtcZone();
        CEventObj event = storeditems::NewEvent(Folder(foldertype::kEvents), u"Meeting");
        EXPECT_TRUE(event.SetTimes(FALSE, COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0),
                                   &utc, &utc, u"", u"", u"UTC", u"UTC"));
        EXPECT_EQ(storeditems::Store(manager, event), 0);
        eventUid = event.GetUid();
        CNoteObj note = storeditems::NewNote(Folder(foldertype::kNotes), u"Idea");
        note.SetNoteDate(COleDateTime(2030, 3, 10, 0, 0, 0));
        EXPECT_EQ(storeditems::Store(manager, note), 0);
        noteUid = note.GetUid();
        CTaskObj task = storeditems::NewTask(Folder(foldertype::kTasks), u"Report");
        task.SetDueDate(COleDateTime(2030, 3, 10, 0, 0, 0));
        EXPECT_EQ(storeditems::Store(manager, task), 0);
        taskUid = task.GetUid();
        CContactObj contact = storeditems::NewContact(Folder(foldertype::kContacts));
        contact.SetFieldText(contactslot::kLastName, u"Smith");
        EXPECT_EQ(storeditems::Store(manager, contact), 0);
        contactUid = contact.GetUid();
    }

    // DBA's folder of the type (the first one).
    int Folder(int folderType)
    {
        return int(QueryInt(manager.GetConnection(), "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = " +
                                              std::to_string(folderType)));
    }

    // Runs an enumeration in a read transaction of the view, as the view does.
    void InView(const std::function<void(CDbTransaction&)>& enumeration)
    {
        CDbTransaction tr;
        const TransactionBlock block = GetTransactionBlock(TransactionMode::ReadNoWait);
        ASSERT_EQ(manager.StartTransaction(tr, block.length, block.bytes), 0);
        enumeration(tr);
        EXPECT_EQ(tr.Commit(), 0);
    }

    TestHost host;
    CDbTreeFolderStorage tree;
    CDbManager manager;
    int eventUid = 0;
    int noteUid = 0;
    int taskUid = 0;
    int contactUid = 0;
};

std::vector<std::pair<int, int>> SortedRows(std::vector<std::pair<int, int>> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TEST(DbManagerEnum, AListViewReadsEachKindOfItsFoldersOnce)
{
    SessionEnvironment env;
    EnumSession session(env);
    EnumRowTable table;
    CDbEnumTasksReportParams request;
    request.m_table = &table;
    request.m_privateMode = 2;
    for (int type : {foldertype::kEvents, foldertype::kContacts, foldertype::kNotes, foldertype::kTasks})
        request.m_folders.Add(EnumEntry(session.Folder(type), type));
    // Entries the list views hold besides folders of items: no reader for them, no log entry.
    for (int type : {1, foldertype::kAnyItem, foldertype::kCalendarNotes, foldertype::kCalendarTasks})
        request.m_folders.Add(EnumEntry(session.Folder(foldertype::kEvents), type));
    session.InView([&](CDbTransaction& tr) { session.manager.EnumItemsForReport(tr, request); });
    // The contact comes while the folders are walked, the other kinds after, in the order events, notes,
    // tasks; an event folder listed again would have given its event twice.
    EXPECT_EQ(table.rows, (std::vector<std::pair<int, int>>{{itemkind::kContact, session.contactUid},
                                                            {itemkind::kEvent, session.eventUid},
                                                            {itemkind::kNote, session.noteUid},
                                                            {itemkind::kTask, session.taskUid}}));
    EXPECT_EQ(request.m_currentIndex, request.m_folders.GetSize() - 1);
    EXPECT_FALSE(Contains(env.Log(), "CDbEnumFamily")) << env.Log();
}

TEST(DbManagerEnum, AListViewWithoutFoldersOfGroupKindsRunsNoGroupReader)
{
    SessionEnvironment env;
    EnumSession session(env);
    EnumRowTable table;
    CDbEnumItemsReportParams request;
    request.m_table = &table;
    request.m_privateMode = 2;
    request.m_folders.Add(EnumEntry(session.Folder(foldertype::kContacts), foldertype::kContacts));
    request.m_folders.Add(EnumEntry(session.Folder(foldertype::kContacts), foldertype::kContacts));
    request.m_folders.Add(EnumEntry(session.Folder(foldertype::kCalendarNotes), foldertype::kCalendarNotes));
    request.m_folders.Add(EnumEntry(session.Folder(foldertype::kEvents), foldertype::kLinked)); // logged, skipped
    // A group reader given an empty folder list throws: running one here would fail the enumeration.
    session.InView([&](CDbTransaction& tr) { session.manager.EnumItemsForReport(tr, request); });
    EXPECT_EQ(table.rows, (std::vector<std::pair<int, int>>{{itemkind::kContact, session.contactUid},
                                                            {itemkind::kContact, session.contactUid}}));
    EXPECT_TRUE(Contains(env.Log(), "CDbEnumFamily")) << env.Log(); // the entry of type 7
}

TEST(DbManagerEnum, CardViewsReadContactFoldersOnlyAndLogTheRest)
{
    const struct {
        void (CDbManager::*enumerate)(CDbTransaction&, CDbEnumItemsReportParams&);
    } cases[] = {{&CDbManager::EnumContactCards}, {&CDbManager::EnumContactCardsEx}};
    for (const auto& c : cases) {
        SessionEnvironment env;
        EnumSession session(env);
        EnumRowTable table;
        CDbEnumItemsReportParams request;
        request.m_table = &table;
        request.m_privateMode = 2;
        request.m_folders.Add(EnumEntry(session.Folder(foldertype::kEvents), foldertype::kEvents));
        request.m_folders.Add(EnumEntry(session.Folder(foldertype::kContacts), foldertype::kContacts));
        session.InView([&](CDbTransaction& tr) { (session.manager.*c.enumerate)(tr, request); });
        EXPECT_EQ(table.rows, (std::vector<std::pair<int, int>>{{itemkind::kContact, session.contactUid}}));
        EXPECT_TRUE(Contains(env.Log(), "CDbEnumFamily")) << env.Log(); // the event folder
    }
}

TEST(DbManagerEnum, ACalendarReadsEventsOnceThenTheLastNotesAndTasksEntries)
{
    SessionEnvironment env;
    EnumSession session(env);
    CDbEnumItemsParams request;
    request.m_user = u"DBA";
    request.m_rangeStart = COleDateTime(2030, 3, 1, 0, 0, 0);
    request.m_rangeEnd = COleDateTime(2030, 4, 1, 0, 0, 0);
    request.m_privateMode = 1;
    // An entry without identifier fails its reader: the earlier entries of types 8 and 9 must not be read.
    request.m_folders.Add(EnumEntry(0, foldertype::kCalendarNotes));
    request.m_folders.Add(EnumEntry(0, foldertype::kCalendarTasks));
    request.m_folders.Add(EnumEntry(session.Folder(foldertype::kEvents), foldertype::kEvents));
    request.m_folders.Add(EnumEntry(session.Folder(foldertype::kCalendarNotes), foldertype::kCalendarNotes));
    request.m_folders.Add(EnumEntry(session.Folder(foldertype::kCalendarTasks), foldertype::kCalendarTasks));
    request.m_folders.Add(EnumEntry(session.Folder(foldertype::kContacts), foldertype::kContacts)); // ignored
    std::vector<std::pair<int, int>> seen; // kind, current entry
    std::vector<int> uids;
    request.m_callback = [&](CDbEnumItemResultData* row) {
        seen.emplace_back(row->m_item->GetKind(), request.m_currentFolder);
        uids.push_back(row->m_item->GetUid());
        return 0;
    };
    session.InView([&](CDbTransaction& tr) { session.manager.EnumItemsForCalendar(tr, request); });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{itemkind::kEvent, 5}, {itemkind::kNote, 3}, {itemkind::kTask, 4}}));
    EXPECT_EQ(uids, (std::vector<int>{session.eventUid, session.noteUid, session.taskUid}));
    EXPECT_FALSE(Contains(env.Log(), "CDbEnumFamily")) << env.Log();
}

TEST(DbManagerEnum, TheDeletedItemsViewReadsEveryEntry)
{
    SessionEnvironment env;
    EnumSession session(env);
    const int deletedFolder = session.Folder(foldertype::kAnyItem);
    for (int uid : {session.noteUid, session.taskUid})
        Exec(session.manager.GetConnection(), {"UPDATE FOLDERCONTENT SET UIDFOLDER = " + std::to_string(deletedFolder) +
                                        " WHERE UID = " + std::to_string(uid),
                                    "UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = " + std::to_string(uid)});
    EnumRowTable table;
    CDbEnumItemsReportParams request;
    request.m_table = &table;
    request.m_privateMode = 2;
    request.m_folders.Add(EnumEntry(deletedFolder, foldertype::kAnyItem));
    request.m_folders.Add(EnumEntry(deletedFolder, foldertype::kAnyItem));
    session.InView([&](CDbTransaction& tr) { session.manager.EnumItemsForReportGroups(tr, request); });
    // Each entry is read, whatever its type: the deleted items twice.
    EXPECT_EQ(SortedRows(table.rows), (std::vector<std::pair<int, int>>{{itemkind::kNote, session.noteUid},
                                                                    {itemkind::kNote, session.noteUid},
                                                                    {itemkind::kTask, session.taskUid},
                                                                    {itemkind::kTask, session.taskUid}}));
}
