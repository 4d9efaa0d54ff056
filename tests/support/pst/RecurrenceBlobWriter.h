// RecurrenceBlobWriter: writes Outlook recurrence blobs ([MS-OXOCAL]) field by field, for the tests of
// the blob reader and of the converters that use it.
#pragma once

#include "exchange/pst/RecurrenceBlob.h"

#include <cstdint>
#include <string>
#include <vector>

namespace psttest {

// Writes blobs field by field, as Outlook lays them out.
class BlobWriter {
public:
    BlobWriter& U16(uint16_t v) { return Put(v, 2); }
    BlobWriter& U32(uint32_t v) { return Put(v, 4); }
    BlobWriter& Text(const std::string& text)
    {
        U16(uint16_t(text.size() + 1));
        U16(uint16_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    BlobWriter& Wide(const std::u16string& text)
    {
        U16(uint16_t(text.size()));
        for (char16_t c : text)
            U16(c);
        return *this;
    }
    BlobWriter& Zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    std::vector<uint8_t> bytes;

private:
    BlobWriter& Put(uint32_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
};

struct Pattern {
    uint16_t frequency = 0x200B, type = 1;
    uint32_t period = 1, sliding = 0, specific = 0, nth = 0;
    uint32_t endType = 0x2023, count = 10, firstDow = 1;
    std::vector<uint32_t> deleted, modified;
    uint32_t startDate = 213000000;   // minutes since 1601-01-01
    uint32_t endDate = pst::kNoEndDate;
};

inline void WritePattern(BlobWriter& w, const Pattern& p)
{
    w.U16(0x3004).U16(0x3004).U16(p.frequency).U16(p.type).U16(0).U32(0).U32(p.period).U32(p.sliding);
    if (p.type != 0)
        w.U32(p.specific);
    if (p.type == 3)
        w.U32(p.nth);
    w.U32(p.endType).U32(p.count).U32(p.firstDow);
    w.U32(uint32_t(p.deleted.size()));
    for (uint32_t d : p.deleted)
        w.U32(d);
    w.U32(uint32_t(p.modified.size()));
    for (uint32_t d : p.modified)
        w.U32(d);
    w.U32(p.startDate).U32(p.endDate);
}

} // namespace psttest
