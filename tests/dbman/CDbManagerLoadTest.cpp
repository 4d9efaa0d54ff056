// The loads of the database manager: reminders into the reminder manager's list, the repair of stored
// event reminders without their time, one item for its editor, and attachment contents, on databases
// made by the program's creation code.
#include "dbman/CDbManager.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "support/items/EventTestSupport.h"
#include "support/items/TestItems.h"
#include "dbman/SessionTestSupport.h"
#include "dbman/StoredItems.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace sessiontest;

namespace {

// The reminder manager's list as the loads fill it.
class LoadPendingList : public IPendingReminderTarget {
public:
    void AddPending(tagPENDINGREMINDERINFO* entry) override { entries.emplace_back(entry); }
    int GetPendingCount() const override { return int(entries.size()); }
    std::vector<std::unique_ptr<tagPENDINGREMINDERINFO>> entries;
};

// A connected session of DBA with the folder tree and a reminder list.
struct LoadSession {
    explicit LoadSession(SessionEnvironment& env, const std::string& path) : manager(&host)
    {
        EXPECT_EQ(ConnectLocal(manager, path), 0) << env.Log();
        EXPECT_EQ(manager.LoadFolderTree(tree), 0);
        host.tree = &tree;
        host.reminders = &pending;
    }
    int DefaultFolder(int kind) const { return tree.GetDefaultFolderUid(kind); }

    // A one-hour meeting of DBA (UTC) with a reminder 15 minutes before, stored with its reminder row.
    int StoreMeeting(const COleDateTime& start)
    {
        CEventObj event = storeditems::NewEvent(DefaultFolder(itemkind::kEvent), u"Meeting");
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        EXPECT_TRUE(event.SetTimes(FALSE, start, start + eventtest::Hours(1), &zone, &zone, u"", u"", u"UTC", u"UTC"));
        CReminderSpanArray spans;
        spans.Add(eventtest::Minutes(15));
        event.SetReminder(TRUE, &spans);
        EXPECT_EQ(storeditems::Store(manager, event), 0);
        return event.GetUid();
    }

    // The reminder time stored for the item's reminder row, as a timestamp text ("2030-03-10 09:45:00").
    bool HasReminderTime(int uid, const std::string& time)
    {
        return QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM REMINDERS WHERE UID = " + std::to_string(uid) +
                                          " AND DT_REMINDER_REAL = '" + time + "'") == 1;
    }

    TestHost host;
    CDbTreeFolderStorage tree;
    LoadPendingList pending;
    CDbManager manager;
};

constexpr const char* kNoReminderTime = "1899-12-30 00:00:00";

} // namespace

TEST(DbManagerLoad, RefreshingGivesEventRemindersWithoutATimeTheirTimeAndAddsNothing)
{
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 10, 8, 0);
    SessionEnvironment env;
    LoadSession session(env, env.NewDatabase());
    const int repaired = session.StoreMeeting(COleDateTime(2030, 3, 10, 10, 0, 0));
    const int kept = session.StoreMeeting(COleDateTime(2030, 3, 11, 10, 0, 0));
    Exec(session.manager.GetConnection(), {"UPDATE REMINDERS SET DT_REMINDER_REAL = '1899-12-30 00:00:00', "
                                "DT_REMINDER_LATEST = NULL WHERE UID = " + std::to_string(repaired),
                                "UPDATE REMINDERS SET DT_REMINDER_REAL = '2030-03-11 09:40:00' WHERE UID = " +
                                    std::to_string(kept)});
    // A task's reminder without a time is not the events' repair.
    Exec(session.manager.GetConnection(), dbtest::TaskStatements([&] {
             dbtest::TaskRow task;
             task.uid = 9101;
             task.folder = session.DefaultFolder(itemkind::kTask);
             return task;
         }()));
    Exec(session.manager.GetConnection(), {dbtest::ReminderStatement(9101, 6, "DBA", "1899-12-30 00:00:00")});

    EXPECT_EQ(session.manager.RefreshEventReminders(), 0) << env.Log();
    EXPECT_TRUE(session.HasReminderTime(repaired, "2030-03-10 09:45:00"));
    EXPECT_TRUE(session.HasReminderTime(kept, "2030-03-11 09:40:00")); // a stored time stays
    EXPECT_TRUE(session.HasReminderTime(9101, kNoReminderTime));
    EXPECT_TRUE(session.pending.entries.empty());
}

TEST(DbManagerLoad, AReadOnlyUserRefreshesNothing)
{
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 10, 8, 0);
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    int uid = 0;
    {
        LoadSession writer(env, path);
        uid = writer.StoreMeeting(COleDateTime(2030, 3, 10, 10, 0, 0));
        Exec(writer.manager.GetConnection(), {"UPDATE REMINDERS SET DT_REMINDER_REAL = '1899-12-30 00:00:00'"});
        Exec(writer.manager.GetConnection(), {"GRANT READER TO DBA"});
        writer.manager.Disconnect(FALSE);
    }
    TestHost host;
    CDbManager reader(&host);
    ASSERT_EQ(ConnectLocal(reader, path, kAdmin, u"READER"), 0) << env.Log();
    ASSERT_TRUE(reader.IsReadOnly());
    EXPECT_EQ(reader.RefreshEventReminders(), 0);
    EXPECT_EQ(QueryInt(reader.GetConnection(), "SELECT COUNT(*) FROM REMINDERS WHERE UID = " + std::to_string(uid) +
                                        " AND DT_REMINDER_REAL = '" + kNoReminderTime + "'"),
              1);
}

TEST(DbManagerLoad, LoadingRemindersKeepsTheDueOnesWithATime)
{
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 10, 8, 0);
    SessionEnvironment env;
    LoadSession session(env, env.NewDatabase());
    const int due = session.StoreMeeting(COleDateTime(2030, 3, 10, 10, 0, 0));
    session.StoreMeeting(COleDateTime(2030, 3, 20, 10, 0, 0)); // not yet due
    const int empty = session.StoreMeeting(COleDateTime(2030, 3, 11, 10, 0, 0));
    Exec(session.manager.GetConnection(), {"UPDATE REMINDERS SET DT_REMINDER_REAL = '1899-12-30 00:00:00' WHERE UID = " +
                                std::to_string(empty)});

    EXPECT_EQ(session.manager.LoadReminders(COleDateTime(2030, 3, 15, 0, 0, 0)), 0) << env.Log();
    ASSERT_EQ(session.pending.entries.size(), 1u);
    EXPECT_EQ(session.pending.entries[0]->uid, due);
    EXPECT_EQ(session.pending.entries[0]->kind, itemkind::kEvent);
    EXPECT_EQ(session.pending.entries[0]->folderUid, session.DefaultFolder(itemkind::kEvent));
    EXPECT_EQ(eventtest::Text(session.pending.entries[0]->reminderTime), "2030-03-10 09:45:00");
    EXPECT_EQ(session.pending.entries[0]->name, CString(u"Meeting"));
}

TEST(DbManagerLoad, AnItemWithoutACurrentUserIsRefusedBeforeAnyTransaction)
{
    SessionEnvironment env;
    CDbManager manager; // never connected: a transaction could not even start
    CNoteObj note(5);
    EXPECT_EQ(manager.GetItemForEdit(nullptr, note, nullptr), QRVN_E_MISSING_ARGUMENT);
    EXPECT_TRUE(Contains(env.Log(), "80040501")) << env.Log();

    note.SetCurrentUser(u"DBA"); // the same call with a user reaches the transaction and fails there
    EXPECT_EQ(manager.GetItemForEdit(nullptr, note, nullptr), 335544324); // isc_bad_db_handle
}

TEST(DbManagerLoad, AKindWithoutALoaderReadsNothingAndIsNoFailureInTheCallersTransaction)
{
    SessionEnvironment env;
    LoadSession session(env, env.NewDatabase());
    itemtest::TestItem other(10);
    other.SetCurrentUser(u"DBA");
    CDbTransaction tr;
    ASSERT_EQ(session.manager.StartTransaction(tr, GetTransactionBlock(TransactionMode::ReadNoWait).length,
                                               GetTransactionBlock(TransactionMode::ReadNoWait).bytes),
              0);
    EXPECT_EQ(session.manager.GetItemForEdit(&tr, other, nullptr), 0);
    EXPECT_EQ(session.manager.GetItemForEditIn(tr, other, nullptr), 7);

    // A stored item that is gone is a failure, reported and not thrown.
    CNoteObj gone(424242);
    gone.SetCurrentUser(u"DBA");
    EXPECT_EQ(session.manager.GetItemForEdit(&tr, gone, nullptr), static_cast<HRESULT>(0x800405C0));
    EXPECT_EQ(tr.Commit(), 0);
}
