// CCategoryMan (old revision): the list of category names of a data file (record 2). Loading reads any
// format version; saving always writes the current form (block version 0x60000). A file without the
// record gets the eight default categories, saved at once.
#pragma once

#include "platform/base/CStringT.h"

#include <vector>

namespace pvra {

class CByteStream;
class CDbManager;

struct CCategoryObj {
    explicit CCategoryObj(const CString& text = CString());
    void SetName(const CString& text);
    DWORD categoryId = 0;
    DWORD categoryValue = 0;
    CString name;
};

class CCategoryMan {
public:
    static constexpr const char16_t* kDefaultNames =
        u"Business,Gifts,Holiday,Ideas,Miscellaneous,Personal,Phone Calls,Waiting";

    HRESULT Load(CDbManager& manager);
    HRESULT Save(CDbManager& manager);
    HRESULT CreateDefaults(CDbManager& manager);
    // Inserts before the first name that compares greater (case-sensitive).
    void AddSorted(const CCategoryObj& category);
    void RemoveAll() { m_categories.clear(); }
    const std::vector<CCategoryObj>& Categories() const { return m_categories; }
    std::vector<CCategoryObj>& Categories() { return m_categories; }

    // The record image in the current form.
    std::vector<BYTE> BuildRecord() const;
    // Throws the archive exceptions of a record that breaks its form.
    void ParseRecord(CByteStream& stream, DWORD version);

private:
    std::vector<CCategoryObj> m_categories;
};

} // namespace pvra
