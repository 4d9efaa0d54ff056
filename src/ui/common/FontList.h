// FontList: the program-wide list of the screen's font faces, filled once: each scalable face whose
// name does not begin with an at sign, mapped to its font record (the face at 15 points, its kind and
// whether it is a symbol font). The font-name boxes list it.
#pragma once

#include "draw/GdiTypes.h"
#include "platform/base/CStringT.h"
#include "ui/common/LibraryExport.h"

#include <map>
#include <memory>
#include <string>

struct QRVN_UICOMMON_EXPORT CFontRecord {
    HFONT hFont = nullptr; // owned by the list
    BYTE kind = 1;          // 2 for OpenType and Type 1 fonts, else 1
    BYTE symbol = 0;        // a symbol font
    WORD reserved = 0;
    ~CFontRecord();
};

using FontList = std::map<std::u16string, std::unique_ptr<CFontRecord>>;

// Fills the list once; nothing when it has entries.
QRVN_UICOMMON_EXPORT void EnsureFontList();
QRVN_UICOMMON_EXPORT const FontList& GetFontList();
