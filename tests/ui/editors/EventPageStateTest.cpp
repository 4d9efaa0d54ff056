// Which part of a recurring event the page edits: the modes an occurrence gets with and without its
// stored exception, a deleted occurrence refused, the recurrence dialog's results, Edit Series, Undo
// Changes, and what each mode allows.
#include "ui/editors/CEventPageState.h"

#include "core/dates/RecurrenceFlags.h"
#include "items/CEventObj.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// A stored daily series from 19 April, 9:00 to 9:15, whose 21 April occurrence was moved (stored) and
// whose 22 April occurrence was deleted.
void MakeSeries(CEventObj& event)
{
    event.SetUid(42);
    SetTimed(event, Date(2027, 4, 19, 9), Date(2027, 4, 19, 9, 15), UtcZone());
    SetDaily(event, Date(2027, 4, 19, 9));
    // The exception is found by the start the pattern gives, 21 April 9:00, and the moved times go
    // inside it. The tests below therefore still select this occurrence with 9:00, although it now
    // begins at 11:00.
    CEventInstance* moved = event.GetException(Date(2027, 4, 21, 9), TRUE);
    moved->SetStartEnd(FALSE, Date(2027, 4, 21, 11), Date(2027, 4, 21, 11, 15));
    moved->SetChangeFlags(exceptionchange::kStored);
    CEventInstance* deleted = event.GetException(Date(2027, 4, 22, 9), TRUE);
    deleted->SetStateFlags(exceptionstate::kDeleted);
    deleted->SetChangeFlags(exceptionchange::kStored);
}

} // namespace

// One state object goes through a series, a stored occurrence, an untouched one, a deleted one and
// a plain event, so each selection must also replace what the one before it left behind.
TEST(EventPageState, OccurrencesGetTheirModeFromTheirException)
{
    CEventObj series;
    MakeSeries(series);
    CEventPageState state;
    // With false the date is not used to pick an occurrence, so an empty one will do. The same
    // call gives kSeries for a recurring event and kEvent for a single one.
    ASSERT_TRUE(state.SelectOccurrence(series, false, COleDateTime()));
    EXPECT_EQ(state.GetEditMode(), eventeditmode::kSeries);
    EXPECT_FALSE(state.GetAllowed(false, false).times) << "a series' times are the recurrence dialog's";

    ASSERT_TRUE(state.SelectOccurrence(series, true, Date(2027, 4, 21, 9)));
    EXPECT_EQ(state.GetEditMode(), eventeditmode::kStoredOccurrence);
    EXPECT_EQ(state.RecurrenceText(series), CString(u"This event has been changed from the series."));
    const CEventPageState::Allowed stored = state.GetAllowed(false, false);
    EXPECT_TRUE(stored.undoChanges);
    EXPECT_FALSE(stored.privateFlag);
    EXPECT_FALSE(stored.folderAndCategories);
    EXPECT_FALSE(stored.reminder);
    EXPECT_FALSE(stored.recurrenceCommand);

    // Counted after the stored occurrence was selected, so the one extra exception below can only
    // come from selecting 20 April, which had none.
    const int exceptions = series.GetExceptionCount();
    ASSERT_TRUE(state.SelectOccurrence(series, true, Date(2027, 4, 20, 9)));
    EXPECT_EQ(state.GetEditMode(), eventeditmode::kNewOccurrence);
    EXPECT_TRUE(state.ExceptionCreatedHere());
    EXPECT_EQ(series.GetExceptionCount(), exceptions + 1);
    EXPECT_TRUE(state.GetAllowed(false, false).seriesCommands);
    EXPECT_FALSE(state.GetAllowed(true, false).seriesCommands) << "read-only";

    EXPECT_FALSE(state.SelectOccurrence(series, true, Date(2027, 4, 22, 9))) << "a deleted occurrence";

    CEventObj single;
    SetTimed(single, Date(2027, 4, 19, 9), Date(2027, 4, 19, 10), UtcZone());
    ASSERT_TRUE(state.SelectOccurrence(single, false, COleDateTime()));
    EXPECT_EQ(state.GetEditMode(), eventeditmode::kEvent);
    EXPECT_TRUE(state.GetAllowed(false, false).recurrenceCommand);
    // The first argument of GetAllowed is read-only and the second is locked; the two are tried
    // separately.
    EXPECT_FALSE(state.GetAllowed(false, true).recurrenceCommand) << "locked";
}

TEST(EventPageState, EditSeriesDropsTheExceptionMadeHereAndUndoChangesStartsAnew)
{
    CEventObj series;
    MakeSeries(series);
    // Two exceptions exist before the selection. Selecting 20 April makes a third, and
    // SwitchToSeries must take away that one while keeping the two stored ones.
    const int exceptions = series.GetExceptionCount();
    CEventPageState state;
    ASSERT_TRUE(state.SelectOccurrence(series, true, Date(2027, 4, 20, 9)));
    state.SwitchToSeries(series);
    EXPECT_EQ(state.GetEditMode(), eventeditmode::kSeries);
    EXPECT_EQ(series.GetExceptionCount(), exceptions);
    EXPECT_FALSE(state.IsOccurrence());

    ASSERT_TRUE(state.SelectOccurrence(series, true, Date(2027, 4, 21, 9)));
    ASSERT_TRUE(state.DiscardOccurrenceChanges(series));
    EXPECT_TRUE(state.ChangesDiscarded());
    EXPECT_EQ(state.GetEditMode(), eventeditmode::kNewOccurrence) << "from the series values again";
    // The start is back from the moved 11:00 to the 9:00 of the pattern.
    EXPECT_EQ(Text(state.GetException()->GetStart()), "2027-04-21 09:00:00");
}

TEST(EventPageState, RecurrenceResultsLeaveOccurrencesAndRaiseTheLevel)
{
    CEventObj series;
    MakeSeries(series);
    CEventPageState state;
    ASSERT_TRUE(state.SelectOccurrence(series, true, Date(2027, 4, 20, 9)));
    // Any result takes the page from the occurrence back to the series, and an exception that was
    // made only by selecting the occurrence must not stay in the item.
    state.ApplyRecurrenceResult(series, 1);
    EXPECT_FALSE(state.IsOccurrence());
    EXPECT_EQ(series.FindException(Date(2027, 4, 20, 9)), nullptr) << "the exception made here is gone";
    EXPECT_EQ(state.GetEditMode(), eventeditmode::kSeries);
    EXPECT_EQ(state.GetRecurrenceLevel(), 1);

    ASSERT_TRUE(state.SelectOccurrence(series, true, Date(2027, 4, 21, 9)));
    // The pattern changes while the state still has the 21 April occurrence selected.
    // ApplyRecurrenceResult has to follow, because it is what makes the state let go of that
    // exception.
    series.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 2, 1, 19, 0, Date(2027, 4, 19, 9),
                         COleDateTime()); // what a new pattern does to the item
    state.ApplyRecurrenceResult(series, 3);
    EXPECT_FALSE(state.IsOccurrence());
    EXPECT_EQ(state.GetException(), nullptr);
    EXPECT_EQ(state.GetRecurrenceLevel(), 3);
    // The results 1, 3 and 0 arrive in this order and leave 3, so a later, smaller change does not
    // hide that the pattern was replaced earlier.
    state.ApplyRecurrenceResult(series, 0);
    EXPECT_EQ(state.GetRecurrenceLevel(), 3) << "the largest stays";
}
