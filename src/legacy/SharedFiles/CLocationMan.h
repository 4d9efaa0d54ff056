// CLocationMan (old revision): the remembered locations of a data file (record 3), kept in
// ascending text order (case-sensitive; equal texts after the ones already there).
#pragma once

#include "platform/base/CStringT.h"

#include <vector>

namespace pvra {

class CByteStream;
class CDbManager;

struct CLocationObj {
    int32_t value = 0;
    CString text;
};

class CLocationMan {
public:
    static constexpr DWORD kMagic = 0xFF4C4F43;

    // A record without content gives an empty list, which is then saved into that file.
    HRESULT Load(CDbManager& manager);
    HRESULT Save(CDbManager& manager);
    void Add(const CLocationObj& entry);
    void RemoveAll() { m_entries.clear(); }
    const std::vector<CLocationObj>& Entries() const { return m_entries; }

    std::vector<BYTE> BuildRecord() const;
    void ParseRecord(CByteStream& stream, DWORD storageVersion);

private:
    std::vector<CLocationObj> m_entries;
};

} // namespace pvra
