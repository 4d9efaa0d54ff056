// CEventObjPVRA: an event of the older product as its import record hands it over (the layout of
// legacy/ImportInterface.h), with the record's hidden flag beside the event.
#pragma once

#include "exchange/LibraryExport.h"
#include "items/CEventObj.h"

class CByteStream;

class QRVN_EXCHANGE_EXPORT CEventObjPVRA : public CEventObj {
public:
    ~CEventObjPVRA() override;

    // Fills the event, its recurrence, reminders and exceptions from the record at the stream's
    // cursor; itemTypeName and categoryNames receive the record's two texts. Throws
    // CArchiveException* on a damaged record (see PvraRecordReading.h).
    void ReadRecord(CByteStream& in, CString& itemTypeName, CString& categoryNames);

    bool IsHidden() const { return m_hidden; }

private:
    bool m_hidden = false;
};
