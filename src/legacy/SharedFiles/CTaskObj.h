// CTaskObj (old revision): a task of the older product and its record (1.1 .. 7.0 read, 11.0 read and
// written): a plain part of 164 bytes, then the enciphered part ending in 0xa301971e, padded so that
// (length - 164) is a multiple of 16. The import's records always carry zeros for reminderDate.
#pragma once

#include "legacy/SharedFiles/CBaseObj.h"
#include "legacy/ImportInterface.h"

namespace pvra {

class CByteStream;

using importrecord::kTaskEndMarker;
using importrecord::kTaskMarker;

class CTaskObj : public CBaseObj {
public:
    explicit CTaskObj(DWORD recordNumber = 0);
    int CopyFrom(const CBaseObj* other) override;

    // Whether the task's reminder is due. mode 0: due at the instant; 1: its times whatever the
    // instant; 2: as 1, but a snooze that has passed falls back to the reminder itself. first gets the
    // date part of the reminder (or the snoozed occurrence), second its time; either may be null.
    int GetDueReminder(int mode, const COleDateTime& instant, COleDateTime* first, COleDateTime* second) const;

    DWORD GetRecordSize() const;
    // zeroReminderDate writes eight zero bytes in the reminderDate slot (the import's form).
    void Write(CByteStream& stream, bool zeroReminderDate = false) const;
    void Read(CByteStream& stream, DWORD version);
    void ReadCurrent(CByteStream& stream);

    COleDateTime reminderDate, dueDate, startDate, completedDate, reminderTime;
    BYTE taskByte = 0;

private:
    void ReadIntermediate(CByteStream& stream, DWORD version);
    void ReadEarly(CByteStream& stream, DWORD version);
};

} // namespace pvra
