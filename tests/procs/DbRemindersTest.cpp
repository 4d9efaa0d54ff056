/*
 * Checks the pass over stored reminders in its normal and its repair mode, and two database
 * procedures that work on one item. AddItems stores three events and a task with chosen reminder
 * times. The pass hands due reminders to PendingList, or in repair mode passes events to a
 * callback. The procedures are queried directly with SQL.
 */
#include "items/CEventObj.h"
#include "procs/DbReminders.h"
#include "procs/ReaderTestSupport.h"
#include "support/CapturedAppLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using readertest::UserDatabase;

// Collects what the reminder manager would keep.
class PendingList : public IPendingReminderTarget {
public:
    // Takes ownership: the raw pointer goes straight into a unique_ptr, so the caller must hand
    // over an entry allocated with new and must not delete it.
    void AddPending(tagPENDINGREMINDERINFO* entry) override { m_entries.emplace_back(entry); }
    int GetPendingCount() const override { return int(m_entries.size()); }
    std::vector<std::unique_ptr<tagPENDINGREMINDERINFO>> m_entries;
};

// An event and a task with reminders of DBA: due, later, and empty (the zero date).
void AddItems(UserDatabase& database)
{
    int uid = 9001;
    for (const char* time : {"2026-12-14 08:00:00", "2026-12-20 08:00:00", "1899-12-30 00:00:00"}) {
        dbtest::EventRow event;
        event.uid = uid;
        event.folder = database.FolderOfType(3);
        event.name = "Event " + std::to_string(uid);
        event.start = "2026-12-14 09:00:00";
        event.end = "2026-12-14 10:00:00";
        event.zone.assign(172, 0);
        event.zone[4] = 'U'; // a standard name, so that the event's times are taken
        for (const std::string& statement : dbtest::EventStatements(event))
            database.Exec(statement);
        // The increment belongs in this last use of the number; any earlier and the reminder would
        // be attached to the wrong event. The result is 9001 due, 9002 later and 9003 empty.
        database.Exec(dbtest::ReminderStatement(uid++, 3, "DBA", time));
    }
    dbtest::TaskRow task;
    task.uid = 9101;
    task.folder = database.FolderOfType(6);
    for (const std::string& statement : dbtest::TaskStatements(task))
        database.Exec(statement);
    database.Exec(dbtest::ReminderStatement(9101, 6, "DBA", "1899-12-30 00:00:00"));
}

} // namespace

// With the limit at 15 December only event 9001, due on the 14th, qualifies. Event 9002 waits
// until the 20th.
TEST(DbReminders, DueRemindersBecomePendingEntriesAndTheLogCountsThem)
{
    testsupport::CapturedAppLog log;
    UserDatabase database;
    AddItems(database);
    PendingList pending;
    CDbEnumRemindersParams request;
    request.m_upTo = COleDateTime(2026, 12, 15, 0, 0, 0);
    request.m_target = &pending;
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_REMINDERS(db, tr, &request); }, true,
                           TransactionMode::ReadNoWait);
    ASSERT_EQ(pending.m_entries.size(), 1u); // the empty reminders add nothing
    const tagPENDINGREMINDERINFO& entry = *pending.m_entries[0];
    EXPECT_EQ(entry.kind, 3);
    EXPECT_EQ(entry.uid, 9001);
    EXPECT_EQ(entry.folderUid, database.FolderOfType(3));
    EXPECT_EQ(entry.reminderTime, COleDateTime(2026, 12, 14, 8, 0, 0));
    EXPECT_EQ(entry.name, CString(u"Event 9001"));
    // Both log texts carry the request's limit after the count: 0 and, with the one entry found,
    // 1.
    EXPECT_TRUE(log.Contains("0 12/15/2026 00:00:00")) << log.Text();
    EXPECT_TRUE(log.Contains("1 12/15/2026 00:00:00")) << log.Text();
}

// The late limit covers all four reminders, so the selection is left to the repair mode. Events
// 9001 and 9002 have a time and 9101 is a task, which leaves 9003. Nothing becomes pending, even
// though a target is set and two reminders fall before the limit.
TEST(DbReminders, TheRepairPassReloadsOnlyEventsWithoutAReminderTime)
{
    UserDatabase database;
    AddItems(database);
    PendingList pending;
    std::vector<int> rewritten;
    CDbEnumRemindersParams request;
    request.m_upTo = COleDateTime(2027, 1, 1, 0, 0, 0); // every row
    request.m_repairMode = 1;
    request.m_target = &pending;
    // The callback only records the UID, so this test sees which events are chosen without writing
    // any reminder.
    request.m_writeReminder = [&rewritten](CDbDataBase*, CDbTransaction*, CEventObj& event) {
        EXPECT_TRUE(event.HasLoadFlags(itemload::kHeldInFull)); // loaded for editing first
        rewritten.push_back(event.GetUid());
    };
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_REMINDERS(db, tr, &request); }, true,
                           TransactionMode::ReadNoWait);
    EXPECT_EQ(rewritten, std::vector<int>{9003});
    EXPECT_TRUE(pending.m_entries.empty());
}

TEST(DbReminders, TheProceduresOfOneItem)
{
    UserDatabase database;
    AddItems(database);
    // The spans are days: 0.25 is six hours and 1 is a whole day, so a start at 09:00 on 14
    // December gives 03:00 that day and 09:00 the day before.
    database.Exec({"INSERT INTO EVENT_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (9001, 'DBA', 0.25)",
                   "INSERT INTO EVENT_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (9001, 'DBA', 1)"});
    // The procedure returns the earliest reminder strictly after the latest one handled. A latest
    // time equal to the first reminder moves on to the second, and one equal to the second leaves
    // nothing, shown as <null>.
    const struct {
        const char* latest;
        const char* expected;
    } cases[] = {
        {"NULL", "13-DEC-2026 9:00:00"},                   // a day before (the engine's text form)
        {"'2026-12-13 09:00:00'", "14-DEC-2026 3:00:00"},  // six hours before
        {"'2026-12-14 03:00:00'", "<null>"},
    };
    for (const auto& c : cases) {
        const std::string text = dbtest::QueryText(
            *database.Db(),
            std::string("EXECUTE PROCEDURE G_EVENTREMINDERTIMEFROM('DBA', 9001, '2026-12-14 09:00:00', ") + c.latest +
                ")");
        // Only the beginning is compared, so anything the engine appends after the seconds does
        // not matter.
        EXPECT_EQ(text.substr(0, std::string(c.expected).size()), c.expected) << c.latest;
    }
    // Event 9001 has its reminder before the given moment and yields a row; that of 9002 lies five
    // days after it and yields none.
    EXPECT_EQ(dbtest::QueryInt(*database.Db(), "SELECT COUNT(*) FROM G_REMINDER(9001, '2026-12-15 00:00:00')"), 1);
    EXPECT_EQ(dbtest::QueryInt(*database.Db(), "SELECT COUNT(*) FROM G_REMINDER(9002, '2026-12-15 00:00:00')"), 0);
}
