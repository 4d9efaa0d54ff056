// The byte-stream forms of events. Checksums of these bytes are stored by the synchronization and
// compared by the calendar import, so every byte is checked.
#include "items/CEventObj.h"

#include "core/crypto/Crc32.h"
#include "support/items/EventTestSupport.h"
#include "core/dates/SupportTimeZone.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// A weekly series on Monday and Wednesday every 2 weeks, weeks from Monday, ending after 10
// occurrences on 4 April, in Berlin's zone.
void MakeWeeklyMeeting(CEventObj& event)
{
    // The start and end zones differ on purpose: with one zone for both, a stream that swapped the
    // two names would still match.
    const TIME_ZONE_INFORMATION berlin = Zone("Europe/Berlin", u"W. Europe Standard Time");
    const TIME_ZONE_INFORMATION london = Zone("Europe/London", u"GMT Standard Time");
    // ASSERT_TRUE needs a function that returns void. On failure it leaves only this helper, and
    // the calling test goes on to its byte checks.
    ASSERT_TRUE(event.SetTimes(FALSE, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10, 30), &berlin, &london, u"", u"",
                               u"", u""));
    event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kWednesday |
                            recur::kHasEnd | recur::kEndsAfterCount,
                        2, 2, 0, 10, Date(2025, 3, 3, 9), Date(2025, 4, 4));
    event.SetName(u"Plan");
    event.SetLocation(u"Room 4");
    event.SetNotesRtf("{\\rtf1 plan}");
    event.SetNotesText(u"plan", 4096);
}

// Appends the expected bytes of a recurrence pattern and returns the same buffer, so that calls
// can be chained. With a week start it adds 34 bytes, without one 33.
Bytes& Pattern(Bytes& bytes, BYTE weekStart, WORD interval, BYTE day, WORD count, DWORD flags,
               const COleDateTime& start, const COleDateTime& end)
{
    // The end date goes in twice, here after the start and again after the count, so a changed end
    // date alters two places in the bytes.
    bytes.Double(start.m_dt).Double(end.m_dt).Int(flags);
    // A week start of 0 is left out altogether, not written as a zero byte, and everything behind
    // it moves up by one byte.
    if (weekStart)
        bytes.Byte(weekStart);
    return bytes.Short(interval).Byte(day).Short(count).Double(end.m_dt);
}

} // namespace

// Format 101 starts with the all-day byte and both zone names, followed by the pattern and the
// texts. The notes go in as RTF; the plain text set by the helper does not appear.
TEST(CEventObjStream, GeneralFormatHoldsTimesPatternAndTexts)
{
    CEventObj event;
    MakeWeeklyMeeting(event);
    // The flags are written as numbers, not as recur constants, so that a renumbered constant
    // fails here instead of quietly changing stored checksums. Together they make 0x3001214.
    const DWORD flags = 0x200 | 0x1000 | 0x04 | 0x10 | 0x2000000 | 0x1000000;
    Bytes expected;
    expected.Byte(0).Wide(u"W. Europe Standard Time").Wide(u"GMT Standard Time");
    Pattern(expected, 2, 2, 0, 10, flags, Date(2025, 3, 3, 9), Date(2025, 4, 4));
    expected.Wide(u"Plan").Wide(u"Room 4").Narrow("{\\rtf1 plan}");
    EXPECT_EQ(StreamBytes(event, 101), expected.Str());

    // A locked event says so between the pattern and the texts.
    event.SetStateFlags(itemstate::kLocked);
    // Only the one byte before the texts is new. An unlocked event has no zero byte in its place,
    // as the first comparison shows.
    Bytes locked;
    locked.Byte(0).Wide(u"W. Europe Standard Time").Wide(u"GMT Standard Time");
    Pattern(locked, 2, 2, 0, 10, flags, Date(2025, 3, 3, 9), Date(2025, 4, 4));
    locked.Byte(1).Wide(u"Plan").Wide(u"Room 4").Narrow("{\\rtf1 plan}");
    EXPECT_EQ(StreamBytes(event, 101), locked.Str());
}

TEST(CEventObjStream, TimeFormatOfAnAllDayEventHasNoZonesAndNoZeroWeekStart)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj event;
    ASSERT_TRUE(event.SetTimes(TRUE, Date(2025, 3, 3), Date(2025, 3, 4), &zone, &zone, u"", u"", u"", u""));
    // The default COleDateTime has the value 0.0, which is what both end date places of the
    // pattern hold for a series without an end.
    event.SetRecurrence(recur::kMonthly | recur::kIntervalForm, 0, 1, 3, 0, Date(2025, 3, 3), COleDateTime());
    event.SetName(u"not in this format");

    Bytes expected;
    expected.Byte(1);
    Pattern(expected, 0, 1, 3, 0, 0x400 | 0x1000, Date(2025, 3, 3), COleDateTime(0.0));
    const std::string bytes = StreamBytes(event, 102);
    EXPECT_EQ(bytes, expected.Str());
    // The size is spelled out field by field: 1 + 8 + 8 + 4 + 2 + 1 + 2 + 8 = 34. A week start
    // byte would make it 35.
    EXPECT_EQ(bytes.size(), 1u + 8 + 8 + 4 + 2 + 1 + 2 + 8);
}

TEST(CEventObjStream, ReminderFormat)
{
    CEventObj event;
    // Without a reminder the format is still nine bytes long: a zero byte and a double of 0.0 in
    // place of the count and spans.
    EXPECT_EQ(StreamBytes(event, 103), Bytes().Byte(0).Double(0.0).Str());

    CReminderSpanArray spans;
    spans.Add(Minutes(15));
    spans.Add(Days(1));
    event.SetReminder(TRUE, &spans);
    EXPECT_EQ(StreamBytes(event, 103),
              Bytes().Byte(1).Int(2).Double(Minutes(15).m_span).Double(Days(1).m_span).Str());

    // The "not when over" mark counts only for a recurring event.
    event.SetDontShowIfOver(TRUE);
    // One byte, a four-byte count and two spans of eight bytes make 21, so the mark has added
    // nothing yet. Once SetDaily makes the event recurring, it adds a 22nd byte.
    EXPECT_EQ(StreamBytes(event, 103).size(), 1u + 4 + 16);
    SetDaily(event, Date(2025, 3, 3, 9));
    EXPECT_EQ(StreamBytes(event, 103),
              Bytes().Byte(1).Int(2).Double(Minutes(15).m_span).Double(Days(1).m_span).Byte(1).Str());
}

TEST(CEventObjStream, WholeEventFormatWritesTheStartInUtc)
{
    ScopedZone computer("Europe/Berlin");
    CEventObj event;
    MakeWeeklyMeeting(event);
    const DWORD flags = 0x200 | 0x1000 | 0x04 | 0x10 | 0x2000000 | 0x1000000;
    Bytes expected;
    // The start is in UTC and is followed by the length, 1.5 hours or 0.0625 days, instead of an
    // end time. The pattern behind it keeps its local 09:00.
    expected.Byte(0)
        .Double(Date(2025, 3, 3, 8).m_dt) // 09:00 in Berlin
        .Double((Date(2025, 3, 3, 10, 30) - Date(2025, 3, 3, 9)).m_span);
    Pattern(expected, 2, 2, 0, 10, flags, Date(2025, 3, 3, 9), Date(2025, 4, 4));
    expected.Wide(u"Plan").Wide(u"Room 4").Wide(u"plan");
    EXPECT_EQ(StreamBytes(event, 105), expected.Str());
    // The event's checksum is taken over exactly these format 105 bytes, so any change to the
    // format changes every checksum stored earlier.
    EXPECT_EQ(event.ComputeCrc(), CalcCrc32(expected.Str().data(), expected.Str().size(), false));
    EXPECT_TRUE(StreamBytes(event, 104).empty());
    EXPECT_TRUE(StreamBytes(event, 106).empty());
}

TEST(CEventObjStream, WholeEventBytesFollowTheComputersZoneOnlyForTimedEvents)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj timed, allDay;
    SetTimed(timed, Date(2025, 7, 1, 9), Date(2025, 7, 1, 10), zone);
    SetAllDay(allDay, Date(2025, 7, 1), Date(2025, 7, 2), zone);

    std::string timedInBerlin, allDayInBerlin;
    {
        // The computer's zone must be set before the bytes are made, because a timed start is
        // converted while streaming. The block ends this zone before the next one is set.
        ScopedZone computer("Europe/Berlin");
        timedInBerlin = StreamBytes(timed, 105);
        allDayInBerlin = StreamBytes(allDay, 105);
    }
    ScopedZone computer("America/New_York");
    EXPECT_NE(StreamBytes(timed, 105), timedInBerlin);
    EXPECT_EQ(StreamBytes(allDay, 105), allDayInBerlin);
}
