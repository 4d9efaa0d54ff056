/*
 * Checks the procedures that store, read and list calendar subscriptions of a folder, and the one
 * that collects the reminder states of a folder's events. The helpers run one procedure inside a
 * write on a test database and return its result code, so a test can compare success and failure
 * alike. Records travel by reference: the caller sets the key fields, the procedure fills in the
 * rest, and the test then compares the record with the rows in S_ICAL_FOLDER, REMINDERS or EVENTS.
 */
#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "items/CKeptReminderStates.h"
#include "platform/dates/Clock.h"
#include "procs/DbICalFolders.h"
#include "support/CapturedAppLog.h"
#include "support/ScopedCoreOptions.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using writertest::WriterDatabase;

// Leaves m_uid and m_lastUpdate as constructed, so a record from here counts as new and a test
// that needs an update time sets it itself.
CInternetCalendarFolderInfo Subscription(int folderUid)
{
    CInternetCalendarFolderInfo subscription;
    subscription.m_folderUid = folderUid;
    subscription.m_url = u"https://example.org/holidays.ics";
    subscription.m_name = u"Holidays";
    subscription.m_description = u"Public holidays";
    subscription.m_etag = u"\"v1\"";
    subscription.m_updateSpan = COleDateTimeSpan(7.0);
    subscription.m_defaultSpan = COleDateTimeSpan(1.0);
    subscription.m_flags = 1;
    return subscription;
}

// The record is not const because storing a new one writes the identifier it was given back into
// m_uid. Storing a record that already has an identifier updates its row.
HRESULT Store(WriterDatabase& database, CInternetCalendarFolderInfo& subscription)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_IU_ICAL_FOLDER(db, tr, subscription); });
}

// The lookup goes by m_folderUid, which must be set before the call; the other fields are output.
HRESULT Read(WriterDatabase& database, CInternetCalendarFolderInfo& subscription)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_G_ICAL_FOLDER(db, tr, subscription); });
}

// The user name and the folder in the states are the input; the entries found are added to the
// same object.
HRESULT Keep(WriterDatabase& database, CKeptReminderStates& states)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_E_ICAL_REMINDERS(db, tr, states); });
}

std::string Text(int value) { return std::to_string(value); }

} // namespace

TEST(DbICalFolders, ANewSubscriptionTakesItsIdentifierAndReadsBackAsStored)
{
    // The expected column value depends on this zone: 12:00 on 1 July is two hours ahead of UTC
    // and is stored as 10:00.
    eventtest::ScopedZone zone("Europe/Berlin");
    WriterDatabase database;
    const int folder = database.FolderOfType(3);
    CInternetCalendarFolderInfo stored = Subscription(folder);
    stored.m_lastUpdate = DateTimeToFileTime(COleDateTime(2030, 7, 1, 12, 0, 0));
    ASSERT_EQ(Store(database, stored), 0);
    ASSERT_NE(stored.m_uid, 0);
    // Kept in UTC: noon in Berlin's summer is 10:00.
    EXPECT_EQ(database.Count("S_ICAL_FOLDER WHERE UIDS = " + Text(stored.m_uid) + " AND UIDFOLDER = " + Text(folder) +
                             " AND DT_SYNC_HH = '2030-07-01 10:00:00' AND SPAN_UPDATE = 7 AND F_ATTACH = 1"),
              1);

    // A fresh record with nothing but the folder set, so every value compared below must have come
    // from the row.
    CInternetCalendarFolderInfo read;
    read.m_folderUid = folder;
    ASSERT_EQ(Read(database, read), 0);
    EXPECT_EQ(read.m_uid, stored.m_uid);
    EXPECT_EQ(read.m_url, stored.m_url);
    EXPECT_EQ(read.m_name, stored.m_name);
    EXPECT_EQ(read.m_description, stored.m_description);
    EXPECT_EQ(read.m_etag, stored.m_etag);
    // FILETIME has no comparison operator, so both sides are turned into tick counts first.
    EXPECT_EQ(platform::FileTimeToTicks(read.m_lastUpdate), platform::FileTimeToTicks(stored.m_lastUpdate));
    EXPECT_DOUBLE_EQ(double(read.m_updateSpan), 7.0);
    EXPECT_DOUBLE_EQ(double(read.m_defaultSpan), 1.0);
    EXPECT_EQ(read.m_flags, 1);

    // Stored again under its identifier, never updated: one row, the zero date, zero read back.
    read.m_lastUpdate = FILETIME{};
    // The changed tag shows that the second store really rewrote the row instead of merely leaving
    // it alone.
    read.m_etag = u"\"v2\"";
    ASSERT_EQ(Store(database, read), 0);
    EXPECT_EQ(read.m_uid, stored.m_uid);
    EXPECT_EQ(database.Count("S_ICAL_FOLDER"), 1);
    EXPECT_EQ(database.Count("S_ICAL_FOLDER WHERE DT_SYNC_HH = '1899-12-30 00:00:00' AND SZ_ETAG = '\"v2\"'"), 1);
    CInternetCalendarFolderInfo again;
    again.m_folderUid = folder;
    ASSERT_EQ(Read(database, again), 0);
    EXPECT_TRUE(IsZeroFileTime(again.m_lastUpdate));
}

TEST(DbICalFolders, AFolderWithoutSubscriptionIsInvalidDataAndASpanBeyondTheRangeReadsInvalid)
{
    WriterDatabase database;
    testsupport::CapturedAppLog log;
    CInternetCalendarFolderInfo none;
    none.m_folderUid = database.FolderOfType(3);
    // A folder without a row is reported as a failure, not as an empty success, and the record
    // keeps the identifier 0.
    EXPECT_EQ(Read(database, none), QRVN_E_INVALID_DATA);
    EXPECT_EQ(none.m_uid, 0);

    // Inserted by SQL to choose the raw day counts. 3615898 is one day past the limit of
    // COleDateTimeSpan and must read as invalid, while -3615897 lies exactly on the lower limit
    // and must read as valid. The read as a whole still succeeds.
    database.Exec("INSERT INTO S_ICAL_FOLDER (UIDS, UIDFOLDER, SZ_ID, SZ_NAME, SZ_DESC, SZ_ETAG, DT_SYNC_HH, "
                  "SPAN_UPDATE, SPAN_DEFAULT) VALUES (9001, " + Text(none.m_folderUid) +
                  ", 'u', 'n', 'd', 'e', '2030-01-01 00:00:00', 3615898, -3615897)");
    ASSERT_EQ(Read(database, none), 0);
    EXPECT_EQ(none.m_uid, 9001);
    EXPECT_EQ(none.m_updateSpan.GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(none.m_defaultSpan.GetStatus(), COleDateTimeSpan::valid);
}

TEST(DbICalFolders, ListingAppendsTheUsersSubscriptionsWithoutEmptyingTheList)
{
    WriterDatabase database({"ANNA"});
    CInternetCalendarFolderInfo own = Subscription(database.FolderOfType(3));
    ASSERT_EQ(Store(database, own), 0);
    // Gives ANNA's folder a subscription too, which the listing must leave out.
    database.Exec("INSERT INTO S_ICAL_FOLDER (UIDS, UIDFOLDER, SZ_ID, SZ_NAME, SZ_DESC, SZ_ETAG, DT_SYNC_HH, "
                  "SPAN_UPDATE, SPAN_DEFAULT) VALUES (9002, " + Text(int(database.QueryInt("SELECT FIRST 1 UID FROM FOLDERS WHERE SZ_USER_OWNER = 'ANNA' AND FTYPE = 3"))) +
                  ", 'https://example.org/anna.ics', 'Anna', '', '', '2030-01-01 00:00:00', 1, 1)");
    CInternetCalendarFoldersStorage list;
    // The same list goes through both rounds without being cleared. One own subscription per round
    // makes 1 + 1 = 2 entries; emptying the list first would give 1, and including ANNA's row
    // would give 4.
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_S_E_ICAL_FOLDER(db, tr, list); }), 0);
    ASSERT_EQ(list.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i]->m_uid, own.m_uid);
        EXPECT_EQ(list[i]->m_folderUid, own.m_folderUid);
        EXPECT_EQ(list[i]->m_url, own.m_url);
    }
}

TEST(DbICalFolders, EveryEventOfTheFolderKeepsAReminderStateWithTheDefaultSnoozeWhenNoneIsStored)
{
    // With UTC as the local zone the stored 09:50 is also the local reminder time expected below.
    eventtest::ScopedZone zone("Etc/UTC");
    ScopedCoreOptions options([](CCoreOptions& o) { o.defaultSnoozeMinutes = 15; });
    WriterDatabase database;
    const int snoozed = writertest::InsertMeeting(database);
    const int silent = writertest::InsertMeeting(database);
    // Clears the reminder rows so that exactly one of the two events gets one back, with a NULL
    // snooze span.
    database.Exec("DELETE FROM REMINDERS");
    database.Exec("INSERT INTO REMINDERS (UID, SZ_USER, OBJ, FLAG_DONT_SHOW_IF_OVER, FLAG_SNOOZED, SNOOZE_SPAN, "
                  "DT_REMINDER_REAL, DT_INSTANCE, DT_INSTANCE_START) VALUES (" + Text(snoozed) +
                  ", 'DBA', 3, 1, 1, NULL, '2030-03-10 09:50:00', '2030-03-10 10:00:00', '2030-03-10 10:00:00')");
    CKeptReminderStates states;
    states.m_userName = u"DBA";
    states.m_folderUid = database.FolderOfType(3);
    ASSERT_EQ(Keep(database, states), 0);

    ASSERT_EQ(states.GetCount(), 2);
    // References into the list, not copies: the Take checks at the end compare addresses with
    // these two entries.
    const CReminderInfo& first = states.GetAt(0);
    const CReminderInfo& second = states.GetAt(1);
    EXPECT_EQ(first.m_uid, snoozed);
    EXPECT_EQ(first.GetReminderFlags(), reminderflag::kOn | reminderflag::kSnoozed | reminderflag::kDontShowIfOver);
    // The span counts in days, so the default of 15 minutes is 15 / 1440, about 0.0104. It comes
    // from the options set above because the row holds NULL.
    EXPECT_NEAR(double(first.GetSnoozeSpan()), 15.0 / 1440.0, 1e-12);
    EXPECT_EQ(eventtest::Text(first.GetRealReminderTime()), eventtest::Text(COleDateTime(2030, 3, 10, 9, 50, 0)));
    EXPECT_NE(first.m_crc, 0u);
    // An event without a reminder row still gets an entry, with its reminder off.
    EXPECT_EQ(second.m_uid, silent);
    EXPECT_FALSE(second.IsReminderOn());
    // Two events alike in everything the checksum reads find their states one after the other.
    EXPECT_EQ(first.m_crc, second.m_crc);
    // Take hands out an entry once per call. With two entries under one checksum the first call
    // gives the first, the second call the second, and the third finds nothing left.
    EXPECT_EQ(states.Take(first.m_crc), &first);
    EXPECT_EQ(states.Take(first.m_crc), &second);
    EXPECT_EQ(states.Take(first.m_crc), nullptr);
}

TEST(DbICalFolders, AZoneRecordOfAnotherSizeOrTimesTheEventRefusesAreThrownAndTheStatesBeforeStay)
{
    // One change damages the zone record, the other moves the end two hours before the start. The
    // cast is needed because the unsigned literal does not fit a signed HRESULT, and braces refuse
    // a narrowing conversion.
    const struct {
        const char* change;
        HRESULT code;
    } cases[] = {{"BIN_TZS = x'0102'", static_cast<HRESULT>(0x8000FFFF)},
                 {"DT_END = DATEADD(-2 HOUR TO DT_START)", QRVN_E_INVALID_DATA}};
    for (const auto& c : cases) {
        WriterDatabase database;
        testsupport::CapturedAppLog log;
        const int good = writertest::InsertMeeting(database);
        const int bad = writertest::InsertMeeting(database);
        // Just the event inserted second is damaged, so the intact one is read before the failure.
        database.Exec(std::string("UPDATE EVENTS SET ") + c.change + " WHERE UID = " + Text(bad));
        CKeptReminderStates states;
        states.m_userName = u"DBA";
        states.m_folderUid = database.FolderOfType(3);
        EXPECT_EQ(Keep(database, states), c.code) << c.change;
        // The failing event leaves no half-filled entry behind, and the entry made before it
        // survives the exception.
        ASSERT_EQ(states.GetCount(), 1) << c.change;
        EXPECT_EQ(states.GetAt(0).m_uid, good) << c.change;
    }
}
