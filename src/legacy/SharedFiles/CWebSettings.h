// CWebSettings (old revision): the older product's web publishing settings (record 4): some seventy
// values in a fixed order and one list of numbers, carried from the old file (or, for files before
// 2.5, from the profile section "Web") into the new one without being interpreted.
#pragma once

#include "platform/base/CStringT.h"

#include <vector>

namespace pvra {

class CByteStream;
class CDbManager;

class CWebSettings {
public:
    static constexpr DWORD kMagic = 0xFF574542;
    static constexpr int kItemCount = 73; // items 1..73 of the record; the list and item 76 follow

    CWebSettings();
    HRESULT Load(CDbManager& manager);
    void LoadFromProfile();
    HRESULT Save(CDbManager& manager);

    // Item n (1-based) as a number, or as a text for the text items.
    DWORD Number(int item) const { return m_numbers[size_t(item)]; }
    const CString& Text(int item) const { return m_texts[size_t(item)]; }
    void SetNumber(int item, DWORD value) { m_numbers[size_t(item)] = value; }
    void SetText(int item, const CString& text) { m_texts[size_t(item)] = text; }
    std::vector<DWORD> list;
    BYTE item76 = 0;

    std::vector<BYTE> BuildRecord() const;
    void ParseRecord(CByteStream& stream, DWORD storageVersion);

private:
    std::vector<DWORD> m_numbers;
    std::vector<CString> m_texts;
};

} // namespace pvra
