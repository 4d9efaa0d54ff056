// CTaskObjPVRA: a task of the older product as its import record hands it over (the layout of
// legacy/ImportInterface.h), with the record's hidden flag beside the task.
#pragma once

#include "exchange/LibraryExport.h"
#include "items/CTaskObj.h"

class CByteStream;

class QRVN_EXCHANGE_EXPORT CTaskObjPVRA : public CTaskObj {
public:
    ~CTaskObjPVRA() override;

    // Fills the task, its recurrence and reminder from the record at the stream's cursor;
    // itemTypeName and categoryNames receive the record's two texts. Throws CArchiveException* on a
    // damaged record (see PvraRecordReading.h).
    void ReadRecord(CByteStream& in, CString& itemTypeName, CString& categoryNames);

    bool IsHidden() const { return m_hidden; }

private:
    bool m_hidden = false;
};
