// Record layouts, decided once where the tables leave room:
//  - 5.0 task records hold 8-bit texts, as 5.0 event records do;
//  - the plain parts of 1.1, 1.4 and 2.5 records are 116, 164 and 164 bytes (the sums of their
//    fields); their enciphered part is: marker, length, created, modified, the priority value, the
//    task-byte value, 64 reserved bytes in 2.5, the five 8-bit texts and the trailing reserved bytes,
//    then zeros to whole 16-byte blocks.
#include "legacy/SharedFiles/CTaskObj.h"

#include "legacy/SharedFiles/CByteStream.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/OldDateHelpers.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "platform/base/Exceptions.h"

namespace pvra {

namespace {

constexpr int kNotesKeepLength = 131070;

} // namespace

CTaskObj::CTaskObj(DWORD number)
{
    // CopyFrom compares this value as well as the C++ type, so it must stay 2 for tasks to be
    // copied.
    kind = 2;
    recordNumber = number;
    // ReadEarly adds the same 17 to the value stored in early records, so a stored 0 there gives
    // the value a new task starts with.
    extraByte = 17;
}

int CTaskObj::CopyFrom(const CBaseObj* other)
{
    // The cast gives null for a null pointer and for objects that are not tasks. Both cases return
    // 0 before the assignment, so this object keeps its old content.
    const auto* task = dynamic_cast<const CTaskObj*>(other);
    if (!task || task->kind != 2)
        return 0;
    *this = *task;
    return 1;
}

int CTaskObj::GetDueReminder(int mode, const COleDateTime& instant, COleDateTime* first, COleDateTime* second) const
{
    auto report = [&](const COleDateTime& a, const COleDateTime& b) {
        if (first)
            *first = a;
        if (second)
            *second = b;
        return 1;
    };
    if (IsDeleted())
        return 0;
    // A snooze takes precedence over the reminder. In mode 0 a snooze still ahead of the instant
    // answers 0, even if reminderTime has already passed; a snooze ending exactly at the instant
    // counts as due.
    if (stateFlags & kStateSnoozed) {
        switch (mode) {
        case 0: return snoozedUntil > instant ? 0 : report(snoozedInstance, snoozedUntil);
        case 1: return report(snoozedInstance, snoozedUntil);
        case 2:
            if (!(instant > snoozedUntil))
                return report(snoozedInstance, snoozedUntil);
            // A snooze that has passed ends the matter for a single task. A recurring one leaves
            // the switch and is judged by its reminder flag and reminderTime below.
            if (!IsRecurring())
                return 0;
            break;
        default: return 0;
        }
    }
    if (!(stateFlags & kStateReminder))
        return 0;
    switch (mode) {
    case 0: return instant < reminderTime ? 0 : report(GetDatePart(reminderTime), reminderTime);
    case 1: return report(GetDatePart(reminderTime), reminderTime);
    case 2: return reminderTime < instant ? 1 : report(GetDatePart(reminderTime), reminderTime);
    default: return 0;
    }
}

// The fixed fields and padding must bring the part after the first 164 bytes to whole 16-byte
// blocks; 136 is 300 less those 164. With 10 units, 136 + 20 = 156 leaves 12 over, so 4 bytes are
// added: 324 in all, and 324 - 164 = 160. The outer % 16 keeps an exact fit, such as 4 units
// (144), from gaining a needless block.
DWORD CTaskObj::GetRecordSize() const
{
    DWORD units = 0;
    for (const CString* text : {&extraText, &name, &notes, &itemTypeName, &categoryNames, &uidText})
        units += CByteStream::StoredUnits(*text);
    return 300 + 2 * units + (16 - (136 + 2 * units) % 16) % 16;
}

void CTaskObj::Write(CByteStream& stream, bool zeroReminderDate) const
{
    // The size is needed before the first field, because it is stored at the head of both parts
    // and also fixes the padding at the end.
    const DWORD total = GetRecordSize();
    stream.Reserve(total, false);
    const size_t begin = stream.Tell();
    stream.WriteInt32(kTaskMarker);
    stream.WriteInt32(total);
    stream.WriteInt32(importrecord::kHeadLength);
    stream.WriteInt32(uniqueId);
    // The deleted bit is masked out of the stored flags only; the object itself keeps it.
    stream.WriteInt32(stateFlags & ~kStateDeleted);
    stream.WriteDate(dueDate.m_dt);
    stream.WriteDate(startDate.m_dt);
    stream.WriteDate(completedDate.m_dt);
    // Four bytes share one word, lowest first: priority 1 and extraByte 17 with the other two zero
    // give 0x1101. Widening to DWORD before the shift keeps a large taskByte out of the sign bit
    // of an int.
    stream.WriteInt32(DWORD(priority) | DWORD(extraByte) << 8 | DWORD(access) << 16 | DWORD(taskByte) << 24);
    stream.WriteInt32(recurrenceFlags);
    stream.WriteInt16(weekStart);
    stream.WriteInt16(interval);
    stream.WriteInt16(uint16_t(dayOfMonth));
    stream.WriteInt16(uint16_t(monthOfYear));
    stream.WriteDate(recurrenceStart.m_dt);
    stream.WriteDate(recurrenceEnd.m_dt);
    stream.WriteDate(reminderTime.m_dt);
    stream.WriteDate(snoozeSpan.m_span);
    stream.WriteDate(snoozedUntil.m_dt);
    stream.WriteDate(snoozedInstance.m_dt);
    stream.WriteDate(lastReminderTime.m_dt);
    stream.WriteInt32(itemTypeId);
    stream.WriteZeros(44);
    stream.WriteInt32(kTaskMarker);
    stream.WriteInt32(total);
    stream.WriteDate(created.m_dt);
    stream.WriteDate(modified.m_dt);
    stream.WriteInt16(uint16_t(extraWord));
    stream.WriteInt8(extraByte2);
    stream.WriteInt8(extraByte3);
    stream.WriteStringW(extraText);
    stream.WriteDate(zeroReminderDate ? 0.0 : reminderDate.m_dt);
    stream.WriteInt32(extraValue1);
    stream.WriteInt32(extraValue2);
    stream.WriteZeros(64);
    for (const CString* text : {&name, &notes, &itemTypeName, &categoryNames, &uidText})
        stream.WriteStringW(*text);
    // Fills up to the last four bytes, which hold the end marker. The subtraction is unsigned, so
    // a field added above without raising the constants in GetRecordSize would wrap it to a huge
    // count.
    stream.WriteZeros(begin + total - 4 - stream.Tell());
    stream.WriteInt32(kTaskEndMarker);
}

void CTaskObj::ReadCurrent(CByteStream& stream)
{
    Read(stream, kFormatCurrent);
}

void CTaskObj::Read(CByteStream& stream, DWORD version)
{
    if (version < kFormat50)
        ReadEarly(stream, version);
    else
        ReadIntermediate(stream, version);
    // Done here so that notes from both readers go through the same normalisation.
    notes = NormaliseNotes(notes, kNotesKeepLength);
}

void CTaskObj::ReadIntermediate(CByteStream& stream, DWORD version)
{
    const bool current = version > 0xAFFFF;
    const bool wide = version >= kFormat60;
    const size_t begin = stream.Tell();
    ExpectMarker(stream, kTaskMarker);
    const DWORD total = stream.ReadInt32();
    // The lower bound keeps begin + total - 4 from falling before the record, and the upper bound
    // keeps that later seek inside the buffer.
    if (total < 16 || begin + total > stream.GetBufferSize())
        PV_BAD_RECORD(CArchiveException::genericException);
    stream.SkipBytes(4);
    uniqueId = stream.ReadInt32();
    stateFlags = stream.ReadInt32();
    dueDate = ReadRecordDate(stream);
    startDate = ReadRecordDate(stream);
    completedDate = ReadRecordDate(stream);
    DWORD packed = stream.ReadInt32();
    priority = BYTE(packed);
    extraByte = BYTE(packed >> 8);
    access = BYTE(packed >> 16);
    taskByte = BYTE(packed >> 24);
    recurrenceFlags = stream.ReadInt32();
    // Older layouts lack this word but have 46 reserved bytes instead of 44 further down, so the
    // second marker comes 164 bytes after the start in either case.
    if (current)
        weekStart = stream.ReadInt16();
    interval = stream.ReadInt16();
    dayOfMonth = int16_t(stream.ReadInt16());
    monthOfYear = int16_t(stream.ReadInt16());
    // A recurring task from an older layout has no stored week start and gets 2; one without
    // recurrence keeps the value the object had.
    if (!current && recurrenceFlags)
        weekStart = 2;
    recurrenceStart = ReadRecordDate(stream);
    recurrenceEnd = ReadRecordDate(stream);
    reminderTime = ReadRecordDate(stream);
    snoozeSpan.m_span = stream.ReadDate();
    snoozedUntil = ReadRecordDate(stream);
    snoozedInstance = ReadRecordDate(stream);
    lastReminderTime = ReadRecordDate(stream);
    itemTypeId = stream.ReadInt32();
    stream.SkipBytes(current ? 44 : 46);
    ExpectMarker(stream, kTaskMarker);
    // The second part repeats the length. A difference means the two parts do not belong together,
    // and the record is rejected.
    if (stream.ReadInt32() != total)
        PV_BAD_RECORD(CArchiveException::genericException);
    created = ReadRecordDate(stream);
    modified = ReadRecordDate(stream);
    extraWord = int16_t(stream.ReadInt16());
    extraByte2 = stream.ReadInt8();
    extraByte3 = stream.ReadInt8();
    extraText = wide ? stream.ReadStringW() : stream.ReadNarrowAsWide();
    reminderDate = ReadRecordDate(stream);
    extraValue1 = stream.ReadInt32();
    extraValue2 = stream.ReadInt32();
    stream.SkipBytes(64);
    for (CString* text : {&name, &notes, &itemTypeName, &categoryNames, &uidText})
        *text = wide ? stream.ReadStringW() : stream.ReadNarrowAsWide();
    // The end marker is found from the stored length, since the padding before it varies with the
    // texts.
    stream.SeekForward(begin + total - 4);
    ExpectMarker(stream, kTaskEndMarker);
    // For 5.0 the id just read is replaced by the checksum of the type name, so this has to follow
    // the reading of the texts.
    if (version == kFormat50)
        itemTypeId = TextCrc(itemTypeName);
}

void CTaskObj::ReadEarly(CByteStream& stream, DWORD version)
{
    const size_t begin = stream.Tell();
    ExpectMarker(stream, kTaskMarker);
    const DWORD total = stream.ReadInt32();
    if (total < 16 || begin + total > stream.GetBufferSize())
        PV_BAD_RECORD(CArchiveException::genericException);
    stream.SkipBytes(4);
    stateFlags = stream.ReadInt32() & ~DWORD(0x4000 | 0x20);
    if (version == kFormat25)
        stream.SkipBytes(4);
    uniqueId = stream.ReadInt32();
    dueDate = ReadRecordDate(stream);
    startDate = ReadRecordDate(stream);
    completedDate = ReadRecordDate(stream);
    // Early files count from 0 where the object counts from 17.
    extraByte = BYTE(stream.ReadInt32() + 17);
    recurrenceFlags = stream.ReadInt32();
    interval = stream.ReadInt16();
    dayOfMonth = int16_t(stream.ReadInt16());
    monthOfYear = 0;
    recurrenceStart = ReadRecordDate(stream);
    recurrenceEnd = GetDatePart(ReadRecordDate(stream));
    if (version == kFormat14)
        stream.SkipBytes(4);
    reminderTime = ReadRecordDate(stream);
    snoozeSpan.m_span = stream.ReadDate();
    snoozedUntil = ReadRecordDate(stream);
    snoozedInstance = ReadRecordDate(stream);
    lastReminderTime = ReadRecordDate(stream);
    // These four bytes stand where later layouts keep itemTypeId; here the id is computed from the
    // type name once that has been read.
    stream.SkipBytes(4);
    stream.SkipBytes(version == kFormat11 ? 0 : 44);
    // Both bit fields must match, as in flags 0x2800, for the stored interval to be replaced by 1.
    if ((recurrenceFlags & 0xF00) == 0x800 && (recurrenceFlags & 0x7000) == 0x2000)
        interval = 1;
    if (recurrenceFlags)
        weekStart = 2;
    ExpectMarker(stream, kTaskMarker);
    stream.SkipBytes(4);
    created = ReadRecordDate(stream);
    modified = ReadRecordDate(stream);
    // Stored priorities start one lower: 0 becomes 1.
    priority = BYTE(stream.ReadInt32() + 1);
    taskByte = BYTE(stream.ReadInt32());
    if (version == kFormat25)
        stream.SkipBytes(64);
    for (CString* text : {&name, &notes, &itemTypeName, &categoryNames, &uidText})
        *text = stream.ReadNarrowAsWide();
    stream.SkipBytes(version == kFormat14 ? 59 : version == kFormat25 ? 40 : 0);
    itemTypeId = TextCrc(itemTypeName);
    if (version == kFormat14) {
        if (recurrenceFlags & kRecurrenceHasEnd)
            recurrenceEnd = GetDatePart(recurrenceEnd);
        if ((stateFlags & 0x1) && (stateFlags & 0x400))
            stateFlags |= 0x800;
        // A missing date is taken from the other one, and the current time is used only when both
        // are missing, so the two end up equal whenever either was absent.
        bool createdMissing = IsMissingDate(created), modifiedMissing = IsMissingDate(modified);
        if (createdMissing && modifiedMissing)
            created = modified = COleDateTime::GetCurrentTime();
        else if (createdMissing)
            created = modified;
        else if (modifiedMissing)
            modified = created;
        stateFlags &= ~DWORD(0x40000);
    }
}

} // namespace pvra
