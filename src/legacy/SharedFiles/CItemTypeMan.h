// CItemTypeMan (old revision): the item types of a data file (record 1) with their icons in a 16- and
// a 32-pixel image list, and the user's filters. Loading reads every format version; saving writes
// the current form. Of the two marker flags (0x10, 0x100) the list keeps at most one carrier each.
#pragma once

#include "legacy/SharedFiles/CImageListStream.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

#include <array>
#include <vector>

namespace pvra {

class CByteStream;
class CDbManager;

struct CTypeObj {
    void SetName(const CString& text);
    DWORD nameHash = 0;
    int index = -1;
    DWORD flags = 0x68;
    CString name;
    DWORD valueA = 0, valueB = 0;
    std::array<BYTE, 92> font{}; // LOGFONTW; from 7.0 on its height is in points
    WORD word = 0;
    BYTE byte1 = 0, byte2 = 30;
    CString text;
    std::vector<COleDateTimeSpan> spans;
};

struct CFilterObj {
    void SetName(const CString& text);
    DWORD nameHash = 0;
    DWORD value = 0;
    CString name;
    std::vector<CString> first, second;
};

class CItemTypeMan {
public:
    static constexpr DWORD kMarker = 0xff505954;

    HRESULT Load(CDbManager& manager);
    HRESULT Save(CDbManager& manager);
    const CTypeObj* FindByName(const CString& name) const;
    void Clear();

    CImageListData smallIcons, largeIcons;
    std::vector<CTypeObj> types;
    std::vector<CFilterObj> filters;
    CString keptText;
    int flag10Index = -1, flag100Index = -1;

    std::vector<BYTE> BuildRecord() const;
    void ParseRecord(CByteStream& stream, DWORD version);

private:
    void ReadImageList(CByteStream& stream, CImageListData& list);
    void NormaliseMarkerFlags();
};

} // namespace pvra
