/*
 * Checks what DbLoadEventForEdit puts into a CEventObj, using rows written straight into a test
 * database with SQL. The fixture stores one daily series of BOB's with one moved occurrence. A
 * test may add or change rows, then builds an event that carries only a UID and a current user and
 * passes it through Load, which gives back the result code. The outcome is read from the event
 * and, where a request went in, partly from that request. Starts and ends are stored in UTC and
 * come back in Berlin time, one hour later in December.
 */
#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "procs/DbEventForEdit.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/ReaderTestSupport.h"
#include "support/ScopedCoreOptions.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dbtest::EventRow;
using dbtest::OccurrenceRow;
using readertest::UserDatabase;

constexpr int kSeries = 9001;

class DbEventForEdit : public ::testing::Test {
protected:
    DbEventForEdit()
    {
        EventRow series;
        series.uid = kSeries;
        series.owner = "BOB";
        series.folder = m_database.FolderOfType(3);
        // Start and end are UTC, while recurStart and the occurrence's instance below are Berlin
        // time: 08:00 here and 09:00 there are the same moment. Change them together, or the
        // series start no longer fits its own pattern.
        series.start = "2026-12-01 08:00:00";
        series.end = "2026-12-01 09:00:00";
        series.zone = dbtest::BytesOf(eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time"));
        series.recurFlags = int(recur::kDaily | recur::kIntervalForm);
        series.recurSpan = 1;
        series.recurStart = "'2026-12-01 09:00:00'";
        for (const std::string& statement : dbtest::EventStatements(series))
            m_database.Exec(statement);
        OccurrenceRow moved;
        moved.uid = kSeries;
        // An occurrence is keyed by the start the series gives it, not by where it was moved to.
        // This one belongs to 09:00 Berlin time on 3 December and now starts at 10:00 UTC, which
        // is 11:00 in Berlin.
        moved.instance = "2026-12-03 09:00:00";
        moved.start = "2026-12-03 10:00:00";
        moved.end = "2026-12-03 11:00:00";
        moved.name = "'Moved'";
        moved.zone = series.zone;
        m_database.Exec(dbtest::OccurrenceStatement(moved));
    }

    // Fills the event in place; a null request is a plain load of the series. The result is caught
    // as a code inside the transaction, so a test can compare a refused load like any other value,
    // with 0 for success.
    HRESULT Load(CEventObj& event, CLoadItemParams* request)
    {
        HRESULT code = 0;
        m_database.InTransaction(
            [&](CDbDataBase* db, CDbTransaction* tr) {
                code = dbtest::CodeOf([&] { DbLoadEventForEdit(db, tr, event, request); });
            },
            true, TransactionMode::ReadNoWait);
        return code;
    }

    // The current user is DBA while the series belongs to BOB, so tests that use this event read
    // it as somebody other than its owner.
    static CEventObj Event()
    {
        CEventObj event(kSeries);
        event.SetCurrentUser(u"DBA");
        return event;
    }

    // Declared before the database, so Berlin time is in force while the database is built and the
    // constructor body runs, and is given up only after the database is gone.
    eventtest::ScopedZone m_zone{"Europe/Berlin"};
    UserDatabase m_database{{"BOB"}};
};

} // namespace

// No row has this UID. The load reports that twice, by its code and by marks on the event, so a
// caller holding only the event can tell as well.
TEST_F(DbEventForEdit, AMissingEventIsMarkedDeletedAndNotFound)
{
    CEventObj event(4711);
    event.SetCurrentUser(u"DBA");
    EXPECT_EQ(Load(event, nullptr), QRVN_E_ITEM_GONE);
    EXPECT_TRUE(event.HasLoadFlags(0x8000));
    EXPECT_TRUE(event.HasStateFlags(itemstate::kDeleted));
}

TEST_F(DbEventForEdit, TheSeriesWithZonesOwnerAndFolderReminderSpans)
{
    // Spans are fractions of a day, so 0.5 is twelve hours. The row is for DBA, the user who
    // loads, not for the owner BOB.
    m_database.Exec("INSERT INTO FOLDER_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (" +
                    std::to_string(m_database.FolderOfType(3)) + ", 'DBA', 0.5)");
    CEventObj event = Event();
    ASSERT_EQ(Load(event, nullptr), 0);
    EXPECT_EQ(eventtest::Text(event.GetStart()), "2026-12-01 09:00:00");
    // Without a stored end zone name the expected name is the one the fixture put into the zone
    // data itself.
    EXPECT_EQ(event.GetEndZoneName(FALSE), CString(u"W. Europe Standard Time")); // SZ_TZE is empty
    EXPECT_EQ(event.GetUsers().GetSize(), 1);
    EXPECT_TRUE(event.HasUser(u"BOB"));
    // The folder's span is loaded even though the event has no reminder: having spans does not
    // mean that a reminder is on.
    EXPECT_FALSE(event.IsReminderOn());
    ASSERT_EQ(event.GetReminderSpans().GetSize(), 1);
    EXPECT_DOUBLE_EQ(double(event.GetReminderSpans()[0]), 0.5);
    EXPECT_TRUE(event.IsRecurring());
}

TEST_F(DbEventForEdit, AReminderWithoutSnoozeSpanTakesTheDefault)
{
    m_database.Exec(dbtest::ReminderStatement(kSeries, 3, "DBA", "2026-12-02 08:45:00"));
    ScopedCoreOptions options([](CCoreOptions& o) { o.defaultSnoozeMinutes = 15; });
    CEventObj event = Event();
    ASSERT_EQ(Load(event, nullptr), 0);
    EXPECT_TRUE(event.IsReminderOn());
    // The span is held as a fraction of a day (15 minutes is about 0.0104), so the minutes are
    // compared with a tolerance.
    EXPECT_NEAR(event.GetSnoozeSpan().GetTotalMinutes(), 15.0, 1e-6);
    // Reminder times are not shifted by the zone: 08:45 is stored and 08:45 comes back, unlike the
    // start, which moves from 08:00 to 09:00.
    EXPECT_EQ(event.GetRealReminderTime(), COleDateTime(2026, 12, 2, 8, 45, 0));
}

// The request carries the modification time the caller already knows. If the stored event is
// newer, a request for one occurrence is widened to all of them; otherwise it stays as asked.
TEST_F(DbEventForEdit, AnOlderKnownTimeLoadsEveryStoredOccurrence)
{
    const struct {
        COleDateTime known;
        bool changed;
    } cases[] = {
        {COleDateTime(2025, 1, 1, 0, 0, 0), true},
        {COleDateTime(2027, 1, 1, 0, 0, 0), false},
    };
    for (const auto& c : cases) {
        CEventObj event = Event();
        const FILETIME known = DateTimeToFileTime(c.known);
        CLoadItemParams request(COleDateTime(2026, 12, 5, 9, 0, 0).m_dt, &event, 1); // one occurrence
        // The 64 bits of the FILETIME travel as two ints, low half in m_value1 and high half in
        // m_value2. Swapped halves would give a quite different time.
        request.m_value1 = int(known.dwLowDateTime);
        request.m_value2 = int(known.dwHighDateTime);
        ASSERT_EQ(Load(event, &request), 0);
        EXPECT_EQ(event.HasLoadFlags(0x4000000), c.changed);
        EXPECT_EQ(request.GetFlag(), c.changed ? 0 : 1); // the switch to every occurrence is written back
        // 3 December is not the day asked for, yet its exception is there after both loads. The
        // narrow load brings its times but leaves its name empty.
        const CEventInstance* moved = event.FindException(COleDateTime(2026, 12, 3, 9, 0, 0));
        ASSERT_NE(moved, nullptr);
        // Only a full load reads the stored occurrence's own values.
        EXPECT_EQ(moved->GetName(), c.changed ? CString(u"Moved") : CString()) << c.changed;
        EXPECT_EQ(eventtest::Text(moved->GetStart()), "2026-12-03 11:00:00");
    }
}

TEST_F(DbEventForEdit, AnOccurrenceWithoutStoredRowHasTheSeriesAttachmentFlag)
{
    // The attachment rows stay in the database for the next pass, so the pass without them has to
    // run first.
    for (bool withAttachment : {false, true}) {
        if (withAttachment) {
            m_database.Exec("INSERT INTO ATTACHMENTS (UID, NAME, SIZEI, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED, "
                            "SZ_USER_MODIFIED) VALUES (501, 'a.txt', 1, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'DBA', "
                            "'DBA')");
            // A null DT_INSTANCE ties the attachment to the series and not to one occurrence; the
            // occurrence of 5 December has to take its flag from there.
            m_database.Exec("INSERT INTO ATTACHMENTCONTENT (ID, UID, DT_INSTANCE, UID_ATTACH, FLAG_DELETED) VALUES "
                            "(1, 9001, NULL, 501, 0)");
        }
        CEventObj event = Event();
        CLoadItemParams request(COleDateTime(2026, 12, 5, 9, 0, 0).m_dt, &event, 1); // one occurrence
        ASSERT_EQ(Load(event, &request), 0);
        const CEventInstance* fresh = event.FindException(COleDateTime(2026, 12, 5, 9, 0, 0));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ((fresh->GetStateFlags() & exceptionstate::kHasAttachments) != 0, withAttachment);
    }
}

TEST_F(DbEventForEdit, AnotherUsersPrivateEventIsNotThereForTheUser)
{
    m_database.Exec("UPDATE BASE SET FLAG_ACCESS = 1 WHERE UID = " + std::to_string(kSeries));
    CEventObj event = Event();
    // DBA gets the same code as for an event that does not exist, so the answer does not give away
    // that there is a private one.
    EXPECT_EQ(Load(event, nullptr), QRVN_E_ITEM_GONE);
    // Nor does the session's user read it under its owner's name: he acts as himself alone.
    CEventObj asOwner(kSeries);
    asOwner.SetCurrentUser(u"BOB");
    EXPECT_EQ(Load(asOwner, nullptr), HRESULT(0x80040603));
    EXPECT_FALSE(asOwner.HasLoadFlags(itemload::kOwner));
}

// A null column in the occurrence's row means that the series' value still holds. Only the name is
// filled here, so only its override bit may be set.
TEST_F(DbEventForEdit, AStoredOccurrenceTakesOnlyTheValuesItChanges)
{
    CEventObj event = Event();
    CLoadItemParams request(COleDateTime(2026, 12, 3, 9, 0, 0).m_dt, &event, 1);
    ASSERT_EQ(Load(event, &request), 0);
    const CEventInstance* moved = event.FindException(COleDateTime(2026, 12, 3, 9, 0, 0));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetName(), CString(u"Moved"));
    EXPECT_TRUE(moved->Overrides(occurrenceoverride::kName));
    EXPECT_FALSE(moved->Overrides(occurrenceoverride::kPriority)); // PRIORITY is null in its row
    EXPECT_FALSE(moved->Overrides(occurrenceoverride::kLocation));
    EXPECT_TRUE(moved->HasChangeFlags(exceptionchange::kStored));
}

// The reminder window's request loads the occurrence of the reminder: a snoozed one as stored, a
// stale one moved on to today's occurrence (whose reminder is due or coming), none without a reminder.
TEST_F(DbEventForEdit, TheDueReminderRequestLoadsTheOccurrenceOfTheReminder)
{
    m_database.Exec("INSERT INTO EVENT_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (" +
                    std::to_string(kSeries) + ", 'DBA', " + std::to_string(15.0 / 1440.0) + ")");
    const auto load = [&](CEventObj& event) {
        // Date 0 and flag 0 name no occurrence; the load picks it from the reminder row and
        // reports it through GetReminderInstanceDate.
        CLoadItemParams request(0, &event, 0);
        request.SetAsksForDueReminder(true);
        return Load(event, &request);
    };
    {
        CEventObj event = Event();
        ASSERT_EQ(load(event), 0);
        EXPECT_EQ(event.GetReminderInstanceDate(), COleDateTime());
        EXPECT_EQ(event.GetRealReminderTime(), COleDateTime());
    }
    {
        m_database.Exec(dbtest::ReminderStatement(kSeries, 3, "DBA", "2026-12-03 09:00:00", 1));
        CEventObj event = Event();
        ASSERT_EQ(load(event), 0);
        EXPECT_EQ(event.GetReminderInstanceDate(), COleDateTime(2026, 12, 3, 9, 0, 0));
        const CEventInstance* moved = event.FindException(COleDateTime(2026, 12, 3, 9, 0, 0));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->GetName(), CString(u"Moved")); // loaded in full
        // Leaves the next block with its own reminder row as the only one.
        m_database.Exec("DELETE FROM REMINDERS");
    }
    {
        m_database.Exec(dbtest::ReminderStatement(kSeries, 3, "DBA", "2026-12-02 08:45:00"));
        CEventObj event = Event();
        ASSERT_EQ(load(event), 0);
        const COleDateTime chosen = event.GetReminderInstanceDate();
        // The expected day depends on the current date, so only the time of day is compared with a
        // fixed text; substr(11) cuts off the date and the space after it.
        const COleDateTime today = GetDatePart(GetCurrentDateTime());
        EXPECT_EQ(eventtest::Text(chosen).substr(11), "09:00:00");
        EXPECT_TRUE(GetDatePart(chosen) == today || GetDatePart(chosen) == today + COleDateTimeSpan(1, 0, 0, 0))
            << eventtest::Text(chosen);
        EXPECT_NE(event.FindException(chosen), nullptr);
        // The stored reminder was for 2 December. A time no earlier than 08:45 on 3 December shows
        // that it moved on by at least one day.
        EXPECT_FALSE(event.GetRealReminderTime() < COleDateTime(2026, 12, 3, 8, 45, 0));
    }
}

// Notes stored as plain text without rich text (a sync or another program stores them so) are read as the
// event's notes, not dropped.
TEST_F(DbEventForEdit, NotesStoredAsPlainTextOnlyAreReadAsTheEventsNotes)
{
    m_database.Exec("UPDATE EVENTS SET NOTES_RB = NULL, NOTES_TB = 'Bring the X-rays' WHERE UID = " +
                    std::to_string(kSeries));
    CEventObj event = Event();
    ASSERT_EQ(Load(event, nullptr), 0);
    EXPECT_EQ(event.GetNotesText(), CString(u"Bring the X-rays"));
    // The plain text is not turned into RTF on the way in; the RTF stays empty.
    EXPECT_TRUE(event.GetNotesRtf().IsEmpty());
}
