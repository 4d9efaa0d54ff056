/*
 * Checks the date rules of old recurring events and the repairs made when records of early
 * versions are read. Series builds an event in memory, which the recurrence tests query directly.
 * ReadBack instead turns an event into a record of a given version and reads it again, so the
 * repairs show as differences between the two objects. The expected dates are worked out from the
 * real calendar.
 */
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/OldDateHelpers.h"
#include "support/TestSupport.h"
#include "support/legacy/OldDataFileWriter.h"

#include <gtest/gtest.h>

using namespace pvra;
using namespace pvra::testing;

namespace {

// Builds a recurring event whose series begins on the day of its start, without the time. In the
// flags a weekday is the bit 1 << n, with 1 for Sunday, 2 for Monday and 6 for Friday.
CEventObj Series(DWORD flags, WORD interval, const COleDateTime& start, WORD weekStart = 2)
{
    CEventObj event;
    event.stateFlags = kStateRecurring;
    event.recurrenceFlags = flags;
    event.interval = interval;
    event.weekStart = weekStart;
    event.start = start;
    event.recurrenceStart = GetDatePart(start);
    return event;
}

// The image buffer must outlive the reading, since the stream is attached to its data.
CEventObj ReadBack(const CEventObj& event, DWORD version)
{
    std::vector<BYTE> image = EventRecordOfVersion(event, version);
    pvra::CByteStream in;
    in.Attach(image.data(), image.size());
    CEventObj back(16);
    back.Deserialize(in, version);
    return back;
}

} // namespace

TEST(OldRecurrence, FirstOccurrenceOnOrAfterADate)
{
    // Results are at midnight even for a series that starts at 9:00. Every 3 days from 1 May gives
    // 1, 4 and 7 May, so the 2nd leads to the 4th and the 4th to itself. Every second week from 1
    // June skips the week of the 8th, so the 9th leads to Monday the 15th. A yearly 29 February
    // falls back to the 28th in a common year; from 1 March 2021 that day has passed, which leaves
    // 28 February 2022.
    const struct { CEventObj series; COleDateTime from; COleDateTime expected; } cases[] = {
        // daily every 3 days from the 1st
        {Series(0x100 | 0x1000, 3, COleDateTime(2026, 5, 1, 9, 0, 0)), COleDateTime(2026, 5, 2, 0, 0, 0),
         COleDateTime(2026, 5, 4, 0, 0, 0)},
        {Series(0x100 | 0x1000, 3, COleDateTime(2026, 5, 1, 9, 0, 0)), COleDateTime(2026, 5, 4, 0, 0, 0),
         COleDateTime(2026, 5, 4, 0, 0, 0)},
        // every weekday: a Saturday gives the Monday after
        {Series(0x100 | 0x2000, 1, COleDateTime(2026, 5, 1, 9, 0, 0)), COleDateTime(2026, 5, 2, 0, 0, 0),
         COleDateTime(2026, 5, 4, 0, 0, 0)},
        // every second week on Monday and Thursday from Monday 1 June 2026: Tuesday the 9th gives the 15th
        {Series(0x200 | (1u << 2) | (1u << 5), 2, COleDateTime(2026, 6, 1, 0, 0, 0)), COleDateTime(2026, 6, 9, 0, 0, 0),
         COleDateTime(2026, 6, 15, 0, 0, 0)},
        // yearly on the start's day and month
        {Series(0x800 | 0x1000, 1, COleDateTime(2020, 2, 29, 0, 0, 0)), COleDateTime(2021, 3, 1, 0, 0, 0),
         COleDateTime(2022, 2, 28, 0, 0, 0)},
        // monthly, the last Friday of the month
        {Series(0x400 | 0x2000 | 0x100000 | (1u << 6), 1, COleDateTime(2026, 1, 1, 0, 0, 0)),
         COleDateTime(2026, 7, 1, 0, 0, 0), COleDateTime(2026, 7, 31, 0, 0, 0)},
        // before the series: its start
        {Series(0x100 | 0x1000, 2, COleDateTime(2026, 5, 10, 0, 0, 0)), COleDateTime(2026, 5, 1, 0, 0, 0),
         COleDateTime(2026, 5, 10, 0, 0, 0)},
    };
    int row = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(c.series.GetNextOccurrence(c.from), c.expected) << "row " << row;
        ++row;
    }
}

TEST(OldRecurrence, EndsAndEveryDateKinds)
{
    CEventObj ending = Series(0x100 | 0x1000 | kRecurrenceHasEnd, 1, COleDateTime(2026, 5, 1, 0, 0, 0));
    // The end date is inclusive: the 10th still counts and the 11th does not.
    ending.recurrenceEnd = COleDateTime(2026, 5, 10, 0, 0, 0);
    EXPECT_TRUE(ending.IsOccurrenceDate(COleDateTime(2026, 5, 10, 0, 0, 0)));
    EXPECT_FALSE(ending.IsOccurrenceDate(COleDateTime(2026, 5, 11, 0, 0, 0)));
    EXPECT_TRUE(ending.HasOccurrencesInRange(LowestSupportedDate(), HighestSupportedDate()));

    CEventObj allDeleted = Series(0x100 | 0x1000 | kRecurrenceHasEnd, 1, COleDateTime(2026, 5, 1, 0, 0, 0));
    allDeleted.recurrenceEnd = COleDateTime(2026, 5, 2, 0, 0, 0);
    // The series has just two days, 1 and 2 May, and both get a deleted exception. A range check
    // that looked at the rule alone would still report occurrences.
    for (int day : {1, 2}) {
        auto exception = std::make_unique<CEventInstance>();
        exception->instanceDate = COleDateTime(2026, 5, day, 0, 0, 0);
        exception->state = kStateDeleted;
        allDeleted.exceptions.push_back(std::move(exception));
    }
    EXPECT_FALSE(allDeleted.HasOccurrencesInRange(LowestSupportedDate(), HighestSupportedDate()));

    // This kind matches any date from the start on, so the day before the start is the case that
    // matters.
    CEventObj everyDate = Series(0x100 | 0x4000, 1, COleDateTime(2026, 5, 1, 0, 0, 0));
    EXPECT_FALSE(everyDate.IsOccurrenceDate(COleDateTime(2026, 4, 30, 0, 0, 0))) << "an event only from its start";
    EXPECT_TRUE(everyDate.IsOccurrenceDate(COleDateTime(2026, 5, 7, 0, 0, 0)));
}

TEST(OldDates, OrdinalDaysOfAMonth)
{
    // The last Sunday of June 2024 is the 30th.
    EXPECT_EQ(MoveToOrdinalWeekdayOfMonth(COleDateTime(2024, 6, 3, 0, 0, 0), (1u << 1) | 0x100000, 1),
              COleDateTime(2024, 6, 30, 0, 0, 0));
    // June 2024 has four Mondays, the last on the 24th, so the search for a fifth moves on to July
    // and finds the 29th.
    EXPECT_EQ(MoveToOrdinalWeekdayOfMonth(COleDateTime(2024, 6, 3, 0, 0, 0), (1u << 2) | 0x400000, 1),
              COleDateTime(2024, 7, 29, 0, 0, 0));
    // The result may lie before the date passed in: from 20 April it goes back to Saturday the
    // 4th.
    EXPECT_EQ(MoveToOrdinalDayOfMonth(COleDateTime(2026, 4, 20, 0, 0, 0), 0x40000000), COleDateTime(2026, 4, 4, 0, 0, 0))
        << "April 2026 begins on a Wednesday";
    // April has 30 days, so the 29th is the last but one.
    EXPECT_EQ(MoveToOrdinalDayOfMonth(COleDateTime(2026, 4, 20, 0, 0, 0), 0x10000000 | 0x200000),
              COleDateTime(2026, 4, 29, 0, 0, 0));
    // Reversed dates give 0 here, not a negative count.
    EXPECT_EQ(YearsBetween(COleDateTime(2001, 5, 10, 0, 0, 0), COleDateTime(2001, 5, 9, 0, 0, 0)), 0);
}

TEST(EarlyRecords, ReadingRepairsWhatOldVersionsStored)
{
    // Yearly on the first Wednesday of March; 4 March 2026 is one.
    CEventObj event = Series(0x800 | 0x2000 | (1u << 4) | kRecurrenceHasEnd, 5, COleDateTime(2026, 3, 4, 10, 0, 0));
    // Reading a record of version 0x20005 must clear these three bits.
    event.stateFlags |= 0x8000 | 0x4000 | 0x20;
    event.recurrenceEnd = COleDateTime(2026, 1, 1, 15, 0, 0); // before the series' start
    // Minus half a day; a negative duration is read back as 0.
    event.duration = COleDateTimeSpan(-0.5);
    auto kept = std::make_unique<CEventInstance>();
    // A real occurrence, so this exception survives the reading while the one on Thursday the 5th
    // is dropped.
    kept->instanceDate = COleDateTime(2026, 3, 4, 0, 0, 0);
    auto stray = std::make_unique<CEventInstance>();
    stray->instanceDate = COleDateTime(2026, 3, 5, 0, 0, 0); // not an occurrence
    event.exceptions.push_back(std::move(kept));
    event.exceptions.push_back(std::move(stray));
    CEventObj back = ReadBack(event, 0x20005);
    EXPECT_EQ(back.interval, 1) << "a yearly ordinal rule of an old file counts every year";
    // The end of 1 January lies before the start of 4 March, so it is raised to the start and the
    // series keeps one day.
    EXPECT_EQ(back.recurrenceEnd, back.recurrenceStart);
    EXPECT_EQ(back.stateFlags & (0x8000 | 0x4000 | 0x20), 0u);
    EXPECT_TRUE(back.recurrenceFlags & kRecurrenceCountsAge);
    EXPECT_EQ(back.weekStart, 2);
    EXPECT_EQ(double(back.duration), 0.0);
    ASSERT_EQ(back.exceptions.size(), 1u);
    EXPECT_EQ(back.exceptions[0]->modified, back.modified) << "a missing change time takes the event's";

    // A week start of 0 is replaced by 2 in this later version as well.
    CEventObj intermediate = Series(0x100 | 0x1000, 1, COleDateTime(2026, 3, 4, 10, 0, 0), 0);
    intermediate.notes = u"a\nb\r\nc";
    CEventObj read = ReadBack(intermediate, 0x70000);
    EXPECT_EQ(read.weekStart, 2);
    // Both "\n" and "\r\n" become a single "\r", and one more is added at the end of the text.
    EXPECT_EQ(read.notes, CString(u"a\rb\rc\r"));
}
