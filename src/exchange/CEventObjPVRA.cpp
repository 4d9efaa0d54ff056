/*
 * Decodes a whole event record in the order in which its fields lie in the stream: times, packed
 * values, recurrence, reminders, exceptions and finally the texts. The times must be set first,
 * because the recurrence and each exception take the series start from GetStart(). Fields up to
 * the reminders are reached by offsets from the record's start; what follows the variable number
 * of exceptions is reached only by reading on.
 */
#include "exchange/CEventObjPVRA.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/text/CByteStream.h"
#include "exchange/CEventInstancePVRA.h"
#include "exchange/ICalReaderSupport.h"
#include "exchange/PvraRecordReading.h"
#include "items/ItemFlags.h"
#include "legacy/ImportInterface.h"
#include "platform/base/Exceptions.h"

using namespace importrecord;
using namespace pvrarecord;

CEventObjPVRA::~CEventObjPVRA() = default;

void CEventObjPVRA::ReadRecord(CByteStream& in, CString& itemTypeName, CString& categoryNames)
{
    const RecordHead head = ReadRecordHead(in, kEventMarker, *this);
    const size_t start = head.start;
    const DWORD flags = head.flags;
    m_hidden = head.hidden;

    const COleDateTime begin = WholeSeconds(ReadDouble(in));
    const COleDateTimeSpan duration = ReadDuration(in);
    if (!SetTimes(ComputerZoneTimes(pvrarecord::IsAllDay(begin, duration), begin, begin + duration))) {
        QLOG_ERROR(1, CString(u"The times of an event were refused"));
        AfxThrowArchiveException(CArchiveException::genericException);
    }

    const DWORD packed = ReadDword(in);
    SetPriority(RecordPriority(packed));
    SetAccess(BYTE(packed >> 16));
    SetShowTimeAs(BYTE(packed >> 24));

    // The recurrence fields are read for a single event too, which keeps the cursor in step.
    const DWORD recurrence = ReadDword(in);
    const uint16_t weekStart = ReadWord(in);
    const uint16_t interval = ReadWord(in);
    uint16_t day = ReadWord(in);
    const uint16_t count = ReadWord(in);
    const COleDateTime rangeEnd(ReadDouble(in));
    if (recurrence != 0) {
        // Day 0 means the day of the month on which the event begins, so a start on the 17th gives
        // 17.
        if (day == 0)
            day = uint16_t(begin.GetDay());
        // The range ends at 23:59 of its last day, so an occurrence later that day still falls
        // within it.
        const COleDateTime end = GetDatePart(rangeEnd) + COleDateTimeSpan(0, 23, 59, 0);
        SetRecurrence(recurrence, BYTE(weekStart), interval, BYTE(day), count, GetStart(), end);
    }
    // The count stands here, but the exception records come only after the reminders.
    const DWORD exceptionCount = ReadDword(in);

    SkipTo(in, start, kEventLatestReminderOffset);
    SetLatestReminderTime(COleDateTime(ReadDouble(in)));
    // IsRecurring() depends on the recurrence set above.
    if ((flags & kFlagNoReminderWhenOver) && IsRecurring())
        SetDontShowIfOver(TRUE);

    ExpectMiddle(in, head, kEventMarker);
    SkipTo(in, start, kEventReminderCountOffset);
    const DWORD spanCount = ReadDword(in);
    CReminderSpanArray spans;
    for (DWORD i = 0; i < spanCount; ++i)
        spans.Add(COleDateTimeSpan(ReadDouble(in)));
    // The lead times are handed over even when the reminder flag is off.
    SetReminder((flags & kFlagReminder) ? TRUE : FALSE, &spans);

    for (DWORD i = 0; i < exceptionCount; ++i) {
        CEventInstancePVRA exception;
        // The event record's length is the upper bound for each exception inside it.
        exception.ReadRecord(in, GetStart(), head.length);
        InsertException(exception);
    }

    ReadWord(in);
    in.Skip(2);
    SkipText(in);
    in.Skip(2 * sizeof(int32_t) + kEventTailBytes);
    SetName(ReadText(in));
    SetLocation(ReadText(in));
    SetNotesFromText(*this, ReadText(in));
    itemTypeName = ReadText(in);
    categoryNames = ReadText(in);
    SkipText(in);
    ExpectEnd(in, head, kEventEndMarker);
}
