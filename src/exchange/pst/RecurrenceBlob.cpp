/*
 * Turns the binary recurrence of an Outlook appointment or task into a RecurrenceBlob, and that
 * into the program's flags, interval, day and week start. ReadRecurrenceBlob walks the stream
 * strictly in order with one BlobReader and hands the same reader to ReadAppointmentPart, so a
 * field read too much or too little shifts what follows. Reads are not checked one by one: the
 * reader's Ok() is asked at a few points and once more at the end. The two Compute functions work
 * on a filled blob, convert the daily and monthly patterns themselves and leave the others to
 * CommonPattern.
 */
#include "exchange/pst/RecurrenceBlob.h"

#include "exchange/pst/BlobReader.h"
#include "platform/base/PlatformTypes.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace pst {

namespace {

constexpr uint16_t kVersion = 0x3004;
constexpr uint32_t kVersion2 = 0x3006;
constexpr uint32_t kChangeHighlightVersion = 0x3009;
// Reading lets pattern types up to 9 through, but the Compute functions convert only 0 to 3, so a
// blob can be read well and still be refused later.
constexpr uint16_t kFirstUnknownPattern = 0x000A;
constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerWeek = 10080;

// Reads the basic record of one exception. A field is in the stream only when its bit is set, so
// each flagged field has to be consumed, in this order, even where its value is dropped.
void ReadExceptionInfo(BlobReader& in, RecurrenceException& e)
{
    e.start = in.U32();
    e.end = in.U32();
    e.originalStart = in.U32();
    e.overrideFlags = in.U16();
    if (e.overrideFlags & overrideflag::kSubject) {
        in.U16();   // SubjectLength: SubjectLength2 + 1
        // The second length is the one that counts the bytes: "Lunch" has 6 in the first word and
        // 5 in this one.
        e.subject = in.Bytes(in.U16());
    }
    if (e.overrideFlags & overrideflag::kMeetingType)
        in.U32();
    if (e.overrideFlags & overrideflag::kReminderDelta)
        in.U32();
    if (e.overrideFlags & overrideflag::kReminderSet)
        in.U32();
    if (e.overrideFlags & overrideflag::kLocation) {
        in.U16();
        e.location = in.Bytes(in.U16());
    }
    if (e.overrideFlags & overrideflag::kBusyStatus)
        e.busyStatus = in.U32();
    if (e.overrideFlags & overrideflag::kAttachment)
        in.U32();
    if (e.overrideFlags & overrideflag::kSubType)
        e.subType = in.U32();
    if (e.overrideFlags & overrideflag::kAppointmentColor)
        in.U32();
}

// Needs the overrideFlags that ReadExceptionInfo stored for the same exception, since the extended
// record carries no flags of its own.
void ReadExtendedException(BlobReader& in, uint32_t writerVersion2, RecurrenceException& e)
{
    if (writerVersion2 >= kChangeHighlightVersion) {
        const uint32_t highlightSize = in.U32();
        in.U32();   // ChangeHighlightValue
        // The size includes the four bytes of the value just read: a size of 12 leaves 8 to skip.
        // The test also keeps the unsigned subtraction from wrapping.
        if (highlightSize > 4)
            in.Skip(highlightSize - 4);
    }
    in.Skip(in.U32());   // ReservedBlockEE1
    // With neither text overridden the record ends here, without times or a second reserved block;
    // reading on would eat into the next exception's record.
    if ((e.overrideFlags & (overrideflag::kSubject | overrideflag::kLocation)) == 0)
        return;
    in.U32();   // StartDateTime
    in.U32();   // EndDateTime
    e.extendedOriginalStart = in.U32();
    if (e.overrideFlags & overrideflag::kSubject) {
        e.wideSubject = in.Units(in.U16());
        // A text counts as present only if the reader is still good after it, so one cut off by
        // the end of the blob is not taken for an override.
        e.hasWideSubject = in.Ok();
    }
    if (e.overrideFlags & overrideflag::kLocation) {
        e.wideLocation = in.Units(in.U16());
        e.hasWideLocation = in.Ok();
    }
    in.Skip(in.U32());   // ReservedBlockEE2
}

// Returns S_OK even when the reader has run out; ReadRecurrenceBlob tests Ok() afterwards and
// refuses the blob then.
HRESULT ReadAppointmentPart(BlobReader& in, RecurrenceBlob& blob, std::string& why)
{
    blob.readerVersion2 = in.U32();
    blob.writerVersion2 = in.U32();
    if (in.Ok() && blob.readerVersion2 != kVersion2)
        return RefuseBlob(why, "appointment part version");
    blob.startTimeOffset = in.U32();
    blob.endTimeOffset = in.U32();
    const uint16_t count = in.U16();
    // No room is reserved for the count: it comes from the blob, and the loop stops where the blob does.
    for (uint16_t i = 0; i < count && in.Ok(); ++i) {
        RecurrenceException e;
        ReadExceptionInfo(in, e);
        blob.exceptions.push_back(std::move(e));
    }
    in.Skip(in.U32());   // ReservedBlock1
    // The extended records stand together after all the basic ones, in the same order and without
    // a count of their own, hence the second pass over the exceptions.
    for (RecurrenceException& e : blob.exceptions) {
        if (!in.Ok())
            break;
        ReadExtendedException(in, blob.writerVersion2, e);
    }
    in.Skip(in.U32());   // ReservedBlock2
    blob.hasAppointmentPart = true;
    return S_OK;
}

// Maps 1 to 4 and 5 (last) to one bit each. Another value gives no ordinal bit instead of a
// refusal.
uint32_t OrdinalBit(uint32_t nth)
{
    switch (nth) {
    case 1: return 0x10000;
    case 2: return 0x20000;
    case 3: return 0x40000;
    case 4: return 0x80000;
    case 5: return 0x100000;
    default: return 0;
    }
}

// An interval of the program's pattern: 1 for 0, and no more than an int holds.
int AtLeastOne(uint32_t value)
{
    return value == 0 ? 1 : int(std::min<uint32_t>(value, INT32_MAX));
}

// The parts both kinds share: week start, weekly and month-nth patterns and the refusals.
HRESULT CommonPattern(const RecurrenceBlob& blob, int startDay, RecurrencePattern& p, std::string& why)
{
    // The blob counts days from 0 for Sunday and the program from 1, so Monday goes from 1 to 2. A
    // value above 6 falls back to Sunday.
    p.weekStart = blob.firstDayOfWeek <= 6 ? int(blob.firstDayOfWeek) + 1 : 1;
    p.day = startDay;
    // The low seven bits are the days. The flags hold them one bit higher, hence the doubling
    // below: Monday to Friday is 0x3E, becomes 0x7C and gives 0x127C for a weekly pattern.
    const uint32_t mask = blob.patternTypeSpecific & 0x7F;
    switch (blob.patternType) {
    case 1:
        // A weekly pattern with the daily frequency gets fixed flags and interval 1; its day mask
        // and period are not used.
        if (blob.recurFrequency == kFrequencyDaily) {
            p.flags = 0x2100;
            p.interval = 1;
        } else {
            p.flags = 0x1200 + mask * 2;
            p.interval = AtLeastOne(blob.period);
        }
        return S_OK;
    case 3:
        if (std::popcount(mask) != 1)
            return RefuseBlob(why, "month-nth pattern without exactly one day");
        // The period is in months: 24 becomes every 2 years, 18 stays every 18 months. Zero also
        // divides by 12 without remainder, so it is excluded and becomes every month through
        // AtLeastOne.
        if (blob.period % 12 == 0 && blob.period != 0) {
            p.flags = 0x2800 + mask * 2 + OrdinalBit(blob.nth);
            p.interval = int(blob.period / 12);
        } else {
            p.flags = 0x2400 + mask * 2 + OrdinalBit(blob.nth);
            p.interval = AtLeastOne(blob.period);
        }
        return S_OK;
    default:
        return RefuseBlob(why, "pattern type not converted");
    }
}

} // namespace

// Both outputs are reset first, but a refusal does not clear the fields read up to then, so the
// caller must go by the result and not by the blob.
HRESULT ReadRecurrenceBlob(const uint8_t* data, size_t size, bool appointment, RecurrenceBlob& blob, std::string& why)
{
    blob = RecurrenceBlob();
    why.clear();
    BlobReader in(data, size);
    const uint16_t readerVersion = in.U16();
    const uint16_t writerVersion = in.U16();
    // Tested only while the reader is good, so that a blob too short for its versions is reported
    // as ending early and not as a wrong version.
    if (in.Ok() && (readerVersion != kVersion || writerVersion != kVersion))
        return RefuseBlob(why, "pattern version");
    blob.recurFrequency = in.U16();
    blob.patternType = in.U16();
    if (in.Ok() && blob.patternType >= kFirstUnknownPattern)
        return RefuseBlob(why, "pattern type");
    blob.calendarType = in.U16();
    blob.firstDateTime = in.U32();
    blob.period = in.U32();
    blob.slidingFlag = in.U32();
    // The length of this part depends on the type: type 0 has nothing here, type 3 has the day
    // mask and then the ordinal, and the others have one value.
    if (blob.patternType != 0)
        blob.patternTypeSpecific = in.U32();
    if (blob.patternType == 3)
        blob.nth = in.U32();
    blob.endType = in.U32();
    blob.occurrenceCount = in.U32();
    blob.firstDayOfWeek = in.U32();
    blob.deletedDates = in.Dates();
    blob.modifiedDates = in.Dates();
    blob.startDate = in.U32();
    blob.endDate = in.U32();
    if (in.Ok() && appointment) {
        const HRESULT part = ReadAppointmentPart(in, blob, why);
        if (FAILED(part))
            return part;
    }
    if (!in.Ok())
        return RefuseBlob(why, "blob ends inside a field");
    return S_OK;
}

HRESULT ComputeAppointmentPattern(const RecurrenceBlob& blob, int startDay, RecurrencePattern& p, std::string& why)
{
    p = RecurrencePattern();
    p.weekStart = blob.firstDayOfWeek <= 6 ? int(blob.firstDayOfWeek) + 1 : 1;
    p.day = startDay;
    switch (blob.patternType) {
    case 0:
        p.flags = 0x1100;
        // A daily period is in minutes: 4320 gives every 3 days, and anything under 1440 divides
        // to 0 and is raised to 1.
        p.interval = AtLeastOne(blob.period / kMinutesPerDay);
        return S_OK;
    case 2:
        if (blob.period % 12 == 0 && blob.period != 0) {
            p.flags = 0x1800;
            p.interval = int(blob.period / 12);
        } else {
            p.flags = 0x1400;
            p.interval = AtLeastOne(blob.period);
        }
        // The day of the month comes from the blob and replaces startDay.
        p.day = int(blob.patternTypeSpecific);
        return S_OK;
    default:
        return CommonPattern(blob, startDay, p, why);
    }
}

HRESULT ComputeTaskPattern(const RecurrenceBlob& blob, int startDay, RecurrencePattern& p, std::string& why)
{
    p = RecurrencePattern();
    if (!blob.deletedDates.empty() || !blob.modifiedDates.empty())
        return RefuseBlob(why, "task with deleted or modified occurrences");
    // Only the daily and monthly branches look at this; types 1 and 3 get the same flags from
    // CommonPattern as an appointment would.
    const bool regenerating = blob.slidingFlag != 0;
    p.weekStart = blob.firstDayOfWeek <= 6 ? int(blob.firstDayOfWeek) + 1 : 1;
    p.day = startDay;
    switch (blob.patternType) {
    case 0:
        if (blob.recurFrequency == kFrequencyDaily) {
            p.flags = regenerating ? 0x4100 : 0x1100;
            p.interval = AtLeastOne(blob.period / kMinutesPerDay);
        } else {
            p.flags = 0x4200;
            // With a frequency other than daily the period is counted in weeks: 20160 minutes give
            // an interval of 2.
            p.interval = AtLeastOne(blob.period / kMinutesPerWeek);
        }
        return S_OK;
    case 2: {
        const bool yearly = blob.period % 12 == 0 && blob.period != 0;
        // Gives 0x1800 or 0x1400 for a fixed yearly or monthly task and 0x4800 or 0x4400 for a
        // regenerating one, which also keeps startDay as its day.
        p.flags = (yearly ? 0x0800 : 0x0400) | (regenerating ? 0x4000 : 0x1000);
        p.interval = yearly ? int(blob.period / 12) : AtLeastOne(blob.period);
        p.day = regenerating ? startDay : int(blob.patternTypeSpecific);
        return S_OK;
    }
    default:
        return CommonPattern(blob, startDay, p, why);
    }
}

} // namespace pst
