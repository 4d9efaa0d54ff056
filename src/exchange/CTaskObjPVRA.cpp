/*
 * Turns one task record of the import stream into a filled task object. The stream is consumed in
 * record order, so many values are first read into locals and applied once the flags and fields
 * they depend on are known. The flags decide which dates, completion and reminder are kept, while
 * their bytes are consumed either way. Checks of the record's middle and end catch a cursor that
 * has drifted, and the item type and category texts go back to the caller.
 */
#include "exchange/CTaskObjPVRA.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/text/CByteStream.h"
#include "exchange/ICalReaderSupport.h"
#include "exchange/PvraRecordReading.h"
#include "items/ItemFlags.h"
#include "legacy/ImportInterface.h"
#include "platform/base/Exceptions.h"

using namespace importrecord;
using namespace pvrarecord;

namespace {

constexpr int kHighestTaskStatus = taskstatus::kPostponed;

void WarnWithDate(const char16_t* text, const COleDateTime& date)
{
    QLOG_LINE(CString(text) + u" " + date.Format(u"%m/%d/%Y"), 2);
}

} // namespace

CTaskObjPVRA::~CTaskObjPVRA() = default;

void CTaskObjPVRA::ReadRecord(CByteStream& in, CString& itemTypeName, CString& categoryNames)
{
    const RecordHead head = ReadRecordHead(in, kTaskMarker, *this);
    const size_t start = head.start;
    const DWORD flags = head.flags;
    m_hidden = head.hidden;

    // The three dates are read whatever the flags say, because the next field is found by the
    // cursor alone. A start flag without a due flag has no effect.
    const COleDateTime due(ReadDouble(in));
    const COleDateTime begin(ReadDouble(in));
    const COleDateTime completed(ReadDouble(in));
    if (flags & kTaskFlagDue) {
        SetDueDate(GetDatePart(due));
        if (flags & kTaskFlagStart) {
            COleDateTime first = begin;
            if (due < begin) {
                WarnWithDate(u"A task starts after its due date; it starts on the due date", begin);
                first = due;
            }
            SetStartDate(first);
        }
    }

    // One word packs several values: status in bits 8 to 15, access in 16 to 23, percent complete
    // in 24 to 31. With a base of 17, 0x32001200 gives 0x12 = 18, so status number 1, and 0x32 =
    // 50 percent.
    const DWORD packed = ReadDword(in);
    SetPriority(RecordPriority(packed));
    // The older product numbers its task states from 17; anything else is an open task.
    const int status = int((packed >> 8) & 0xFF) - kTaskStatusBase;
    SetStatus(BYTE(status >= 0 && status <= kHighestTaskStatus ? status : taskstatus::kNotStarted));
    SetAccess(BYTE(packed >> 16));
    SetPercentComplete(BYTE(packed >> 24));
    if (flags & kTaskFlagCompleted)
        MarkCompleted(completed);

    const DWORD recurrence = ReadDword(in);
    const uint16_t weekStart = ReadWord(in);
    const uint16_t interval = ReadWord(in);
    uint16_t day = ReadWord(in);
    const uint16_t count = ReadWord(in);
    const COleDateTime patternStart(ReadDouble(in));
    const COleDateTime patternEnd(ReadDouble(in));
    const COleDateTime reminder(ReadDouble(in));
    // Zero means the task does not recur. A pattern without a day takes the day of the month of
    // its start, so a start on 14 May gives 14.
    if (recurrence != 0) {
        if (day == 0)
            day = uint16_t(patternStart.GetDay());
        // A recurring task moves by its due date: a start on another day cannot move with it.
        if (HasTaskStartDate() && !IsSameDate(GetTaskStartDate(), GetDueDate())) {
            WarnWithDate(u"A recurring task's start date becomes its due date", GetTaskStartDate());
            SetStartDate(GetDueDate());
        }
        SetRecurrence(recurrence, BYTE(weekStart), interval, BYTE(day), count, patternStart, GetDatePart(patternEnd));
    }
    if (flags & kTaskFlagRecurrenceException)
        SetStateFlags(itemstate::kTaskRecurrenceException);

    // Offsets count from the record's start, not from the cursor.
    SkipTo(in, start, kTaskLatestReminderOffset);
    SetLatestReminderTime(COleDateTime(ReadDouble(in)));
    ExpectMiddle(in, head, kTaskMarker);
    SkipTo(in, start, kTaskAfterMiddleOffset + 4);
    SkipText(in);
    in.Skip(8 + 2 * sizeof(int32_t) + kTaskTailBytes);
    // After the completion: a completed task whose record asks for a reminder keeps it.
    if (flags & kFlagReminder)
        SetReminderDate(TRUE, reminder);

    SetName(ReadText(in));
    SetNotesFromText(*this, ReadText(in));
    itemTypeName = ReadText(in);
    categoryNames = ReadText(in);
    SkipText(in);
    ExpectEnd(in, head, kTaskEndMarker);
}
