// Record layouts, decided once where the tables leave room:
//  - early formats (1.1, 1.4, 2.5, 5.0) have a plain head of 160 bytes up to 1.4 and 164 from 2.5 on
//    (the sums of their head fields); their records are padded with zeros so that the enciphered
//    part is whole 16-byte blocks;
//  - an exception's stated length must lie inside the record, or the record is refused.
#include "legacy/SharedFiles/CEventObj.h"

#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/OldDateHelpers.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace pvra {

namespace {

// Spans are stored as a plain floating-point day count, the form ReadDate returns, so the value
// goes straight into m_span without a range check. Callers that need limits apply them themselves,
// as NonNegative does for an event's duration.
COleDateTimeSpan ReadSpan(CByteStream& stream)
{
    COleDateTimeSpan span;
    span.m_span = stream.ReadDate();
    return span;
}

// Rebuilds the date from its calendar fields, which drops any part below a second. A date whose
// status is not valid is returned untouched, because its fields would mean nothing and its status
// must survive.
COleDateTime RoundToSeconds(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(),
                        date.GetSecond());
}

// Works on whole minutes: the tolerance pushes the value away from zero before truncation, so -2
// minutes becomes zero. A negative span whose adjusted minutes truncate to 0 is returned
// unchanged, so callers may still see a tiny negative value.
COleDateTimeSpan NonNegative(const COleDateTimeSpan& span)
{
    double days = span.m_span;
    double minutes = (days + (days < 0 ? -kDateTolerance : kDateTolerance)) * 1440;
    if (std::trunc(minutes) < 0) // stored values may be far outside any integer's range
        return COleDateTimeSpan(0.0);
    return span;
}

// Length sums have to count text the way the stream stores it, so they ask CByteStream instead of
// using the string's own length.
DWORD TextUnits(const CString& text)
{
    return CByteStream::StoredUnits(text);
}

void WriteTexts(CByteStream& stream, std::initializer_list<const CString*> texts)
{
    for (const CString* text : texts)
        stream.WriteStringW(*text);
}

} // namespace

// ---- Exceptions

DWORD CEventInstance::SerializedLength() const
{
    // These totals must match Serialize byte for byte. A deleted exception has four 4-byte fields
    // and two 8-byte dates, 32 in all. The override fields add 4 + 8 + 8 + 4 + 16 = 40, giving 72.
    // The type id and a 4-byte overhead for each of four texts add 20, giving 92 before the text
    // units, which take two bytes each.
    if (IsDeleted())
        return 32;
    if (!CarriesTexts())
        return 72;
    return 92 + 2 * (TextUnits(name) + TextUnits(location) + TextUnits(notes) + TextUnits(itemTypeName));
}

void CEventInstance::Serialize(CByteStream& stream) const
{
    stream.WriteInt32(kExceptionMarker);
    stream.WriteInt32(SerializedLength());
    stream.WriteInt32(state);
    stream.WriteDate(instanceDate.m_dt);
    stream.WriteDate(modified.m_dt);
    if (!IsDeleted()) {
        stream.WriteInt32(overrideFlags);
        stream.WriteDate(start.m_dt);
        stream.WriteDate(duration.m_span);
        // Four byte-sized fields share one word: priority in bits 0 to 7, extraByte in 8 to 15 and
        // showTimeAs in 24 to 31. Bits 16 to 23 stay zero here, whereas the event's own packed
        // word holds access there.
        stream.WriteInt32(DWORD(priority) | DWORD(extraByte) << 8 | DWORD(showTimeAs) << 24);
        stream.WriteZeros(16);
        if (CarriesTexts()) {
            stream.WriteInt32(itemTypeId);
            WriteTexts(stream, {&name, &location, &notes, &itemTypeName});
        }
    }
    stream.WriteInt32(kExceptionEndMarker);
}

void CEventInstance::Deserialize(CByteStream& stream, size_t recordEnd)
{
    DeserializeFramed(stream, recordEnd, true);
}

// The exception form with a length and an end marker (5.0 with 8-bit texts, later versions wide).
void CEventInstance::DeserializeFramed(CByteStream& stream, size_t recordEnd, bool wide)
{
    size_t begin = stream.Tell();
    ExpectMarker(stream, kExceptionMarker);
    DWORD length = stream.ReadInt32();
    // 32 is the length of a deleted exception, the shortest form. The upper bound keeps the stated
    // length, which later decides where the end marker is sought, inside the record.
    if (length < 32 || begin + length > recordEnd)
        PV_BAD_RECORD(CArchiveException::genericException);
    state = stream.ReadInt32();
    instanceDate = ReadRecordDate(stream);
    modified = ReadRecordDate(stream);
    // A deleted exception ends after its two dates, so the override fields keep their defaults and
    // the instance date alone identifies the occurrence.
    if (!IsDeleted()) {
        overrideFlags = stream.ReadInt32();
        start = ReadRecordDate(stream);
        duration = ReadSpan(stream);
        DWORD packed = stream.ReadInt32();
        priority = BYTE(packed);
        extraByte = BYTE(packed >> 8);
        showTimeAs = BYTE(packed >> 24);
        stream.SkipBytes(16);
        // The test has to select the same exceptions as CarriesTexts does when writing. If the two
        // differed, the seek below would silently pass over the type id and texts.
        if (overrideFlags & 0x1E0) {
            itemTypeId = stream.ReadInt32();
            for (CString* text : {&name, &location, &notes, &itemTypeName})
                *text = wide ? stream.ReadStringW() : stream.ReadNarrowAsWide();
        }
    }
    // The position comes from the stated length, not from the fields read so far, so extra bytes
    // at the end are stepped over. With begin 300 and length 72 the end marker is expected at 368.
    stream.SeekForward(begin + length - 4);
    ExpectMarker(stream, kExceptionEndMarker);
}

void CEventInstance::DeserializeEarly(CByteStream& stream, DWORD version)
{
    // Format 5.0 already has the framed form but with 8-bit texts. Its exceptions are bounded by
    // the whole buffer, because the record's end is not passed in here.
    if (version == kFormat50) {
        DeserializeFramed(stream, stream.GetBufferSize(), false);
    } else {
        ExpectMarker(stream, kEventMarker);
        // Of the early state word only the deleted bit is kept. Unlike the framed form, these
        // older exceptions store all their fields even when deleted, so the reads below are
        // unconditional.
        state = stream.ReadInt32() & kStateDeleted;
        if (version == kFormat25)
            stream.SkipBytes(4);
        overrideFlags = stream.ReadInt32();
        instanceDate = ReadRecordDate(stream);
        start = ReadRecordDate(stream);
        duration = ReadSpan(stream);
        stream.SkipBytes(12);
        modified = ReadRecordDate(stream);
        stream.SkipBytes(version == kFormat25 ? 48 : 52);
        name = stream.ReadNarrowAsWide();
        // Location exists from 2.5 on. Reading it for 1.1 or 1.4 would consume the notes and shift
        // everything after them.
        if (version == kFormat25)
            location = stream.ReadNarrowAsWide();
        notes = stream.ReadNarrowAsWide();
        if (version == kFormat25)
            stream.SkipBytes(30);
    }
    // Exceptions are found by comparing instanceDate for equality with an occurrence's date, so a
    // time of day left in an early record would keep them from matching.
    instanceDate = GetDatePart(instanceDate);
    notes = NormaliseNotes(notes);
}

// ---- The event

CEventObj::CEventObj(DWORD number)
{
    // CopyFrom accepts only objects whose kind is 1, so this value must be set for an event to be
    // copied later.
    kind = 1;
    recordNumber = number;
    extraByte = 1;
    showTimeAs = 3;
}

// The exceptions are held by unique_ptr and cannot be copied member by member, so the copy is
// delegated to the assignment operator, which clones them.
CEventObj::CEventObj(const CEventObj& other) : CBaseObj(other)
{
    *this = other;
}

CEventObj& CEventObj::operator=(const CEventObj& other)
{
    // Needed for correctness: on self-assignment the clear below would empty the very list that is
    // about to be copied.
    if (this == &other)
        return *this;
    CBaseObj::operator=(other);
    start = other.start;
    duration = other.duration;
    showTimeAs = other.showTimeAs;
    location = other.location;
    reminderSpans = other.reminderSpans;
    exceptions.clear();
    // Each exception is cloned, so the two events never share one and can be changed separately.
    // Every entry is dereferenced, so the source list must hold no null pointers.
    for (const auto& exception : other.exceptions)
        exceptions.push_back(std::make_unique<CEventInstance>(*exception));
    return *this;
}

DWORD CEventObj::SerializedLength() const
{
    // 260 is the fixed part: 164 bytes before the second marker and 96 after it, including the end
    // marker and a 4-byte overhead for each of the seven texts. Each reminder span adds 8. A field
    // added to Serialize must be added here too.
    DWORD length = 260 + 8 * DWORD(reminderSpans.size());
    for (const auto& exception : exceptions) {
        // Serialize calls this before it writes anything, so a null entry raises the archive
        // exception while the stream is still untouched, and the later loop can dereference
        // freely.
        if (!exception) {
            PV_LOG_TEXT(CString(), 3);
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        length += exception->SerializedLength();
    }
    for (const CString* text : {&extraText, &name, &location, &notes, &itemTypeName, &categoryNames, &uidText})
        length += 2 * TextUnits(*text);
    // Only the part after the head is padded to whole 16-byte blocks. With a 164-byte head, a
    // length of 268 leaves 104 bytes, which is 8 over a block, so 8 more are added and the record
    // becomes 276.
    return length + (16 - (length - kEventHeadLength) % 16) % 16;
}

// Writes the current layout, which DeserializeCurrent reads back in the same order. The total is
// fixed first because it appears twice in the record and also determines the padding before the
// end marker.
void CEventObj::Serialize(CByteStream& stream)
{
    const DWORD total = SerializedLength();
    stream.Reserve(total, false);
    const size_t begin = stream.Tell();
    // The rounded start is stored back into the object, so after saving, the event in memory
    // equals the one in the file. This is why the method is not const.
    COleDateTime rounded = RoundToSeconds(start);
    start = rounded;
    stream.WriteInt32(kEventMarker);
    stream.WriteInt32(total);
    stream.WriteInt32(kEventHeadLength);
    stream.WriteInt32(uniqueId);
    // The deleted bit is stripped so that it never enters the record image.
    stream.WriteInt32(stateFlags & ~kStateDeleted);
    stream.WriteDate(start.m_dt);
    stream.WriteDate(duration.m_span);
    stream.WriteInt32(DWORD(priority) | DWORD(extraByte) << 8 | DWORD(access) << 16 | DWORD(showTimeAs) << 24);
    stream.WriteInt32(recurrenceFlags);
    stream.WriteInt16(weekStart);
    stream.WriteInt16(interval);
    stream.WriteInt16(uint16_t(dayOfMonth));
    stream.WriteInt16(uint16_t(monthOfYear));
    stream.WriteDate(recurrenceEnd.m_dt);
    stream.WriteInt32(DWORD(exceptions.size()));
    stream.WriteZeros(8);
    stream.WriteDate(snoozeSpan.m_span);
    stream.WriteDate(snoozedUntil.m_dt);
    stream.WriteDate(snoozedInstance.m_dt);
    stream.WriteDate(lastReminderTime.m_dt);
    stream.WriteInt32(itemTypeId);
    stream.WriteZeros(56);

    // The marker and total are repeated at the start of the second part. DeserializeCurrent checks
    // both, so a second part that was not deciphered correctly is refused before its counts are
    // used.
    stream.WriteInt32(kEventMarker);
    stream.WriteInt32(total);
    stream.WriteDate(created.m_dt);
    stream.WriteDate(modified.m_dt);
    stream.WriteInt32(DWORD(reminderSpans.size()));
    for (const auto& span : reminderSpans)
        stream.WriteDate(span.m_span);
    for (const auto& exception : exceptions)
        exception->Serialize(stream);
    stream.WriteInt16(uint16_t(extraWord));
    stream.WriteInt8(extraByte2);
    stream.WriteInt8(extraByte3);
    stream.WriteStringW(extraText);
    stream.WriteInt32(extraValue1);
    stream.WriteInt32(extraValue2);
    stream.WriteZeros(24);
    // The order of these texts is part of the layout and must stay the same as in ReadTail.
    WriteTexts(stream, {&name, &location, &notes, &itemTypeName, &categoryNames, &uidText});
    // Fills the gap up to the last four bytes, which belong to the end marker. The subtraction is
    // unsigned, so SerializedLength must never come out smaller than what has been written.
    stream.WriteZeros(begin + total - 4 - stream.Tell());
    stream.WriteInt32(kEventEndMarker);
}

// Hands back where the record starts and its total length, from which the callers compute the
// position of the end marker and, from 6.0 on, the limit for exceptions.
void CEventObj::ReadHeadCommon(CByteStream& stream, size_t& recordStart, DWORD& totalLength)
{
    recordStart = stream.Tell();
    ExpectMarker(stream, kEventMarker);
    totalLength = stream.ReadInt32();
    // 16 bytes cover the marker, the length, the head offset and an end marker, so total - 4 can
    // never wrap below zero.
    if (totalLength < 16 || recordStart + totalLength > stream.GetBufferSize())
        PV_BAD_RECORD(CArchiveException::genericException);
    // The stored offset of the second part is not used: each reader walks its fixed fields and
    // skips, and these bring it to the second marker.
    stream.SkipBytes(4);
}

// The identity, times, packed byte fields and recurrence flags that the current and the intermediate
// layouts share, in the same order right after the head.
void CEventObj::ReadTimesAndRecurrenceFlags(CByteStream& stream)
{
    uniqueId = stream.ReadInt32();
    stateFlags = stream.ReadInt32();
    start = RoundToSeconds(ReadRecordDate(stream));
    duration = NonNegative(ReadSpan(stream));
    DWORD packed = stream.ReadInt32();
    priority = BYTE(packed);
    extraByte = BYTE(packed >> 8);
    access = BYTE(packed >> 16);
    showTimeAs = BYTE(packed >> 24);
    recurrenceFlags = stream.ReadInt32();
}

void CEventObj::DeserializeCurrent(CByteStream& stream)
{
    size_t begin = 0;
    DWORD total = 0;
    ReadHeadCommon(stream, begin, total);
    ReadTimesAndRecurrenceFlags(stream);
    weekStart = stream.ReadInt16();
    interval = stream.ReadInt16();
    dayOfMonth = int16_t(stream.ReadInt16());
    monthOfYear = int16_t(stream.ReadInt16());
    recurrenceEnd = ReadRecordDate(stream);
    // The recurrence start is not stored. It is derived from the event's start, so it has to
    // follow ReadTimesAndRecurrenceFlags.
    recurrenceStart = GetDatePart(start);
    DWORD exceptionCount = stream.ReadInt32();
    stream.SkipBytes(8);
    snoozeSpan = ReadSpan(stream);
    snoozedUntil = ReadRecordDate(stream);
    snoozedInstance = ReadRecordDate(stream);
    lastReminderTime = ReadRecordDate(stream);
    itemTypeId = stream.ReadInt32();
    stream.SkipBytes(56);
    ExpectMarker(stream, kEventMarker);
    if (stream.ReadInt32() != total)
        PV_BAD_RECORD(CArchiveException::genericException);
    created = ReadRecordDate(stream);
    modified = ReadRecordDate(stream);
    DWORD spanCount = stream.ReadInt32();
    // Each span takes 8 bytes, so a count that cannot fit in the rest of the record is refused
    // before the loop. In a 276-byte record 192 bytes have been read at this point, leaving 84, so
    // at most 10 spans pass.
    if (spanCount > (total - (stream.Tell() - begin)) / 8)
        PV_BAD_RECORD(CArchiveException::endOfFile);
    reminderSpans.clear();
    for (DWORD i = 0; i < spanCount; ++i) {
        COleDateTimeSpan span = ReadSpan(stream);
        // An out-of-range span is kept but marked invalid, so the other spans still load.
        // SortReminderSpans later moves such entries to the end.
        if (span.m_span < -COleDateTimeSpan::kMaxSpan || span.m_span > COleDateTimeSpan::kMaxSpan)
            span.SetStatus(COleDateTimeSpan::invalid);
        reminderSpans.push_back(span);
    }
    exceptions.clear();
    // The count gets no check of its own. Each exception must begin with its marker and lie inside
    // the record, so a count that is too high fails on the first entry that is not there.
    for (DWORD i = 0; i < exceptionCount; ++i) {
        auto exception = std::make_unique<CEventInstance>();
        exception->Deserialize(stream, begin + total);
        exceptions.push_back(std::move(exception));
    }
    ReadTail(stream, true);
    // Steps over the zero padding, whose size is not stored and follows only from the total.
    stream.SeekForward(begin + total - 4);
    ExpectMarker(stream, kEventEndMarker);
}

void CEventObj::ReadTail(CByteStream& stream, bool wide)
{
    extraWord = int16_t(stream.ReadInt16());
    extraByte2 = stream.ReadInt8();
    extraByte3 = stream.ReadInt8();
    extraText = wide ? stream.ReadStringW() : stream.ReadNarrowAsWide();
    extraValue1 = stream.ReadInt32();
    extraValue2 = stream.ReadInt32();
    stream.SkipBytes(24);
    name = stream.ReadStringW();
    location = stream.ReadStringW();
    notes = stream.ReadStringW();
    itemTypeName = stream.ReadStringW();
    categoryNames = stream.ReadStringW();
    uidText = stream.ReadStringW();
}

// Chooses the reader for older formats only. Records in the current format must go to
// DeserializeCurrent directly, since any version other than 6.0 and 7.0 ends up in the early
// reader.
void CEventObj::Deserialize(CByteStream& stream, DWORD version)
{
    if (version == kFormat60 || version == kFormat70)
        DeserializeIntermediate(stream, version);
    else
        DeserializeEarly(stream, version);
}

void CEventObj::DeserializeIntermediate(CByteStream& stream, DWORD version)
{
    size_t begin = 0;
    DWORD total = 0;
    ReadHeadCommon(stream, begin, total);
    ReadTimesAndRecurrenceFlags(stream);
    interval = stream.ReadInt16();
    dayOfMonth = int16_t(stream.ReadInt16());
    monthOfYear = int16_t(stream.ReadInt16());
    recurrenceEnd = ReadRecordDate(stream);
    recurrenceStart = GetDatePart(start);
    // This layout has no week start, so a recurring event gets the fixed value 2. Without
    // recurrence the member keeps the value it had.
    if (recurrenceFlags)
        weekStart = 2;
    DWORD exceptionCount = stream.ReadInt32();
    // Only one reminder span is stored here, and assign replaces whatever list the object held
    // before.
    reminderSpans.assign(1, ReadSpan(stream));
    snoozeSpan = ReadSpan(stream);
    snoozedUntil = ReadRecordDate(stream);
    snoozedInstance = ReadRecordDate(stream);
    lastReminderTime = ReadRecordDate(stream);
    itemTypeId = stream.ReadInt32();
    // 58 bytes instead of the current layout's 56, because the two-byte week start is absent. Both
    // heads therefore end at byte 164, where the second marker must stand.
    stream.SkipBytes(58);
    ExpectMarker(stream, kEventMarker);
    stream.SkipBytes(4);
    created = ReadRecordDate(stream);
    modified = ReadRecordDate(stream);
    exceptions.clear();
    for (DWORD i = 0; i < exceptionCount; ++i) {
        auto exception = std::make_unique<CEventInstance>();
        exception->Deserialize(stream, begin + total);
        exceptions.push_back(std::move(exception));
    }
    ReadTail(stream, true);
    stream.SeekForward(begin + total - 4);
    ExpectMarker(stream, kEventEndMarker);
    notes = NormaliseNotes(notes);
    (void)version;
}

// Reads formats 1.1 to 5.0 in one pass, branching where their layouts differ. Repairs that need
// only head fields are made on the way; those that need the exceptions, texts or modification
// dates wait for FinishEarly.
void CEventObj::DeserializeEarly(CByteStream& stream, DWORD version)
{
    size_t begin = 0;
    DWORD total = 0;
    ReadHeadCommon(stream, begin, total);
    if (version == kFormat50) {
        uniqueId = stream.ReadInt32();
        stateFlags = stream.ReadInt32();
    } else {
        // Before 5.0 the state word comes ahead of the id, and 2.5 has four more bytes between
        // them.
        stateFlags = stream.ReadInt32();
        if (version == kFormat25)
            stream.SkipBytes(4);
        uniqueId = stream.ReadInt32();
    }
    stateFlags &= ~DWORD(0x4000 | 0x20);
    start = RoundToSeconds(ReadRecordDate(stream));
    duration = NonNegative(ReadSpan(stream));
    if (version == kFormat50) {
        DWORD packed = stream.ReadInt32();
        priority = BYTE(packed);
        extraByte = BYTE(packed >> 8);
        access = BYTE(packed >> 16);
        showTimeAs = BYTE(packed >> 24);
    }
    recurrenceFlags = stream.ReadInt32();
    interval = stream.ReadInt16();
    dayOfMonth = int16_t(stream.ReadInt16());
    if (version == kFormat50)
        monthOfYear = int16_t(stream.ReadInt16());
    recurrenceEnd = ReadRecordDate(stream);
    DWORD exceptionCount = stream.ReadInt32();
    reminderSpans.assign(1, ReadSpan(stream));
    snoozeSpan = ReadSpan(stream);
    snoozedUntil = ReadRecordDate(stream);
    snoozedInstance = ReadRecordDate(stream);
    lastReminderTime = ReadRecordDate(stream);
    DWORD storedTypeId = stream.ReadInt32();
    (void)storedTypeId; // every early record's type id is recomputed from its name below
    // The skip completes the plain head. Up to here 5.0 has read 106 bytes, 2.5 has read 104 and
    // the 1.x formats 100, so the second marker falls at 164, 164 and 160.
    stream.SkipBytes(version == kFormat50 ? 58 : 60);

    recurrenceStart = GetDatePart(start);
    if (version < kFormat50) {
        recurrenceEnd = GetDatePart(recurrenceEnd);
        if ((recurrenceFlags & 0xF00) == 0x800 && (recurrenceFlags & 0x7000) == 0x2000)
            interval = 1;
        // An end before the start is moved to the start, so the range never runs backwards. Both
        // sides are already reduced to dates, so the time of day cannot affect the comparison.
        if ((recurrenceFlags & kRecurrenceHasEnd) && recurrenceEnd < recurrenceStart)
            recurrenceEnd = recurrenceStart;
    }
    // Up to 2.5 this setting was held in a state bit. The bit is always cleared, and its meaning
    // moves to the recurrence flags only when the event recurs.
    if (version <= kFormat25 && (stateFlags & 0x8000)) {
        stateFlags &= ~DWORD(0x8000);
        if (IsRecurring())
            recurrenceFlags |= kRecurrenceCountsAge;
    }
    // A recurring event stored without a day of the month takes it from its start: one that begins
    // on the 17th gets 17. This relies on recurrenceStart having been set above.
    if (version <= kFormat25 && IsRecurring() && dayOfMonth == 0)
        dayOfMonth = int16_t(recurrenceStart.GetDay());
    if (recurrenceFlags)
        weekStart = 2;

    ExpectMarker(stream, kEventMarker);
    stream.SkipBytes(4);
    created = ReadRecordDate(stream);
    modified = ReadRecordDate(stream);
    exceptions.clear();
    for (DWORD i = 0; i < exceptionCount; ++i) {
        auto exception = std::make_unique<CEventInstance>();
        exception->DeserializeEarly(stream, version);
        exceptions.push_back(std::move(exception));
    }
    extraWord = int16_t(stream.ReadInt16());
    extraByte2 = stream.ReadInt8();
    extraByte3 = stream.ReadInt8();
    extraText = stream.ReadNarrowAsWide();
    extraValue1 = stream.ReadInt32();
    // The 1.x formats have four more bytes between the two values. They also have no reserved
    // block after the second value, which is why the skips below name only 2.5 and 5.0.
    if (version <= kFormat14)
        stream.SkipBytes(4);
    extraValue2 = stream.ReadInt32();
    if (version == kFormat25)
        stream.SkipBytes(64);
    else if (version == kFormat50)
        stream.SkipBytes(24);
    name = stream.ReadNarrowAsWide();
    if (version == kFormat25 || version == kFormat50)
        location = stream.ReadNarrowAsWide();
    notes = stream.ReadNarrowAsWide();
    itemTypeName = stream.ReadNarrowAsWide();
    categoryNames = stream.ReadNarrowAsWide();
    uidText = stream.ReadNarrowAsWide();
    // Only 5.0 closes the record with a marker at a position known from the total. The older
    // formats end in a fixed run of bytes that is skipped unchecked.
    if (version == kFormat50) {
        stream.SeekForward(begin + total - 4);
        ExpectMarker(stream, kEventEndMarker);
    } else {
        stream.SkipBytes(version == kFormat25 ? 50 : 54);
    }
    FinishEarly(version, exceptionCount);
}

// Repairs what can be judged only once the whole early record is read: exceptions, missing dates,
// notes and the item type id.
void CEventObj::FinishEarly(DWORD version, DWORD)
{
    for (auto it = exceptions.begin(); it != exceptions.end();) {
        CEventInstance& exception = **it;
        if (IsMissingDate(exception.modified))
            exception.modified = modified;
        // erase returns the following element, so the iterator advances only when nothing was
        // removed.
        if (!IsOccurrenceDate(exception.instanceDate))
            it = exceptions.erase(it);
        else
            ++it;
    }
    if (IsRecurring()) {
        // Sorting has to come first, because RemoveInvalidExceptions recognises repeated dates
        // only when they are neighbours.
        SortExceptions();
        RemoveInvalidExceptions();
    }
    if (version <= kFormat14) {
        // When one of the two dates is missing it is taken from the other; only when both are
        // missing does the current time stand in.
        bool createdMissing = IsMissingDate(created), modifiedMissing = IsMissingDate(modified);
        if (createdMissing && modifiedMissing)
            created = modified = COleDateTime::GetCurrentTime();
        else if (createdMissing)
            created = modified;
        else if (modifiedMissing)
            modified = created;
        stateFlags &= ~DWORD(0x40000);
    }
    // Removes one bare line feed at the end of 1.1 notes. Five characters ending in a lone line
    // feed become four, while an ending of carriage return and line feed is left alone, as are
    // notes of four characters or fewer.
    if (version == kFormat11 && notes.GetLength() > 4 && notes[notes.GetLength() - 1] == u'\n' &&
        notes[notes.GetLength() - 2] != u'\r')
        notes = notes.Left(notes.GetLength() - 1);
    if (version < kFormat50 && !(stateFlags & kStateReminder))
        lastReminderTime = COleDateTime(0.0);
    notes = NormaliseNotes(notes);
    // The id is the checksum of the type's name, the same rule ResolveItemType applies to an
    // exception whose type is unknown.
    itemTypeId = TextCrc(itemTypeName);
}

int CEventObj::CopyFrom(const CBaseObj* other)
{
    // The cast gives null both for a null argument and for an object of another class. Either way
    // 0 is returned and this event stays unchanged.
    const auto* event = dynamic_cast<const CEventObj*>(other);
    if (!event || event->kind != 1)
        return 0;
    *this = *event;
    return 1;
}

void CEventObj::SetRecurrence(DWORD flags, WORD weekStartDay, WORD every, int16_t day, int16_t month,
                              const COleDateTime& start, const COleDateTime& end)
{
    CBaseObj::SetRecurrence(flags, weekStartDay, every, day, month, start, end);
    // Exceptions are tied to dates of the previous pattern, so none are carried over. Pointers
    // obtained from FindException are invalid after this call.
    exceptions.clear();
}

void CEventObj::ClearRecurrence()
{
    CBaseObj::ClearRecurrence();
    exceptions.clear();
}

void CEventObj::ResolveItemType(const CItemTypeMan* types)
{
    CBaseObj::ResolveItemType(types);
    for (auto& exception : exceptions) {
        // Only exceptions that override the item type (0x100) are resolved; the rest follow the
        // event's own type.
        if (exception->IsDeleted() || !(exception->overrideFlags & 0x100))
            continue;
        // Without a type list every name counts as unknown: the image becomes -1 and the id is
        // computed from the name. A match takes over the list's own spelling of the name along
        // with its id and index.
        const CTypeObj* type = types ? types->FindByName(exception->itemTypeName) : nullptr;
        if (type) {
            exception->itemTypeName = type->name;
            exception->itemTypeId = type->nameHash;
            exception->itemTypeImage = type->index;
        } else {
            exception->itemTypeImage = -1;
            exception->itemTypeId = TextCrc(exception->itemTypeName);
        }
    }
}

// ---- Exceptions in memory

CEventInstance* CEventObj::FindException(const COleDateTime& date) const
{
    // A linear search that does not depend on sorting and returns the first match. The event keeps
    // ownership, so the pointer lasts only until that exception is removed or the list is cleared.
    for (const auto& exception : exceptions)
        if (exception->instanceDate == date)
            return exception.get();
    return nullptr;
}

void CEventObj::SortExceptions()
{
    std::stable_sort(exceptions.begin(), exceptions.end(), [](const auto& a, const auto& b) {
        // Raw OLE dates before day zero do not sort by value: -1.25 is 06:00 and -1.75 is 18:00 of
        // the same day. They are therefore converted to a continuous scale before comparison.
        // Equal dates are ordered by modification time.
        if (a->instanceDate.m_dt != b->instanceDate.m_dt)
            return COleDateTime::ToContinuous(a->instanceDate.m_dt) < COleDateTime::ToContinuous(b->instanceDate.m_dt);
        return a->modified.m_dt < b->modified.m_dt;
    });
}

void CEventObj::SortReminderSpans()
{
    std::stable_sort(reminderSpans.begin(), reminderSpans.end(), [](const auto& a, const auto& b) {
        // Valid spans come first, shortest to longest. Status is compared before length, so an
        // invalid span with a small number cannot end up at the front.
        bool aValid = a.GetStatus() == COleDateTimeSpan::valid, bValid = b.GetStatus() == COleDateTimeSpan::valid;
        if (aValid != bValid)
            return aValid;
        return a.m_span < b.m_span;
    });
}

CString CEventObj::GetOccurrenceName(const CEventInstance* exception) const
{
    // Bit 0x20 says that the exception has a name of its own. With a null exception or without the
    // bit, the event's name applies.
    return exception && (exception->overrideFlags & 0x20) ? exception->name : name;
}

// Drops exceptions that fall on no occurrence, then those with repeated dates, and returns how
// many went. The list must be sorted by instance date beforehand. Dates are appended to
// removedDates from the back of the list to the front.
int CEventObj::RemoveInvalidExceptions(std::vector<COleDateTime>* removedDates)
{
    int removed = 0;
    bool resetReminder = false;
    // Everything needed from the exception, including its name for the log, is taken before erase,
    // which destroys the object and ends the reference.
    auto drop = [&](size_t index) {
        CEventInstance& exception = *exceptions[index];
        if (removedDates)
            removedDates->push_back(exception.instanceDate);
        if (exception.instanceDate == nextReminderInstance)
            resetReminder = true;
        CString text = exception.instanceDate.GetStatus() == COleDateTime::valid
                           ? exception.instanceDate.Format(u"%m/%d/%Y")
                           : CString(u"<unk>");
        PV_LOG_TEXT(text + CString(u" ") + GetOccurrenceName(&exception), 3);
        exceptions.erase(exceptions.begin() + std::ptrdiff_t(index));
        ++removed;
    };
    // Running from the back keeps the indexes still to be visited valid after an erase.
    for (size_t i = exceptions.size(); i-- > 0;)
        if (!IsOccurrenceDate(exceptions[i]->instanceDate))
            drop(i);
    COleDateTime lastRemoved;
    lastRemoved.SetStatus(COleDateTime::null);
    bool haveRemoved = false;
    for (size_t i = exceptions.size(); i-- > 0;) {
        COleDateTime date = exceptions[i]->instanceDate;
        // Every entry of a repeated date is dropped, not only the extra ones. For the 3rd, 5th and
        // 5th, the last entry matches its neighbour and goes, then the other 5th matches
        // lastRemoved and goes too, leaving the 3rd.
        bool sameAsBefore = i > 0 && exceptions[i - 1]->instanceDate == date;
        if (sameAsBefore || (haveRemoved && lastRemoved == date)) {
            drop(i);
            lastRemoved = date;
            haveRemoved = true;
        }
    }
    // If the pending reminder pointed at a removed exception, it would refer to an occurrence
    // changed under it, so the snooze state and both reminder dates are reset together.
    if (resetReminder) {
        stateFlags &= ~kStateSnoozed;
        nextReminderTime = COleDateTime(0.0);
        nextReminderInstance = COleDateTime(0.0);
    }
    return removed;
}

bool CEventObj::HasOccurrencesInRange(const COleDateTime& first, const COleDateTime& last) const
{
    // An empty or reversed range contains nothing, so equal dates give false as well.
    if (!(first < last))
        return false;
    // The end is made exclusive by adding a day, so the whole last day counts. For a range up to
    // 12 March the limit is 13 March, and an event at 15:00 on the 12th is found. At the highest
    // supported date nothing is added.
    COleDateTime end = last;
    if (last < HighestSupportedDate())
        end = AddDaysClamped(last, 1);
    // An event without a positive duration is treated as one minute long. Otherwise one that
    // starts exactly at first would finish at first and fail the strict comparison below.
    double length = duration.m_span > 0 ? duration.m_span : 1.0 / 1440;
    if (!IsRecurring()) {
        COleDateTime finish(start.m_dt + length);
        return start < end && first < finish;
    }
    // Each step moves at least a day, so the walk ends within the supported range's day count.
    COleDateTime day = GetNextOccurrence(first);
    for (int guard = 0; guard < 1000000 && day.GetStatus() == COleDateTime::valid && day < end; ++guard) {
        if ((recurrenceFlags & kRecurrenceHasEnd) && recurrenceEnd < day)
            return false;
        const CEventInstance* exception = FindException(day);
        // A deleted exception cancels its occurrence, so the walk goes on to the next day. Any
        // other occurrence settles the answer at once.
        if (!exception || !exception->IsDeleted())
            return true;
        COleDateTime next = StepForward(day);
        // Stops when stepping brings no later date, so the loop does not keep testing the same day
        // until the guard runs out.
        if (!(day < next))
            return false;
        day = next;
    }
    return false;
}

} // namespace pvra
