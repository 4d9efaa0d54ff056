/*
 * Checks how links between items are saved by DbSaveLinkedItems and loaded by
 * DbExec_E_LINKEDITEMS, for whole items and for single occurrences of a series. The state of each
 * list entry tells the writer what to do and is updated by it: a new link becomes stored, and a
 * removed one leaves the list or, for a series link in an occurrence, turns hidden. The tests save
 * the same objects several times, so each save builds on the states left by the one before.
 */
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "procs/DbItemAttachments.h"
#include "procs/DbLinkedItemWriters.h"
#include "support/CapturedAppLog.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using writertest::WriterDatabase;

// The bit in changeFlags that makes DbSaveLinkedItems act; without it, pending entries stay as
// they are.
constexpr DWORD kLinksChanged = 0x4000;

// In an occurrence's list, flags 1 is used for a link of its own and 0 for one that comes from the
// series. The removal test depends on this difference.
CLinkedItemInfo Link(const CBaseObj& target, int state, int flags = 0)
{
    CLinkedItemInfo entry;
    entry.m_linkedUid = target.GetUid();
    entry.m_linkedKind = target.GetKind();
    entry.m_state = state;
    entry.m_flags = flags;
    return entry;
}

// Without an exception the item's own list is saved. With one, the exception's list is saved, and
// the item supplies the series it belongs to.
HRESULT Save(WriterDatabase& database, CBaseObj& item, CEventInstance* exception = nullptr,
             DWORD changeFlags = kLinksChanged)
{
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbSaveLinkedItems(db, tr, item, exception, 0, changeFlags);
    });
}

// Returns a table name with an open WHERE clause, so callers can append further " AND ..."
// conditions before passing it to Count.
std::string LinksOf(const CBaseObj& item) { return "LINKEDITEMS WHERE UID = " + std::to_string(item.GetUid()); }

} // namespace

TEST(DbLinkedItemWriters, ALinkIsStoredOnceAndLinkingTheSameItemAgainIsNoError)
{
    WriterDatabase database;
    CNoteObj note = writertest::StoredNote(database, u"Trip");
    CNoteObj target = writertest::StoredNote(database, u"Tickets");
    note.GetLinkedItems().Add(Link(target, linkstate::kNew));
    ASSERT_EQ(Save(database, note), 0);
    EXPECT_EQ(note.GetLinkedItems()[0].m_state, linkstate::kStored);
    // A second entry for the same target. Both entries end as stored in memory, while the table
    // keeps a single row.
    note.GetLinkedItems().Add(Link(target, linkstate::kNew));
    ASSERT_EQ(Save(database, note), 0);
    EXPECT_EQ(note.GetLinkedItems()[1].m_state, linkstate::kStored);
    EXPECT_EQ(database.Count(LinksOf(note) + " AND UIDR = " + std::to_string(target.GetUid()) +
                             " AND DT_INSTANCE IS NULL"),
              1);

    // Just the uid is set, so whatever links appear after loading must have come from the table.
    CNoteObj loaded;
    loaded.SetUid(note.GetUid());
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_LINKEDITEMS(db, tr, loaded, nullptr); });
    ASSERT_EQ(loaded.GetLinkedItems().GetSize(), 1);
    EXPECT_EQ(loaded.GetLinkedItems()[0].m_linkedUid, target.GetUid());
    EXPECT_EQ(loaded.GetLinkedItems()[0].m_linkedKind, itemkind::kNote);
    EXPECT_TRUE(loaded.HasStateFlags(itemstate::kHasLinkedItems));
}

TEST(DbLinkedItemWriters, ALinkTheDatabaseRefusesAsStoredAlreadyIsNoFailureWhileOtherRefusalsAre)
{
    WriterDatabase database;
    testsupport::CapturedAppLog log;
    // A body that inserts blindly lets the table's key refuse the second link of the occurrence.
    database.StubProcedure("I_LINKEDITEM", "(UID INTEGER, DT_INSTANCE TIMESTAMP, UIDR INTEGER) RETURNS (ID INTEGER)",
                           "BEGIN ID = GEN_ID(UIDGEN, 1); INSERT INTO LINKEDITEMS (ID, UID, DT_INSTANCE, UIDR, "
                           "FLAG_DELETED) VALUES (:ID, :UID, :DT_INSTANCE, :UIDR, 0); END");
    CEventObj series = writertest::StoredDailyMeeting(database);
    CNoteObj target = writertest::StoredNote(database, u"Minutes");
    CEventInstance exception = writertest::StoredException(COleDateTime(2030, 3, 11, 10, 0, 0));
    exception.GetLinkedItems().Add(Link(target, linkstate::kNew, 1));
    ASSERT_EQ(Save(database, series, &exception), 0);
    // Taken between the two saves: the refusal of the duplicate has to leave a trace in the log
    // even though the save returns 0.
    const int before = log.Lines();
    exception.GetLinkedItems().Add(Link(target, linkstate::kNew, 1));
    ASSERT_EQ(Save(database, series, &exception), 0);
    EXPECT_EQ(exception.GetLinkedItems()[1].m_state, linkstate::kStored);
    EXPECT_GT(log.Lines(), before);
    EXPECT_EQ(database.Count(LinksOf(series)), 1);

    // A link to an item that does not exist is refused by another key: a failure.
    CLinkedItemInfo dangling;
    // An offset well past the few items stored here, so no item has this uid.
    dangling.m_linkedUid = target.GetUid() + 1000;
    dangling.m_state = linkstate::kNew;
    series.GetLinkedItems().Add(dangling);
    EXPECT_NE(Save(database, series), 0);
    // After a failure the entry must still count as new; marked as stored, it would claim a row
    // that does not exist.
    EXPECT_EQ(series.GetLinkedItems()[0].m_state, linkstate::kNew);
}

TEST(DbLinkedItemWriters, ADeletedSeriesLinkStaysHiddenInTheOccurrenceAndOtherDeletedLinksLeaveTheList)
{
    WriterDatabase database;
    CEventObj series = writertest::StoredDailyMeeting(database);
    CNoteObj seriesTarget = writertest::StoredNote(database, u"Agenda");
    CNoteObj ownTarget = writertest::StoredNote(database, u"Notes of the day");
    series.GetLinkedItems().Add(Link(seriesTarget, linkstate::kNew));
    ASSERT_EQ(Save(database, series), 0);
    const COleDateTime instance(2030, 3, 12, 10, 0, 0);
    CEventInstance exception = writertest::StoredException(instance);
    exception.GetLinkedItems().Add(Link(ownTarget, linkstate::kNew, 1));
    ASSERT_EQ(Save(database, series, &exception), 0);

    // Two removals in one save with different outcomes: the occurrence's own link is deleted,
    // while the series' link can only be hidden for this day.
    exception.GetLinkedItems()[0].m_state = linkstate::kRemoved;
    exception.GetLinkedItems().Add(Link(seriesTarget, linkstate::kRemoved));
    ASSERT_EQ(Save(database, series, &exception), 0);
    // The list shrank from two entries to one, so the series link, added second, is now at index
    // 0. Its flags also changed from 0 to 1.
    ASSERT_EQ(exception.GetLinkedItems().GetSize(), 1);
    EXPECT_EQ(exception.GetLinkedItems()[0].m_linkedUid, seriesTarget.GetUid());
    EXPECT_EQ(exception.GetLinkedItems()[0].m_state, linkstate::kHiddenInOccurrence);
    EXPECT_EQ(exception.GetLinkedItems()[0].m_flags, 1);
    // Hiding is stored as a row of its own, with the occurrence's date and FLAG_DELETED = 1, next
    // to the series' row.
    EXPECT_EQ(database.Count(LinksOf(series) + " AND DT_INSTANCE = '2030-03-12 10:00:00' AND FLAG_DELETED = 1 AND "
                                               "UIDR = " + std::to_string(seriesTarget.GetUid())),
              1);
    EXPECT_EQ(database.Count("LINKEDITEMS WHERE UIDR = " + std::to_string(ownTarget.GetUid())), 0);

    // The occurrence loads the series link hidden; the series itself still has it.
    CEventInstance loaded = writertest::StoredException(instance);
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_LINKEDITEMS(db, tr, series, &loaded); });
    ASSERT_EQ(loaded.GetLinkedItems().GetSize(), 1);
    EXPECT_EQ(loaded.GetLinkedItems()[0].m_state, linkstate::kHiddenInOccurrence);

    // Deleted from the series, the link and its mark go, and the entry leaves the list.
    series.GetLinkedItems()[0].m_state = linkstate::kRemoved;
    ASSERT_EQ(Save(database, series), 0);
    EXPECT_EQ(series.GetLinkedItems().GetSize(), 0);
    // Has no condition on DT_INSTANCE, so the occurrence's hiding row is counted too and must be
    // gone.
    EXPECT_EQ(database.Count(LinksOf(series)), 0);
}

TEST(DbLinkedItemWriters, ASaveWithoutTheLinksChangeRunsNothingAndKeepsDeletedEntries)
{
    WriterDatabase database;
    CNoteObj note = writertest::StoredNote(database, u"Trip");
    CNoteObj target = writertest::StoredNote(database, u"Tickets");
    note.GetLinkedItems().Add(Link(target, linkstate::kNew));
    ASSERT_EQ(Save(database, note), 0);
    note.GetLinkedItems()[0].m_state = linkstate::kRemoved;
    note.GetLinkedItems().Add(Link(note, linkstate::kNew));
    // Sets every bit but the links one, 0xFFFFBFFF, to show that no other change flag triggers the
    // writer.
    ASSERT_EQ(Save(database, note, nullptr, 0xFFFFFFFF & ~kLinksChanged), 0);
    ASSERT_EQ(note.GetLinkedItems().GetSize(), 2);
    EXPECT_EQ(note.GetLinkedItems()[0].m_state, linkstate::kRemoved);
    EXPECT_EQ(note.GetLinkedItems()[1].m_state, linkstate::kNew);
    // The row of the first save is still there and none was added, so neither the pending removal
    // nor the new link reached the table.
    EXPECT_EQ(database.Count(LinksOf(note)), 1);
}
