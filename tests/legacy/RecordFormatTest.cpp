/*
 * Checks the byte layout of event, exception and task records, the reading of records of seven
 * versions, and the date arithmetic behind recurrence. The round-trip tests write an object to a
 * CByteStream or take an image from a helper, attach the image to a second stream and read it into
 * a new object, which is then compared with the source. Damaged images must end in a
 * CArchiveException. The last two tests use no streams and compare calculated dates with fixed
 * calendar days.
 */
#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/OldDateHelpers.h"
#include "platform/base/Exceptions.h"
#include "support/TestSupport.h"
#include "support/legacy/OldDataFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pvra;
using namespace pvra::testing;
using namespace testsupport;

namespace {

// 0xB0000 is the layout that DeserializeCurrent reads; events of the other versions go through
// Deserialize, which is told the number.
constexpr DWORD kAllVersions[] = {0x10001, 0x10004, 0x20005, 0x50000, 0x60000, 0x70000, 0xB0000};

// Copies only the written part of the stream, so a test can attach or damage the image apart from
// the stream that made it.
std::vector<BYTE> Bytes(pvra::CByteStream& s) { return std::vector<BYTE>(s.GetData(), s.GetData() + s.GetWrittenLength()); }

} // namespace

TEST(EventRecord, LengthsOfEmptyRecordsAndExceptions)
{
    CEventObj event;
    pvra::CByteStream s;
    event.Serialize(s);
    EXPECT_EQ(s.GetWrittenLength(), 260u);

    // A deleted exception shrinks to 32 bytes even though it has a flag and a name. Without flags
    // the record takes 72 bytes, and flag 0x20 adds 20 even for an empty name. The last case is 6
    // bytes longer than that, the size of three UTF-16 units. SerializedLength must agree with
    // what Serialize writes.
    const struct { DWORD state; DWORD flags; const char16_t* name; DWORD length; } cases[] = {
        {kStateDeleted, 0x20, u"x", 32}, {0, 0, u"", 72}, {0, 0x20, u"", 92}, {0, 0x100, u"abc", 98},
    };
    for (const auto& c : cases) {
        CEventInstance exception;
        exception.state = c.state;
        exception.overrideFlags = c.flags;
        exception.name = c.name;
        pvra::CByteStream one;
        exception.Serialize(one);
        EXPECT_EQ(one.GetWrittenLength(), c.length);
        EXPECT_EQ(exception.SerializedLength(), c.length);
    }
}

TEST(EventRecord, DeletedBitIsNeverWrittenAndRecordsReadBack)
{
    CEventObj event = SampleEvent(u"Series", 2);
    // The deleted bit is set before writing, so the IsDeleted check after reading shows that it
    // was dropped on the way.
    event.stateFlags = kStateDeleted | kStateRecurring;
    event.recurrenceFlags = 0x200 | (1u << 2) | 0x1000;
    event.weekStart = 2;
    event.interval = 1;
    // The spans are in days: 0.25 is six hours and -1.0 / 24 is minus one hour, so both signs go
    // through the record.
    event.reminderSpans = {COleDateTimeSpan(0.25), COleDateTimeSpan(-1.0 / 24)};
    auto exception = std::make_unique<CEventInstance>();
    exception->instanceDate = COleDateTime(2026, 3, 9, 0, 0, 0);
    exception->overrideFlags = 0x20;
    exception->name = u"Moved";
    event.exceptions.push_back(std::move(exception));
    pvra::CByteStream s;
    event.Serialize(s);
    std::vector<BYTE> image = Bytes(s);
    // The first 164 bytes stand outside the padding; what follows fills whole 16-byte blocks. The
    // empty event fits this too: 260 - 164 = 96, or six blocks.
    EXPECT_EQ((image.size() - 164) % 16, 0u);
    pvra::CByteStream in;
    in.Attach(image.data(), image.size());
    CEventObj back(16);
    back.DeserializeCurrent(in);
    EXPECT_FALSE(back.IsDeleted());
    EXPECT_EQ(back.name, CString(u"Series"));
    EXPECT_EQ(back.location, CString(u"Room 4"));
    ASSERT_EQ(back.exceptions.size(), 1u);
    EXPECT_EQ(back.exceptions[0]->name, CString(u"Moved"));
    ASSERT_EQ(back.reminderSpans.size(), 2u);
    EXPECT_EQ(back.start, event.start);
}

TEST(TaskRecord, LengthsAndTheDeletedBit)
{
    // Padding hides small changes of length: three characters (6 bytes) still fit into the 308
    // bytes of the empty task, while eight characters (16 bytes) push it one block further, to
    // 324.
    const struct { const char16_t* name; DWORD length; } cases[] = {{u"", 308}, {u"abc", 308}, {u"abcdefgh", 324}};
    for (const auto& c : cases) {
        CTaskObj task;
        task.name = c.name;
        task.stateFlags = kStateDeleted | 0x100;
        EXPECT_EQ(task.GetRecordSize(), c.length) << CStringA(c.name).GetString();
        pvra::CByteStream s;
        task.Write(s);
        ASSERT_EQ(s.GetWrittenLength(), c.length);
        DWORD state = 0;
        // The state word lies at byte 16 of the record. Only 0x100 may be left there, although the
        // object still has the deleted bit set.
        std::memcpy(&state, s.GetData() + 16, 4);
        EXPECT_EQ(state, 0x100u);
    }
}

TEST(OldRecords, EveryVersionReadsBackTheFieldsItStores)
{
    for (DWORD version : kAllVersions) {
        // The accented letter lets the name comparison notice a wrong text conversion in any of
        // the versions.
        CEventObj event = SampleEvent(u"Mévent", 12);
        event.stateFlags = kStateReminder;
        event.extraValue2 = 77;
        std::vector<BYTE> image = EventRecordOfVersion(event, version);
        pvra::CByteStream in;
        in.Attach(image.data(), image.size());
        CEventObj back(16);
        if (version == 0xB0000)
            back.DeserializeCurrent(in);
        else
            back.Deserialize(in, version);
        EXPECT_EQ(back.name, event.name) << std::hex << version;
        EXPECT_EQ(back.start, event.start) << std::hex << version;
        EXPECT_EQ(back.duration, event.duration) << std::hex << version;
        EXPECT_EQ(back.notes, CString(u"line one\rline two\r")) << std::hex << version;
        EXPECT_EQ(back.extraValue2, 77u) << std::hex << version;
        EXPECT_EQ(back.uidText, event.uidText) << std::hex << version;
        // The location is compared from 0x20005 on only; the two older versions in the list are
        // not expected to give it back.
        if (version >= 0x20005) {
            EXPECT_EQ(back.location, event.location) << std::hex << version;
        }

        CTaskObj task = SampleTask(u"Tâche", 5);
        task.priority = 4;
        std::vector<BYTE> taskImage = TaskRecordOfVersion(task, version);
        pvra::CByteStream taskIn;
        taskIn.Attach(taskImage.data(), taskImage.size());
        CTaskObj taskBack(0x100010);
        taskBack.Read(taskIn, version);
        EXPECT_EQ(taskBack.name, task.name) << std::hex << version;
        EXPECT_EQ(taskBack.dueDate, task.dueDate) << std::hex << version;
        EXPECT_EQ(taskBack.priority, 4) << std::hex << version;
        EXPECT_EQ(taskBack.notes, CString(u"do it\r")) << std::hex << version;
    }
}

TEST(OldRecords, DamagedRecordsThrowAndNeverReadOutside)
{
    CEventObj event = SampleEvent(u"x", 3);
    std::vector<BYTE> image = EventRecordOfVersion(event, 0xB0000);
    // Each case overwrites four bytes of an otherwise good image at the given offset. The body
    // starts at 164, right after the part left out of the padding, and the total length stands
    // both at 4 and at 168, so the two can be checked against each other.
    const struct { size_t at; DWORD value; } damage[] = {
        {0, 0x12345678},        // head marker
        {4, 0x7FFFFFF0},        // total length beyond the buffer
        {164, 0},               // body marker
        {168, 9999},            // length copy differs
        {60, 5},                // exceptions that are not there
        {188, 0x7FFFFFFF},      // a span count beyond the data
    };
    for (const auto& d : damage) {
        std::vector<BYTE> bad = image;
        std::memcpy(bad.data() + d.at, &d.value, 4);
        pvra::CByteStream in;
        in.Attach(bad.data(), bad.size());
        CEventObj back(16);
        // MFC exceptions are thrown as pointers and must be released with Delete. The inner catch
        // does that and throws an int instead, which EXPECT_THROW can match by type without
        // leaking the exception.
        EXPECT_THROW(
            {
                try {
                    back.DeserializeCurrent(in);
                } catch (CArchiveException* e) {
                    e->Delete();
                    throw 1;
                }
            },
            int)
            << d.at;
    }
    // A negative skip would move the position in front of the data, so it must throw even on a
    // stream that holds nothing.
    pvra::CByteStream s;
    EXPECT_THROW(
        {
            try {
                s.SkipBytes(-4);
            } catch (CArchiveException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(OldDates, MonthsDaysAndTheSupportedRange)
{
    // Every case starts at 2021-01-31 10:00. The wanted day is passed apart from the date and cut
    // to the length of the target month: 13 months lead to February 2022 and day 28, two months to
    // March, where 31 fits. The time of day stays.
    const struct { int day; int months; COleDateTime expected; } cases[] = {
        {31, 1, COleDateTime(2021, 2, 28, 10, 0, 0)},
        {31, 13, COleDateTime(2022, 2, 28, 10, 0, 0)},
        {31, -1, COleDateTime(2020, 12, 31, 10, 0, 0)},
        {31, 2, COleDateTime(2021, 3, 31, 10, 0, 0)},
        {31, 3, COleDateTime(2021, 4, 30, 10, 0, 0)},
    };
    for (const auto& c : cases) {
        COleDateTime date(2021, 1, 31, 10, 0, 0);
        ASSERT_TRUE(AddMonthsClampDay(date, c.day, c.months));
        EXPECT_EQ(date, c.expected) << c.months;
    }
    // For a start on February 29, the year is complete on February 28 of a common year, but not
    // yet on the 27th.
    EXPECT_EQ(YearsBetween(COleDateTime(2000, 2, 29, 0, 0, 0), COleDateTime(2001, 2, 28, 0, 0, 0)), 1);
    EXPECT_EQ(YearsBetween(COleDateTime(2000, 2, 29, 0, 0, 0), COleDateTime(2001, 2, 27, 0, 0, 0)), 0);
    // Dates outside 1753-01-01 to 4000-12-31 move to the nearer end of that range, and the time of
    // day is kept.
    EXPECT_EQ(ClampDateRange(COleDateTime(1700, 1, 1, 10, 30, 0)), COleDateTime(1753, 1, 1, 10, 30, 0));
    EXPECT_EQ(ClampDateRange(COleDateTime(4001, 1, 1, 8, 0, 0)), COleDateTime(4000, 12, 31, 8, 0, 0));
    // August 2025 ends on a Sunday, so the 29th is both its last Friday and its last day from
    // Monday to Friday.
    EXPECT_EQ(MoveToOrdinalDayOfMonth(COleDateTime(2025, 8, 10, 0, 0, 0), 0x20000000 | 0x100000),
              COleDateTime(2025, 8, 29, 0, 0, 0));
    // June 24, 2024 is the fourth and also the last Monday of that month.
    EXPECT_EQ(MoveToOrdinalWeekdayOfMonth(COleDateTime(2024, 6, 10, 0, 0, 0), 0x4 | 0x100000, 1),
              COleDateTime(2024, 6, 24, 0, 0, 0));
}

// April has no day 31, so the occurrence falls on the 30th. The 29th must be refused, since only
// the last day takes the place of the missing one.
TEST(OldRecurrence, MonthlyDay31FallsOnTheMonthsLastDay)
{
    CEventObj event;
    event.stateFlags = kStateRecurring;
    event.recurrenceFlags = 0x400 | 0x1000;
    event.interval = 1;
    event.dayOfMonth = 31;
    event.recurrenceStart = COleDateTime(2026, 1, 31, 0, 0, 0);
    EXPECT_EQ(event.GetNextOccurrence(COleDateTime(2026, 4, 2, 0, 0, 0)), COleDateTime(2026, 4, 30, 0, 0, 0));
    EXPECT_TRUE(event.IsOccurrenceDate(COleDateTime(2026, 4, 30, 0, 0, 0)));
    EXPECT_FALSE(event.IsOccurrenceDate(COleDateTime(2026, 4, 29, 0, 0, 0)));
    // Steps are counted from the recurrence start, not from the date asked about: May 1 plus three
    // days gives May 4, though the search begins on May 2.
    CEventObj daily;
    daily.recurrenceFlags = 0x100 | 0x1000;
    daily.interval = 3;
    daily.recurrenceStart = COleDateTime(2026, 5, 1, 0, 0, 0);
    EXPECT_EQ(daily.GetNextOccurrence(COleDateTime(2026, 5, 2, 0, 0, 0)), COleDateTime(2026, 5, 4, 0, 0, 0));
}
