// CEventInstancePVRA: one stored exception of an older-product event, read from its import record
// (the layout of legacy/ImportInterface.h): a deleted occurrence, or a moved or changed one with
// the values it overrides.
#pragma once

#include "items/CEventInstance.h"

class CByteStream;

class CEventInstancePVRA : public CEventInstance {
public:
    ~CEventInstancePVRA() override;

    // Reads the record at the stream's cursor; seriesStart gives the occurrence's time of day,
    // eventSize bounds the record's length. Throws CArchiveException* on a damaged record.
    void ReadRecord(CByteStream& in, const COleDateTime& seriesStart, size_t eventSize);
};
