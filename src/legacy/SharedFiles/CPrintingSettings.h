// CPrintingSettings (old revision): the header and footer texts of the eight print styles (day,
// multi-day, week, month, year, list, details, memo) of a data file (record 5), or of the profile
// for files older than 5.0.
#pragma once

#include "platform/base/CStringT.h"

#include <array>
#include <vector>

namespace pvra {

class CByteStream;
class CDbManager;

struct CPrintStyleInfo {
    // Header left, centre, right; footer left, centre, right.
    std::array<CString, 6> texts;
};

class CPrintingSettings {
public:
    static constexpr DWORD kMagic = 0xFF50524E;
    static constexpr int kStyleCount = 8;

    HRESULT Load(CDbManager& manager);
    void LoadFromProfile();
    HRESULT Save(CDbManager& manager);

    std::array<CPrintStyleInfo, kStyleCount> styles;

    std::vector<BYTE> BuildRecord() const;
    void ParseRecord(CByteStream& stream, DWORD storageVersion);
};

} // namespace pvra
