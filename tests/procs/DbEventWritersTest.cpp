/*
 * Runs the event writers on a test database and checks the stored rows with SQL counts, together
 * with the marks the writers leave on the objects. Events come from writertest::TimedEvent and are
 * mostly stored with InsertEvent, which gives them the UID that later calls and queries need;
 * single writers then run inside database.Write, where 0 means success. The tests cover how times
 * are stored, what is refused, which change words write a row, and how changed and deleted
 * occurrences are kept. Several loops reuse one event or row, so each pass sets up its own
 * starting state or builds on the pass before.
 */
#include "items/CEventObj.h"
#include "procs/DbEventWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using writertest::WriterDatabase;

// Gives the table together with its condition, so that a test can append further conditions with
// AND and hand the whole to Count.
std::string Row(const CEventObj& event) { return "EVENTS WHERE UID = " + std::to_string(event.GetUid()); }

} // namespace

TEST(DbEventWriters, AnAllDayEventKeepsItsDayInEveryZoneAndATimedOneIsStoredInUtc)
{
    WriterDatabase database;
    for (const char* ianaZone : {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "Etc/UTC"}) {
        eventtest::ScopedZone zone(ianaZone);
        CEventObj allDay = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                                  COleDateTime(2030, 3, 10, 11, 0, 0), ianaZone, u"Zone");
        // The end is the midnight after the last day, so one day runs from 10 March to 11 March at
        // 00:00.
        eventtest::SetAllDay(allDay, COleDateTime(2030, 3, 10, 0, 0, 0), COleDateTime(2030, 3, 11, 0, 0, 0),
                             allDay.GetStartZone());
        ASSERT_EQ(writertest::InsertEvent(database, allDay), 0) << ianaZone;
        // The same two midnights are expected for each zone. Turned into UTC, the start would be
        // 23:00 on 9 March for Berlin, 15:00 on 9 March for Tokyo and 05:00 on 10 March for New
        // York, and the event could slip to another day.
        EXPECT_EQ(database.Count(Row(allDay) + " AND ALLDAY = 1 AND DT_START = '2030-03-10 00:00:00' AND "
                                               "DT_END = '2030-03-11 00:00:00'"),
                  1)
            << ianaZone;
    }
    eventtest::ScopedZone zone("Europe/Berlin");
    CEventObj timed = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                             COleDateTime(2030, 7, 10, 11, 0, 0), "Europe/Berlin", u"Berlin");
    ASSERT_EQ(writertest::InsertEvent(database, timed), 0);
    // Winter and summer time: one hour and two hours behind Berlin.
    EXPECT_EQ(database.Count(Row(timed) + " AND DT_START = '2030-03-10 09:00:00' AND DT_END = '2030-07-10 09:00:00'"),
              1);
    // 172 is the size in bytes of TIME_ZONE_INFORMATION, so both zones are stored whole, next to
    // the name of the start zone.
    EXPECT_EQ(database.Count(Row(timed) + " AND OCTET_LENGTH(BIN_TZS) = 172 AND OCTET_LENGTH(BIN_TZE) = 172 AND "
                                          "SZ_TZS = 'Berlin'"),
              1);
    EXPECT_NE(timed.GetUid(), 0);
    EXPECT_NE(platform::FileTimeToTicks(timed.GetModified()), 0);
    // A fresh insert uses one time for both, so an item that was never changed can be told by
    // equal values.
    EXPECT_EQ(platform::FileTimeToTicks(timed.GetModified()), platform::FileTimeToTicks(timed.GetCreated()));
}

TEST(DbEventWriters, TimesOutsideTheStoredRangeOrAStartZoneWithoutNameAreRefusedBeforeAnythingIsWritten)
{
    // With UTC as the zone the local times are the stored times, so the cases meet the bounds
    // exactly.
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    // All zero, so both of its names are empty; the third case has good times and fails for this
    // reason alone.
    const TIME_ZONE_INFORMATION nameless{};
    // The first case starts one hour before 1601 and the second ends one second after the start of
    // 4001. In each of them the other end of the event is within the range.
    const struct {
        COleDateTime start;
        COleDateTime end;
        bool namelessZone;
    } cases[] = {
        {COleDateTime(1600, 12, 31, 23, 0, 0), COleDateTime(1601, 1, 1, 1, 0, 0), false},
        {COleDateTime(4000, 12, 31, 23, 0, 0), COleDateTime(4001, 1, 1, 0, 0, 1), false},
        {COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0), true},
    };
    const long long items = database.Count("BASE");
    for (const auto& c : cases) {
        CEventObj event = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                                 COleDateTime(2030, 3, 10, 11, 0, 0));
        event.SetStartEnd(FALSE, c.start, c.end);
        if (c.namelessZone)
            event.SetZones(nameless, event.GetEndZone());
        EXPECT_EQ(writertest::InsertEvent(database, event), E_INVALIDARG) << eventtest::Text(c.start);
        // The refused event has no UID, so it still counts as new and can be corrected and saved
        // again.
        EXPECT_EQ(event.GetUid(), 0);
    }
    EXPECT_EQ(database.Count("BASE"), items);
    // The bounds themselves are taken.
    CEventObj edge = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                            COleDateTime(2030, 3, 10, 11, 0, 0));
    // Both limits are inclusive: midnight on 1 January 1601 and midnight on 1 January 4001 can
    // still be stored.
    edge.SetStartEnd(FALSE, COleDateTime(1601, 1, 1, 0, 0, 0), COleDateTime(4001, 1, 1, 0, 0, 0));
    EXPECT_EQ(writertest::InsertEvent(database, edge), 0);
}

TEST(DbEventWriters, TheUpdateWritesTouchesOrLeavesTheRowByTheChangeWords)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    CEventObj event = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                             COleDateTime(2030, 3, 10, 11, 0, 0));
    ASSERT_EQ(writertest::InsertEvent(database, event), 0);
    const std::string base = "BASE WHERE UID = " + std::to_string(event.GetUid());
    // Three outcomes are possible: nothing happens, only the item's modification time moves, or
    // the row is written and the time moves with it. Either word can cause the last two: 0x2000 or
    // mask 0x1 only touches the item, 0x10 or mask 0x20 writes the row. A written row without a
    // new time does not occur.
    const struct {
        DWORD fieldMask;
        DWORD changeFlags;
        bool rowWritten;
        bool touched;
    } cases[] = {
        {0, 0x48, false, false},
        {0, 0x2000, false, true},
        {0x1, 0, false, true},
        {0, 0x10, true, true},
        {0x20, 0, true, true},
    };
    for (const auto& c : cases) {
        // The name first: a change of the row stamps the item.
        database.Exec("UPDATE EVENTS SET SZ_NAME = 'Stored' WHERE UID = " + std::to_string(event.GetUid()));
        // The old date serves as a marker: if it is still there after the call, the item was not
        // touched.
        database.Exec("UPDATE BASE SET DT_MODIFIED = '2020-01-01 00:00:00' WHERE UID = " +
                      std::to_string(event.GetUid()));
        event.SetName(u"Renamed");
        // A pass that writes the row leaves this flag set, so it is cleared each time; otherwise a
        // later pass could not show who set it.
        event.ClearLoadFlags(0x100000);
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
            DbExec_U_EVENT(db, tr, event, c.fieldMask, c.changeFlags);
        }), 0);
        EXPECT_EQ(database.Count(Row(event) + " AND SZ_NAME = 'Renamed'"), c.rowWritten ? 1 : 0) << c.changeFlags;
        EXPECT_EQ(database.Count(base + " AND DT_MODIFIED = '2020-01-01 00:00:00'"), c.touched ? 0 : 1)
            << c.changeFlags;
        EXPECT_EQ(event.HasLoadFlags(0x100000), c.rowWritten) << c.changeFlags;
    }
}

TEST(DbEventWriters, ADeletedOccurrenceSendsNoValuesAndNoNotes)
{
    eventtest::ScopedZone zone("Europe/Berlin");
    WriterDatabase database;
    CEventObj series = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                              COleDateTime(2030, 3, 10, 11, 0, 0), "Europe/Berlin", u"Berlin");
    eventtest::SetDaily(series, COleDateTime(2030, 3, 10, 10, 0, 0));
    // Gives the series a location that the deleted occurrence could wrongly copy; its own column
    // has to stay null.
    series.SetLocation(u"Room 1");
    ASSERT_EQ(writertest::InsertEvent(database, series), 0);
    const COleDateTime instance(2030, 3, 12, 10, 0, 0);
    ASSERT_EQ(series.DeleteOccurrence(instance), 1);
    CEventInstance* deleted = series.FindException(instance);
    ASSERT_NE(deleted, nullptr);
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_EVENTX(db, tr, series, *deleted, 3, 0);
    }), 0);
    // The key DT_INSTANCE keeps Berlin time, 10:00, while the start and end of the same occurrence
    // are stored in UTC, 09:00 and 10:00. A query that mixes the two up finds nothing.
    EXPECT_EQ(database.Count("EVENTSX WHERE UID = " + std::to_string(series.GetUid()) +
                             " AND DT_INSTANCE = '2030-03-12 10:00:00' AND FLAG_DELETED = 1"
                             " AND DT_INST_START = '2030-03-12 09:00:00' AND DT_INST_END = '2030-03-12 10:00:00'"
                             " AND SZ_NAME IS NULL AND SZ_LOCATION IS NULL AND PRIORITY IS NULL"
                             " AND FLAG_SHOWTIMEAS IS NULL AND NOTES_RB IS NULL AND NOTES_TB IS NULL"),
              1);
    // The writer records the save on the exception itself; neither flag is set by this test.
    EXPECT_TRUE(deleted->HasChangeFlags(0x20000000));
    EXPECT_TRUE(deleted->HasChangeFlags(0x40000000));

    FILETIME modified{};
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        // Removing the row brings the day back as a normal occurrence in the database. It also
        // counts as a change of the item, so the caller gets a modification time to take over.
        DbExec_D_EVENTX(db, tr, series.GetUid(), instance, &modified);
    }), 0);
    EXPECT_EQ(database.Count("EVENTSX WHERE UID = " + std::to_string(series.GetUid())), 0);
    EXPECT_NE(platform::FileTimeToTicks(modified), 0);
}

// Deleted days are rows as well. If they went together with the changed ones, every deleted day
// would reappear in the series, so they are removed only on request.
TEST(DbEventWriters, RemovingTheStoredOccurrencesKeepsTheDeletedOnesUnlessAllGo)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    CEventObj series = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                              COleDateTime(2030, 3, 10, 11, 0, 0));
    eventtest::SetDaily(series, COleDateTime(2030, 3, 10, 10, 0, 0));
    ASSERT_EQ(writertest::InsertEvent(database, series), 0);
    const std::string uid = std::to_string(series.GetUid());
    for (const bool removeAll : {false, true}) {
        // The first pass leaves the deleted row behind, so the table is emptied before both rows
        // are inserted again.
        database.Exec({"DELETE FROM EVENTSX"});
        // One row of each kind: 11 March is a deleted occurrence, 12 March a changed one.
        for (const auto& [day, deleted] : {std::pair{"2030-03-11 10:00:00", 1}, std::pair{"2030-03-12 10:00:00", 0}})
            database.Exec(dbtest::OccurrenceStatement({series.GetUid(), day, deleted, 0, day, day, "NULL", "NULL",
                                                       dbtest::BytesOf(eventtest::UtcZone())}));
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
            DbExec_D_EVENTXS(db, tr, series.GetUid(), removeAll, nullptr);
        }), 0);
        EXPECT_EQ(database.Count("EVENTSX WHERE FLAG_DELETED = 1 AND UID = " + uid), removeAll ? 0 : 1);
        EXPECT_EQ(database.Count("EVENTSX WHERE FLAG_DELETED = 0 AND UID = " + uid), 0);
    }
}

// The lowest bit of the change flags decides whether notes go to the database: 0x49 and 0x1
// contain it, 0x48 does not. The same occurrence is written again and again, so the writer also
// has to cope with a row that already exists.
TEST(DbEventWriters, AnOccurrencesOwnNotesAreWrittenOnlyWhenTheSaveCarriesThem)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    CEventObj series = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                              COleDateTime(2030, 3, 10, 11, 0, 0));
    eventtest::SetDaily(series, COleDateTime(2030, 3, 10, 10, 0, 0));
    ASSERT_EQ(writertest::InsertEvent(database, series), 0);
    CEventInstance* changed = series.GetException(COleDateTime(2030, 3, 11, 10, 0, 0), TRUE);
    ASSERT_NE(changed, nullptr);
    const std::string row = "EVENTSX WHERE UID = " + std::to_string(series.GetUid());
    // The order of the cases matters: the second expects the text stored by the first, which shows
    // that a save without notes leaves the old ones alone instead of clearing them.
    const struct {
        const char* rtf;
        DWORD changeFlags;
        const char* storedText;
        const char16_t* ownText;
    } cases[] = {
        {"{\\rtf1 First words}", 0x49, "First words", u"First words"},
        {"{\\rtf1 Second words}", 0x48, "First words", u"Second words"}, // without the notes they stay stored
        {"{\\rtf1 Third words}", 0x1, "Third words", u"Third words"},
    };
    for (const auto& c : cases) {
        changed->SetNotesRtf(TRUE, c.rtf);
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
            DbExec_I_EVENTX(db, tr, series, *changed, 0xC1, c.changeFlags);
        }), 0) << c.rtf;
        // The notes are cast to VARCHAR so that they can be compared as ordinary text.
        EXPECT_EQ(database.Text("SELECT CAST(NOTES_TB AS VARCHAR(100)) FROM " + row), c.storedText) << c.rtf;
        // The object's own plain text follows its RTF whether or not the database gets it.
        EXPECT_EQ(changed->GetNotesText().Find(c.ownText), 0) << c.rtf;
    }
    // FALSE with an empty text takes the occurrence's own notes away. After a save that carries
    // the notes, no plain text from the third case may be left in the object.
    changed->SetNotesRtf(FALSE, "");
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_EVENTX(db, tr, series, *changed, 0xC1, 0x1);
    }), 0);
    EXPECT_TRUE(changed->GetNotesText().IsEmpty());
}
