/*
 * Checks a single exception of a recurring event: its setters refuse or cut unsuitable input and
 * keep one bit per overridden value, and its copy constructor duplicates all of it, including an
 * attached extension. The streaming tests build the expected bytes by hand and compare the whole
 * record, so they fix the order and width of the fields in format 104. The CRC is taken over those
 * same bytes, so a change to the format changes the checksum too.
 */
#include "items/CEventInstance.h"

#include "core/crypto/Crc32.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

using namespace eventtest;

TEST(CEventInstance, NewExceptionOverridesTheStatusWithZero)
{
    CEventInstance exception;
    // The status bit is on from the start, although no setter has run, and it therefore turns up
    // in the expected masks of later tests.
    EXPECT_EQ(exception.GetOverrideFlags(), occurrenceoverride::kStatus);
    EXPECT_EQ(exception.GetStatus(), 0);
    EXPECT_EQ(exception.GetPriority(), 3);
    EXPECT_EQ(exception.GetShowTimeAs(), 3);
    EXPECT_FALSE(exception.IsDeleted());
}

TEST(CEventInstance, SetTimesAcceptsWholeDaysAndZonesWithNames)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    // Zeroed, so its names are empty; a zone without a name is refused just like a null pointer.
    const TIME_ZONE_INFORMATION unnamed{};
    // An all-day end is exclusive: 1 March to 3 March is two days, and an equal start and end
    // would be no day at all. A timed occurrence may have zero length, so the same equality is
    // accepted there.
    const struct {
        BOOL allDay;
        COleDateTime start, end;
        const TIME_ZONE_INFORMATION* startZone;
        const TIME_ZONE_INFORMATION* endZone;
        bool accepted;
    } cases[] = {
        {FALSE, Date(2025, 3, 1, 9), Date(2025, 3, 1, 10), &zone, &zone, true},
        {FALSE, Date(2025, 3, 1, 9), Date(2025, 3, 1, 9), &zone, &zone, true},
        {FALSE, Date(2025, 3, 1, 10), Date(2025, 3, 1, 9), &zone, &zone, false},     // reversed
        {TRUE, Date(2025, 3, 1), Date(2025, 3, 3), &zone, &zone, true},              // two days
        {TRUE, Date(2025, 3, 1), Date(2025, 3, 1), &zone, &zone, false},             // no day
        {TRUE, Date(2025, 3, 1, 8), Date(2025, 3, 2, 8), &zone, &zone, false},       // not from midnight
        {FALSE, Date(2025, 3, 1, 9), Date(2025, 3, 1, 10), nullptr, &zone, false},
        {FALSE, Date(2025, 3, 1, 9), Date(2025, 3, 1, 10), &zone, &unnamed, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        CEventInstance exception;
        const bool accepted = exception.SetTimes(c.allDay, c.start, c.end, c.startZone, c.endZone, u"id", u"id",
                                                 u"name", u"name");
        EXPECT_EQ(accepted, c.accepted) << row;
        if (accepted) {
            EXPECT_EQ(Text(exception.GetStart()), Text(c.start)) << row;
            EXPECT_EQ(Text(exception.GetEndTime()), Text(c.end)) << row;
            EXPECT_EQ(exception.GetStartZoneName(), CString(u"name")) << row;
        } else {
            // A refused call must not store part of its arguments; the start is still the 0.0 of a
            // new exception.
            EXPECT_EQ(exception.GetStart().m_dt, 0.0) << row; // unchanged
        }
        ++row;
    }
}

TEST(CEventInstance, TextSettersCutAndSwitchTheirOverride)
{
    CEventInstance exception;
    // All three texts are longer than their limits and are cut, not refused: 300 becomes 255 for
    // the name and 250 for the location, and 5000 becomes 4096 for the notes.
    exception.SetName(TRUE, CString(std::u16string(300, u'n').c_str()));
    exception.SetLocation(TRUE, CString(std::u16string(300, u'l').c_str()));
    exception.SetNotesText(CString(std::u16string(5000, u't').c_str()));
    // 9 and 7 are out of range. The values read back are 3 and 0, those of a new exception, but
    // the override bits are switched on all the same.
    exception.SetPriority(TRUE, 9);
    exception.SetStatus(TRUE, 7);
    EXPECT_EQ(exception.GetName().GetLength(), 255);
    EXPECT_EQ(exception.GetLocation().GetLength(), 250);
    EXPECT_EQ(exception.GetNotesText().GetLength(), 4096);
    EXPECT_EQ(exception.GetPriority(), 3);
    EXPECT_EQ(exception.GetStatus(), 0);
    // Setting the notes text adds no bit here; that setter takes no switch, unlike the others.
    EXPECT_EQ(exception.GetOverrideFlags(), occurrenceoverride::kName | occurrenceoverride::kLocation |
                                                occurrenceoverride::kPriority | occurrenceoverride::kStatus);
    exception.SetName(FALSE, u"x");
    EXPECT_FALSE(exception.Overrides(occurrenceoverride::kName));
}

TEST(CEventInstance, CopyTakesEveryValueAndAClonedExtension)
{
    // The copy constructor sees only the base class, so the virtual Clone is what preserves the
    // derived type and its value.
    struct Extra : CBaseExtraInfo {
        int value = 0;
        CBaseExtraInfo* Clone() const override { return new Extra(*this); }
    };
    CEventInstance source;
    const TIME_ZONE_INFORMATION zone = UtcZone();
    source.SetTimes(FALSE, Date(2025, 3, 1, 9), Date(2025, 3, 1, 11), &zone, &zone, u"a", u"b", u"c", u"d");
    source.SetInstanceDate(Date(2025, 3, 1, 9));
    source.SetName(TRUE, u"moved");
    source.SetChangeFlags(exceptionchange::kStored);
    auto* extra = new Extra;
    extra->value = 7;
    source.SetExtension(extra);
    CAttachmentInfo record;
    record.m_name = CString(u"file");
    source.GetAttachments().Add(record);

    CEventInstance copy(source);
    EXPECT_EQ(Text(copy.GetEndTime()), "2025-03-01 11:00:00");
    EXPECT_EQ(copy.GetName(), CString(u"moved"));
    EXPECT_EQ(copy.GetEndZoneName(), CString(u"d"));
    EXPECT_TRUE(copy.HasChangeFlags(exceptionchange::kStored));
    EXPECT_EQ(copy.GetAttachments().GetSize(), 1);
    ASSERT_NE(copy.GetExtension(), nullptr);
    // Different addresses with the same value below mean that the extension was cloned and is not
    // shared between the two exceptions.
    EXPECT_NE(copy.GetExtension(), source.GetExtension());
    EXPECT_EQ(static_cast<Extra*>(copy.GetExtension())->value, 7);
}

TEST(CEventInstance, FormatOfADeletedOccurrenceIsItsFlagsAndDate)
{
    CEventInstance exception;
    exception.MarkDeleted(Date(2025, 3, 3, 9));
    const std::string bytes = StreamBytes(exception, 104);
    // Four bytes of flags and eight of date; a deleted occurrence writes nothing after them.
    EXPECT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes, Bytes().Int(0x10000000).Double(Date(2025, 3, 3, 9).m_dt).Str());
}

TEST(CEventInstance, FormatOfAMovedOccurrenceHoldsOnlyOverriddenValues)
{
    const TIME_ZONE_INFORMATION zone = Zone("Europe/Berlin", u"W. Europe Standard Time");
    CEventInstance exception;
    exception.SetInstanceDate(Date(2025, 3, 3, 9));
    // The ids and names passed here are empty, so the zone text expected in the record can only
    // come from the zone structure itself.
    ASSERT_TRUE(exception.SetTimes(FALSE, Date(2025, 3, 5, 14), Date(2025, 3, 5, 15, 30), &zone, &zone, u"", u"",
                                   u"", u""));
    exception.SetName(TRUE, u"Review");
    // With the switch off the location sets no bit, and its text must not appear in the record.
    exception.SetLocation(FALSE, u"not written");
    exception.SetPriority(TRUE, 1);
    exception.SetShowTimeAs(TRUE, 4);
    exception.SetNotesRtf(TRUE, "{\\rtf1}");

    // Five bits are set in the mask: the four values switched on above and the status. The end is
    // stored as a length in days, here 1.5 hours or 0.0625. The small numbers share one integer,
    // with show-time-as 4 in the top byte and priority 1 in the lowest, giving 0x04000001.
    const std::string expected = Bytes()
                                     .Int(0)
                                     .Double(Date(2025, 3, 3, 9).m_dt)
                                     .Byte(0)
                                     .Wide(u"W. Europe Standard Time")
                                     .Wide(u"W. Europe Standard Time")
                                     .Int(0x20 | 0x40 | 0x1000 | 0x2000 | 0x4000)
                                     .Double(Date(2025, 3, 5, 14).m_dt)
                                     .Double((Date(2025, 3, 5, 15, 30) - Date(2025, 3, 5, 14)).m_span)
                                     .Int(4u << 24 | 0u << 8 | 1u)
                                     .Wide(u"Review")
                                     .Narrow("{\\rtf1}")
                                     .Str();
    EXPECT_EQ(StreamBytes(exception, 104), expected);
    EXPECT_EQ(exception.ComputeCrc(104), CalcCrc32(expected.data(), expected.size(), false));

    // All day: no zone names; other formats write nothing.
    CEventInstance allDay;
    ASSERT_TRUE(allDay.SetTimes(TRUE, Date(2025, 3, 5), Date(2025, 3, 6), &zone, &zone, u"", u"", u"", u""));
    // In order: flags 4, instance date 8, all-day byte 1, mask 4, start 8, length 8 and packed
    // numbers 4, together 37 bytes. The packed numbers are written although only the status is
    // overridden.
    EXPECT_EQ(StreamBytes(allDay, 104).size(), 4u + 8 + 1 + 4 + 8 + 8 + 4);
    EXPECT_TRUE(StreamBytes(exception, 101).empty());
    EXPECT_EQ(exception.ComputeCrc(101), 0u);
}
