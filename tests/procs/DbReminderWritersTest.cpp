/*
 * Checks how reminders of events and tasks are written to the database. Events are first inserted
 * with writertest::InsertEvent, tasks with plain SQL in AddTask, and only then do the reminder
 * procedures run, since they refer to an item by its UID. The clock is fixed wherever an expected
 * value depends on the current time. Results are read back from REMINDERS and
 * EVENT_REMINDER_VALUES, and in places from the object, which the procedures update too.
 */
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "procs/DbReminderWriters.h"
#include "procs/DbReminders.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eventtest::Minutes;
using writertest::WriterDatabase;

// The meeting runs from 10:00 to 11:00 on 10 March 2030, and the expected times in the tests are
// counted back from that start. An empty list still switches the reminder on. The event is not
// stored yet; callers insert it before writing its reminder.
CEventObj MeetingWithReminder(WriterDatabase& database, std::initializer_list<COleDateTimeSpan> spans)
{
    CEventObj event = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                             COleDateTime(2030, 3, 10, 11, 0, 0));
    CReminderSpanArray list;
    for (const COleDateTimeSpan& span : spans)
        list.Add(span);
    event.SetReminder(TRUE, &list);
    return event;
}

// Starts with the table name because Count takes everything after FROM, and ends so that callers
// can append conditions. Only DBA's row is matched.
std::string ReminderRow(int uid)
{
    return "REMINDERS WHERE SZ_USER = 'DBA' AND UID = " + std::to_string(uid);
}

void AddTask(WriterDatabase& database, int uid)
{
    dbtest::TaskRow row;
    row.uid = uid;
    row.folder = database.FolderOfType(6);
    for (const std::string& statement : dbtest::TaskStatements(row))
        database.Exec(statement);
}

} // namespace

// A 15-minute span before 10:00 gives 09:45. The latest time follows the clock while the reminder
// is still ahead, so at 08:00 it is 08:00. At 09:50 the reminder has passed, and the latest time
// is held one minute before it, at 09:44; storing 09:50 would make the reminder look already
// handled.
TEST(DbReminderWriters, ANewEventsReminderFallsBeforeItsStartAndStaysDueWithinTheMinute)
{
    eventtest::ScopedZone zone("Etc/UTC");
    const struct {
        int hour, minute;
        const char* latest;
    } cases[] = {{8, 0, "2030-03-10 08:00:00"}, {9, 50, "2030-03-10 09:44:00"}};
    for (const auto& c : cases) {
        WriterDatabase database;
        eventtest::ScopedClock clock(2030, 3, 10, c.hour, c.minute);
        CEventObj event = MeetingWithReminder(database, {Minutes(15)});
        ASSERT_EQ(writertest::InsertEvent(database, event), 0);
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_REMINDER(db, tr, event); }), 0);
        EXPECT_EQ(database.Count(ReminderRow(event.GetUid()) +
                                 " AND DT_REMINDER_REAL = '2030-03-10 09:45:00' AND DT_INSTANCE = '2030-03-10 10:00:00'"
                                 " AND DT_INSTANCE_START = '2030-03-10 10:00:00' AND DT_REMINDER_LATEST = '" +
                                 c.latest + "' AND OBJ = 3 AND FLAG_SNOOZED = 0"),
                  1)
            << c.latest;
        // Spans are stored as fractions of a day, so 15 minutes is 15/1440, and multiplying by
        // 1440 gives the minutes back.
        EXPECT_EQ(database.Count("EVENT_REMINDER_VALUES WHERE SZ_USER = 'DBA' AND REMINDER_SPAN * 1440 = 15 AND UID = " +
                                 std::to_string(event.GetUid())),
                  1);
        // The write also updates the event, so the object in memory and the row agree without a
        // reload.
        EXPECT_EQ(eventtest::Text(event.GetRealReminderTime()), "2030-03-10 09:45:00");
        EXPECT_EQ(eventtest::Text(event.GetLatestReminderTime()), c.latest);
    }
}

TEST(DbReminderWriters, SpansTravelAsWholeMinutesInTheirOrder)
{
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 1, 8, 0);
    WriterDatabase database;
    // The list keeps the given order, so 60,5 is not sorted, and a negative span keeps its sign.
    // The third case is 899.7 seconds, or 14.995 minutes, which plain truncation would turn into
    // 14. No spans give an empty text.
    const struct {
        std::initializer_list<COleDateTimeSpan> spans;
        const char* text;
    } cases[] = {
        {{Minutes(15), Minutes(60), eventtest::Days(1)}, "15,60,1440"},
        {{Minutes(60), Minutes(5)}, "60,5"},
        {{COleDateTimeSpan((14 * 60 + 59.7) / 86400.0)}, "15"}, // rounded to the half second
        {{Minutes(-15)}, "-15"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        CEventObj event = MeetingWithReminder(database, c.spans);
        EXPECT_EQ(FormatReminderSpans(event), CString(c.text)) << c.text;
    }
    CEventObj event = MeetingWithReminder(database, {Minutes(15), Minutes(60), eventtest::Days(1)});
    ASSERT_EQ(writertest::InsertEvent(database, event), 0);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_REMINDER(db, tr, event); }), 0);
    EXPECT_EQ(database.Count("EVENT_REMINDER_VALUES WHERE SZ_USER = 'DBA' AND UID = " + std::to_string(event.GetUid())),
              3);
}

// A reminder that the database refuses must not cost the user the whole save. The write returns 0,
// the event's reminder is switched off, and no row appears for anyone.
TEST(DbReminderWriters, ARefusedReminderIsTurnedOffAndTheSaveGoesOn)
{
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 10, 8, 0);
    WriterDatabase database({"BOB"});
    CEventObj event = MeetingWithReminder(database, {Minutes(15)});
    ASSERT_EQ(writertest::InsertEvent(database, event), 0);
    // The user changes only after the event is stored, so the refusal concerns the reminder and
    // not the event itself.
    event.SetCurrentUser(u"BOB"); // loaded for another user: DBA may not set BOB's reminder
    // Capturing starts here, so the log holds only what the two reminder calls write.
    testsupport::CapturedAppLog log;
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_REMINDER(db, tr, event);
        DbExec_U_REMINDER(db, tr, event, 0x40, 0);
    }), 0);
    EXPECT_FALSE(event.IsReminderOn());
    EXPECT_EQ(database.Count("REMINDERS"), 0);
    EXPECT_FALSE(log.Contains("0x80040603")) << log.Text();
}

// The reminder belongs to 12 March at 09:00 but is snoozed to 10 March at 08:30. While snoozed,
// the snoozed time is sent; once the rearmed flag is set, the reminder's own date is sent.
// DT_INSTANCE follows the due date and is the zero date, 1899-12-30, as long as the task has none.
TEST(DbReminderWriters, ASnoozedTaskSendsItsSnoozedTimeAndARearmedOneItsOwnDate)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    AddTask(database, 9101);
    CTaskObj task(9101);
    task.SetCurrentUser(u"DBA");
    task.SetReminderDate(TRUE, COleDateTime(2030, 3, 12, 9, 0, 0));
    task.SetReminderState(COleDateTime(2030, 3, 10, 8, 30, 0), COleDateTime(0.0), Minutes(5), COleDateTime(0.0), TRUE);
    const struct {
        bool rearmed;
        bool due;
        const char* reminderTime;
        const char* instance;
    } cases[] = {
        {false, false, "2030-03-10 08:30:00", "1899-12-30 00:00:00"},
        {true, true, "2030-03-12 09:00:00", "2030-03-12 00:00:00"},
    };
    // The cases share one task and must run in this order, since the rearmed flag and the due date
    // are set and not taken back.
    for (const auto& c : cases) {
        if (c.rearmed)
            task.SetLoadFlags(kTaskReminderRearmed);
        if (c.due)
            task.SetDueDate(COleDateTime(2030, 3, 12, 0, 0, 0));
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
            DbExec_U_REMINDER_TASK(db, tr, task, 0x40, 0);
        }), 0);
        EXPECT_EQ(database.Count(ReminderRow(9101) + " AND OBJ = 6 AND DT_REMINDER_REAL = '" + c.reminderTime +
                                 "' AND DT_INSTANCE = '" + c.instance +
                                 "' AND DT_INSTANCE_START = '2030-03-12 09:00:00' AND DT_REMINDER_LATEST IS NULL"),
                  1)
            << c.reminderTime;
    }
    // A save whose change words do not touch the reminder leaves the row alone.
    database.Exec("DELETE FROM REMINDERS");
    // With the row deleted first, a count of zero proves that neither 0x10 word caused a write.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_U_REMINDER_TASK(db, tr, task, 0x10, 0x10);
    }), 0);
    EXPECT_EQ(database.Count("REMINDERS"), 0);
}

TEST(DbReminderWriters, TheRepairPassRewritesEventsWithoutAReminderTimeAndSkipsTasks)
{
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 10, 8, 0);
    WriterDatabase database;
    CEventObj event = MeetingWithReminder(database, {Minutes(15)});
    ASSERT_EQ(writertest::InsertEvent(database, event), 0);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_REMINDER(db, tr, event); }), 0);
    // Puts the row into the state the repair pass looks for: the zero date stands for a missing
    // reminder time.
    database.Exec("UPDATE REMINDERS SET DT_REMINDER_REAL = '1899-12-30 00:00:00', DT_REMINDER_LATEST = NULL");
    AddTask(database, 9101);
    database.Exec(dbtest::ReminderStatement(9101, 6, "DBA", "1899-12-30 00:00:00"));

    CDbEnumRemindersParams request;
    // The value 1.0 is 1899-12-31, one day after the zero date, so the limit takes in the emptied
    // rows and no real reminder.
    request.m_upTo = COleDateTime(1.0);
    request.m_repairMode = 1;
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_REMINDERS(db, tr, &request); }), 0);
    // The event has regained its 09:45, and the latest time comes from the clock fixed at 08:00.
    // The task's row had the same empty time and keeps it.
    EXPECT_EQ(database.Count(ReminderRow(event.GetUid()) + " AND DT_REMINDER_REAL = '2030-03-10 09:45:00'"
                                                           " AND DT_REMINDER_LATEST = '2030-03-10 08:00:00'"),
              1);
    EXPECT_EQ(database.Count(ReminderRow(9101) + " AND DT_REMINDER_REAL = '1899-12-30 00:00:00'"), 1);
}
