// CTaskObj (old revision): a task of the older product and its record (1.1 .. 7.0 read, 11.0 read and
// written): a plain part of 164 bytes, then the enciphered part ending in 0xa301971e, padded so that
// (length - 164) is a multiple of 16. The import's records always carry zeros for reminderDate.
#pragma once

#include "legacy/SharedFiles/CBaseObj.h"

namespace pvra {

class CByteStream;

constexpr DWORD kTaskMarker = 0xa101971e, kTaskEndMarker = 0xa301971e;

class CTaskObj : public CBaseObj {
public:
    explicit CTaskObj(DWORD recordNumber = 0);
    int CopyFrom(const CBaseObj* other) override;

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
