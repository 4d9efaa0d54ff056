/*
 * Saves a daily series with the writers, loads it into a second object with DbLoadEventForEdit and
 * compares the two. MakeSeries fills the first object, SaveNewSeries writes it in one transaction
 * and also updates it with its UID and modification time, and the second object starts with
 * nothing but that UID and a user. Most checks compare loaded with saved, so a value that a writer
 * drops or a reader shifts shows up as a difference. A few compare with fixed values, because two
 * objects could also agree on something wrong or empty.
 */
#include "core/dates/FileTimes.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "procs/DbEventForEdit.h"
#include "procs/DbEventWriters.h"
#include "procs/DbReminderWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using eventtest::Minutes;
using eventtest::Text;
using writertest::WriterDatabase;

// Both days are named by the start the series gives them, 10:00 in Berlin, since that is the key
// under which exceptions are found. Both lie inside the series, which runs from 10 to 20 March.
const COleDateTime kMovedDay(2030, 3, 12, 10, 0, 0);
const COleDateTime kDeletedDay(2030, 3, 13, 10, 0, 0);

// A daily series in Berlin with everything a save writes: texts, notes, categories, a reminder, one
// moved and renamed occurrence and one deleted occurrence.
void MakeSeries(WriterDatabase& database, CEventObj& series)
{
    series.Copy(writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                       COleDateTime(2030, 3, 10, 11, 30, 0), "Europe/Berlin", u"Berlin"));
    eventtest::SetDaily(series, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                        COleDateTime(2030, 3, 20, 23, 59, 0));
    // The accented letter checks that text outside ASCII survives the way into the database and
    // back.
    series.SetLocation(u"Room 1 \u00e9");
    series.SetPriority(2);
    series.SetStatus(1);
    series.SetShowTimeAs(showtimeas::kTentative);
    series.SetNotesRtf("{\\rtf1\\ansi Agenda\\par Minutes\\par}");
    series.GetCategories().Add(writertest::kCategoryWork);
    series.GetCategories().Add(writertest::kCategoryTravel);
    CReminderSpanArray spans;
    spans.Add(Minutes(15));
    series.SetReminder(TRUE, &spans);
    // TRUE asks for an exception to be made, as this day has none yet; FindException, used after
    // the load, only looks for one.
    CEventInstance* moved = series.GetException(kMovedDay, TRUE);
    ASSERT_NE(moved, nullptr);
    // The occurrence changes its length as well as its start: 10:00 to 11:30 becomes 14:00 to
    // 15:00, so an end worked out from the series' 90 minutes would be noticed.
    ASSERT_TRUE(moved->SetTimes(FALSE, COleDateTime(2030, 3, 12, 14, 0, 0), COleDateTime(2030, 3, 12, 15, 0, 0),
                                &series.GetStartZone(), &series.GetEndZone(), u"", u"", u"Berlin", u"Berlin"));
    moved->SetName(TRUE, u"Moved");
    moved->SetLocation(TRUE, u"Room 2");
    // Deleting does not remove the day without trace. It leaves an exception marked as deleted,
    // which the save has to write so that the day stays out after a load.
    ASSERT_EQ(series.DeleteOccurrence(kDeletedDay), 1);
}

// The save of a new series as the database manager runs it.
void SaveNewSeries(CDbDataBase* db, CDbTransaction* tr, CEventObj& series)
{
    // Has to come first: the calls below pass on series.GetUid(), and a new series has no UID
    // before it is inserted.
    DbExec_I_EVENT(db, tr, series, nullptr);
    DbExec_I_CATEGORY(db, tr, series, 0x7F0, 0xF7B);
    FILETIME modified{};
    DbExec_BASE(db, tr, series.GetUid(), modified);
    // The time reported by the database goes back into the object; without this the later
    // comparison of the modification times would have nothing to match.
    series.SetModified(modified);
    int deleted = 0;
    // The lock is held while the occurrences are written and released before the reminder is
    // saved.
    DbExec_I_LOCK(db, tr, series.GetUid(), 3, COleDateTime(), FALSE, FALSE, deleted, nullptr);
    for (int i = 0; i < series.GetExceptionCount(); ++i) {
        CEventInstance& exception = *series.GetExceptionAt(i);
        // A deleted occurrence is sent without change flags, as it has no values of its own. The
        // others use 0x49, whose lowest bit makes the writer store the occurrence's notes too.
        if (exception.IsDeleted())
            DbExec_I_EVENTX(db, tr, series, exception, 3, 0);
        else
            DbExec_I_EVENTX(db, tr, series, exception, 0xC1, 0x49);
    }
    DbExec_D_LOCK(db, tr, series.GetUid());
    DbExec_I_REMINDER(db, tr, series);
}

// Compares the whole structure byte by byte: biases, change dates and both names, including what
// follows the end of each name. A zone that merely behaves the same is not enough.
void ExpectSameZone(const TIME_ZONE_INFORMATION& loaded, const TIME_ZONE_INFORMATION& saved, const char* which)
{
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0) << which;
}

} // namespace

TEST(DbEventRoundTrip, ASeriesWrittenByTheWritersLoadsBackFieldByField)
{
    eventtest::ScopedZone zone("Europe/Berlin");
    // The clock stands before the first occurrence, so the reminder belongs to 10 March and the
    // result does not depend on the day the test is run.
    eventtest::ScopedClock clock(2030, 3, 1, 7, 0); // 08:00 in Berlin
    WriterDatabase database;
    CEventObj saved;
    MakeSeries(database, saved);
    // Both steps have to return 0 before anything is compared; the UID of the saved object is then
    // the only link between the two objects.
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { SaveNewSeries(db, tr, saved); }), 0);
    ASSERT_NE(saved.GetUid(), 0);

    CEventObj loaded(saved.GetUid());
    loaded.SetCurrentUser(u"DBA");
    CLoadItemParams request(0.0, &loaded, 0); // every stored occurrence in full
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbLoadEventForEdit(db, tr, loaded, &request); }),
              0);

    EXPECT_EQ(loaded.GetFolderUid(), saved.GetFolderUid());
    EXPECT_EQ(loaded.GetGuid(), saved.GetGuid());
    EXPECT_EQ(loaded.GetUserOwner(), saved.GetUserOwner());
    EXPECT_EQ(loaded.GetAccessCode(), saved.GetAccessCode());
    EXPECT_EQ(loaded.GetStoredName(), saved.GetStoredName());
    EXPECT_EQ(loaded.GetLocation(), saved.GetLocation());
    EXPECT_EQ(loaded.GetPriority(), saved.GetPriority());
    EXPECT_EQ(loaded.GetStatus(), saved.GetStatus());
    EXPECT_EQ(loaded.GetShowTimeAs(), saved.GetShowTimeAs());
    EXPECT_EQ(loaded.GetNotesRtf(), saved.GetNotesRtf());
    EXPECT_EQ(loaded.GetNotesText(), saved.GetNotesText());
    // Makes sure that plain text was derived from the RTF at all; otherwise the comparison above
    // would also pass with two empty texts.
    EXPECT_FALSE(saved.GetNotesText().IsEmpty());
    EXPECT_EQ(platform::FileTimeToTicks(loaded.GetModified()), platform::FileTimeToTicks(saved.GetModified()));
    EXPECT_EQ(platform::FileTimeToTicks(loaded.GetEventModified()), platform::FileTimeToTicks(saved.GetEventModified()));

    EXPECT_EQ(loaded.IsAllDay(), saved.IsAllDay());
    // Times are compared as text, to the second, because the trip through UTC and back may change
    // the last digits of the floating-point date.
    EXPECT_EQ(Text(loaded.GetStart()), Text(saved.GetStart()));
    EXPECT_EQ(Text(loaded.GetEndTime()), Text(saved.GetEndTime()));
    ExpectSameZone(loaded.GetStartZone(), saved.GetStartZone(), "start");
    ExpectSameZone(loaded.GetEndZone(), saved.GetEndZone(), "end");
    EXPECT_EQ(loaded.GetStartZoneName(FALSE), saved.GetStartZoneName(FALSE));
    EXPECT_EQ(loaded.GetEndZoneName(FALSE), saved.GetEndZoneName(FALSE));

    EXPECT_TRUE(loaded.IsRecurring());
    EXPECT_EQ(loaded.GetRecurrenceFlags(), saved.GetRecurrenceFlags());
    EXPECT_EQ(loaded.GetInterval(), saved.GetInterval());
    EXPECT_EQ(loaded.GetFirstDayOfWeek(), saved.GetFirstDayOfWeek());
    EXPECT_EQ(Text(loaded.GetStartDate()), Text(saved.GetStartDate()));
    EXPECT_EQ(Text(loaded.GetEndDate()), Text(saved.GetEndDate()));

    ASSERT_EQ(loaded.GetCategories().GetSize(), 2);
    // The order counts too: the categories come back in the order in which MakeSeries added them.
    EXPECT_EQ(loaded.GetCategories()[0], UINT(writertest::kCategoryWork));
    EXPECT_EQ(loaded.GetCategories()[1], UINT(writertest::kCategoryTravel));

    EXPECT_TRUE(loaded.IsReminderOn());
    EXPECT_FALSE(loaded.IsSnoozed());
    ASSERT_EQ(loaded.GetReminderSpans().GetSize(), 1);
    EXPECT_NEAR(double(loaded.GetReminderSpans()[0]), double(Minutes(15)), 1e-9);
    // A fixed value besides the comparison with the saved object: the first start at 10:00 less 15
    // minutes is 09:45 in Berlin time.
    EXPECT_EQ(Text(loaded.GetRealReminderTime()), "2030-03-10 09:45:00");
    EXPECT_EQ(Text(loaded.GetRealReminderTime()), Text(saved.GetRealReminderTime()));
    EXPECT_EQ(Text(loaded.GetReminderInstanceDate()), Text(saved.GetReminderInstanceDate()));
    EXPECT_EQ(Text(loaded.GetLatestReminderTime()), Text(saved.GetLatestReminderTime()));
    EXPECT_NEAR(double(loaded.GetSnoozeSpan()), double(saved.GetSnoozeSpan()), 1e-9);

    // Two exceptions are expected, the moved day and the deleted one; a deleted day that was lost
    // on the way would come back as a normal occurrence.
    ASSERT_EQ(loaded.GetExceptionCount(), saved.GetExceptionCount());
    const CEventInstance* deleted = loaded.FindException(kDeletedDay);
    ASSERT_NE(deleted, nullptr);
    EXPECT_TRUE(deleted->IsDeleted());
    const CEventInstance* moved = loaded.FindException(kMovedDay);
    const CEventInstance* movedSaved = saved.FindException(kMovedDay);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(moved->IsDeleted());
    EXPECT_EQ(Text(moved->GetStart()), Text(movedSaved->GetStart()));
    EXPECT_EQ(Text(moved->GetEndTime()), Text(movedSaved->GetEndTime()));
    EXPECT_EQ(moved->GetName(), movedSaved->GetName());
    EXPECT_EQ(moved->GetLocation(), movedSaved->GetLocation());
    // The override bits have to match as well as the values: they decide whether a value is the
    // occurrence's own or follows the series.
    EXPECT_EQ(moved->GetOverrideFlags(), movedSaved->GetOverrideFlags());
    EXPECT_EQ(moved->GetStatus(), movedSaved->GetStatus());
    EXPECT_EQ(platform::FileTimeToTicks(moved->GetModified()), platform::FileTimeToTicks(movedSaved->GetModified()));
    ExpectSameZone(moved->GetStartZone(), movedSaved->GetStartZone(), "occurrence");
}
