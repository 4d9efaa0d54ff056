/*
 * Checks the parsing of binary recurrence blobs and their translation into flags, interval and
 * day. The blobs are written field by field with BlobWriter and WritePattern, so a test controls
 * each value. ReadRecurrenceBlob only parses; ComputeAppointmentPattern or ComputeTaskPattern then
 * interprets the result, which is why a pattern can be read without error and still be refused in
 * the second step.
 */
#include "exchange/pst/RecurrenceBlob.h"


#include "core/log/ResultCodesProgram.h"
#include "support/pst/RecurrenceBlobWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using psttest::BlobWriter;
using psttest::Pattern;
using psttest::WritePattern;

// An appointment whose one exception moved and got a subject, a location, a busy status and their
// UTF-16 forms; the reserved blocks are not empty, as [MS-OXOCAL] says they should be.
std::vector<uint8_t> MovedOccurrenceBlob()
{
    BlobWriter w;
    Pattern p;
    p.deleted = {213001440};
    // A moved occurrence stands in both lists: its original date counts as deleted, and the
    // modified list holds the date it moved to. Here both are the same because only the time
    // changes.
    p.modified = {213001440};
    WritePattern(w, p);
    // After two version fields come the start and end offsets in minutes, 600 and 660, and the
    // number of exceptions. The original start used below is 213001440 + 600 = 213002040; the move
    // puts it at offset 60, 213001500.
    w.U32(0x3006).U32(0x3009).U32(600).U32(660).U16(1);
    // ExceptionInfo
    w.U32(213001500).U32(213001560).U32(213002040).U16(0x0001 | 0x0010 | 0x0020);
    // The fields follow the flag bits set above: 0x0001 for the subject, 0x0010 for the location,
    // 0x0020 for the busy status. Flags and fields must be changed together, or the reader loses
    // its place.
    w.Text("Moved").Text("Room 2").U32(2);
    w.U32(3).Zeros(3);   // ReservedBlock1, not empty
    // ExtendedException: a change highlight of 8 bytes (4 reserved), an empty EE1 block
    w.U32(8).U32(1).Zeros(4).U32(0);
    // The extended part repeats start, end and original start ahead of the UTF-16 texts.
    w.U32(213001500).U32(213001560).U32(213002040);
    w.Wide(u"Verschoben \u00e9").Wide(u"Raum 2");
    w.U32(0);   // ReservedBlockEE2
    w.U32(0);   // ReservedBlock2
    return w.bytes;
}

} // namespace

TEST(RecurrenceBlob, AppointmentExceptionsAreReadWithTheirExtendedTexts)
{
    const std::vector<uint8_t> bytes = MovedOccurrenceBlob();
    pst::RecurrenceBlob blob;
    std::string why;
    // Passing true asks for the appointment fields after the pattern. Tests whose blobs end with
    // the pattern pass false.
    ASSERT_EQ(pst::ReadRecurrenceBlob(bytes.data(), bytes.size(), true, blob, why), S_OK) << why;
    EXPECT_EQ(blob.startTimeOffset, 600u);
    ASSERT_EQ(blob.exceptions.size(), 1u);
    const pst::RecurrenceException& e = blob.exceptions[0];
    EXPECT_EQ(e.originalStart, 213002040u);
    EXPECT_EQ(e.subject, "Moved");
    EXPECT_EQ(e.location, "Room 2");
    EXPECT_EQ(e.busyStatus, 2u);
    EXPECT_TRUE(e.hasWideSubject);
    EXPECT_EQ(e.wideSubject, u"Verschoben \u00e9");
    EXPECT_EQ(e.wideLocation, u"Raum 2");
    EXPECT_EQ(e.extendedOriginalStart, 213002040u);
}

TEST(RecurrenceBlob, EveryCutBlobIsRefusedWhole)
{
    const std::vector<uint8_t> bytes = MovedOccurrenceBlob();
    // Each prefix from 0 bytes up to one byte short must fail. Even the closing block size, which
    // is zero, may not be missing.
    for (size_t size = 0; size < bytes.size(); ++size) {
        pst::RecurrenceBlob blob;
        std::string why;
        EXPECT_EQ(pst::ReadRecurrenceBlob(bytes.data(), size, true, blob, why), QRVN_E_INVALID_DATA) << size;
    }
    // A count of deleted dates far beyond the blob is refused before anything is allocated.
    BlobWriter w;
    w.U16(0x3004).U16(0x3004).U16(0x200B).U16(0).U16(0).U32(0).U32(1440).U32(0);
    // The last value is the count of deleted dates, and not one date follows it.
    w.U32(0x2023).U32(0).U32(0).U32(0xFFFFFFFF);
    pst::RecurrenceBlob blob;
    std::string why;
    EXPECT_EQ(pst::ReadRecurrenceBlob(w.bytes.data(), w.bytes.size(), false, blob, why), QRVN_E_INVALID_DATA);
}

TEST(RecurrenceBlob, VersionsAndPatternTypesAreChecked)
{
    const struct {
        const char* name;
        uint16_t reader;
        uint16_t type;
    } cases[] = {{"reader version", 0x3005, 1}, {"pattern type 0x000A", 0x3004, 0x000A}};
    for (const auto& c : cases) {
        BlobWriter w;
        w.U16(c.reader).U16(0x3004).U16(0x200B).U16(c.type);
        // The padding gives the fields after the type something to read, so the blob is not
        // refused merely for being short.
        w.Zeros(64);
        pst::RecurrenceBlob blob;
        std::string why;
        EXPECT_EQ(pst::ReadRecurrenceBlob(w.bytes.data(), w.bytes.size(), false, blob, why), QRVN_E_INVALID_DATA)
            << c.name;
    }
}

TEST(RecurrenceBlob, PatternsOfAppointmentsAndTasks)
{
    // The braces fill Pattern in order: frequency, pattern type, period, regenerating flag, day
    // mask or day of the month, week number. Mask bits start with Sunday at 0x01, so 0x0A is
    // Monday and Wednesday, and week 5 means the last one.
    const struct {
        const char* name;
        Pattern p;
        bool task;
        DWORD flags;
        int interval;
        int day;
    } cases[] = {
        {"every 2 days", {0x200A, 0, 2880}, false, 0x1100, 2, 9},
        {"Monday and Wednesday", {0x200B, 1, 1, 0, 0x0A}, false, 0x1214, 1, 9},
        {"every weekday", {0x200A, 1, 1, 0, 0x3E}, false, 0x2100, 1, 9},
        {"yearly on the 15th", {0x200D, 2, 12, 0, 15}, false, 0x1800, 1, 15},
        {"monthly on the 15th", {0x200C, 2, 3, 0, 15}, false, 0x1400, 3, 15},
        {"second Tuesday", {0x200C, 3, 1, 0, 0x04, 2}, false, 0x2400 + 0x08 + 0x20000, 1, 9},
        {"last Tuesday yearly", {0x200D, 3, 12, 0, 0x04, 5}, false, 0x2800 + 0x08 + 0x100000, 1, 9},
        {"task every 3 days", {0x200A, 0, 4320}, true, 0x1100, 3, 9},
        {"task regenerating daily", {0x200A, 0, 1440, 1}, true, 0x4100, 1, 9},
        {"task regenerating weekly", {0x200B, 0, 20160, 1}, true, 0x4200, 2, 9},
        {"task regenerating monthly", {0x200C, 2, 1, 1, 20}, true, 0x4400, 1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlobWriter w;
        WritePattern(w, c.p);
        pst::RecurrenceBlob blob;
        std::string why;
        ASSERT_EQ(pst::ReadRecurrenceBlob(w.bytes.data(), w.bytes.size(), false, blob, why), S_OK) << why;
        pst::RecurrencePattern pattern;
        const HRESULT hr = c.task ? pst::ComputeTaskPattern(blob, 9, pattern, why)
                                  : pst::ComputeAppointmentPattern(blob, 9, pattern, why);
        ASSERT_EQ(hr, S_OK) << why;
        // In the flags a day mask is shifted left by one, so 0x0A becomes 0x14 and 0x04 becomes
        // 0x08. Week n adds 0x10000 << (n - 1): 0x20000 for 2, 0x100000 for 5.
        EXPECT_EQ(pattern.flags, c.flags);
        // Periods of days and regenerating weeks are in minutes: 2880 / 1440 gives 2 days, 20160 /
        // 10080 gives 2 weeks. A yearly period of 12 months gives 1.
        EXPECT_EQ(pattern.interval, c.interval);
        // The 9 passed in stays unless the pattern fixes a day of the month. The task regenerating
        // monthly keeps it too, despite its 20.
        EXPECT_EQ(pattern.day, c.day);
        EXPECT_EQ(pattern.weekStart, 2);   // FirstDOW 1 (Monday) + 1
    }
}

TEST(RecurrenceBlob, PatternsThatAreRefused)
{
    Pattern lastWeekday{0x200C, 3, 1, 0, 0x3E, 5};
    Pattern monthEnd{0x200C, 4, 1, 0, 0};
    Pattern taskWithDeleted{0x200A, 0, 1440};
    // The deleted date alone makes this task unacceptable; a daily task without one passes in the
    // test above.
    taskWithDeleted.deleted = {213001440};
    const struct {
        const char* name;
        Pattern p;
        bool task;
    } cases[] = {{"last weekday of the month", lastWeekday, false}, {"month end", monthEnd, false},
                 {"task with a deleted occurrence", taskWithDeleted, true}};
    for (const auto& c : cases) {
        BlobWriter w;
        WritePattern(w, c.p);
        pst::RecurrenceBlob blob;
        std::string why;
        // Parsing must succeed here, so that the refusal checked below comes from the compute
        // step, together with its reason.
        ASSERT_EQ(pst::ReadRecurrenceBlob(w.bytes.data(), w.bytes.size(), false, blob, why), S_OK) << c.name;
        pst::RecurrencePattern pattern;
        const HRESULT hr = c.task ? pst::ComputeTaskPattern(blob, 9, pattern, why)
                                  : pst::ComputeAppointmentPattern(blob, 9, pattern, why);
        EXPECT_EQ(hr, QRVN_E_INVALID_DATA) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}
