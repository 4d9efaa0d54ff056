// FontList: the program-wide list of the screen's font faces, filled once: each scalable face whose
// name does not begin with an at sign, mapped to its font record (the face at 15 points, its kind and
// whether it is a symbol font). The font-name boxes list it.
#pragma once

#include "draw/FontFamilies.h"
#include "draw/GdiTypes.h"
#include "platform/base/CStringT.h"
#include "ui/common/LibraryExport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct QRVN_UICOMMON_EXPORT CFontRecord {
    HFONT hFont = nullptr; // owned by the list
    BYTE kind = 1;          // 2 for OpenType and Type 1 fonts, else 1
    BYTE symbol = 0;        // a symbol font
    WORD reserved = 0;
    ~CFontRecord();
};

using FontList = std::map<std::u16string, std::unique_ptr<CFontRecord>>;

// Fills the list once from the screen's faces; nothing when it has entries.
QRVN_UICOMMON_EXPORT void EnsureFontList();
QRVN_UICOMMON_EXPORT const FontList& GetFontList();
// Fills the list from the given faces in place of the screen's (the same faces left out); nothing
// when it has entries. Benchmarks and tests use it to list more faces than the machine has.
QRVN_UICOMMON_EXPORT void FillFontList(const std::vector<ScreenFontFamily>& families);
// Empties the list (its fonts destroyed): the next fill starts again. Only while no box shows it.
QRVN_UICOMMON_EXPORT void ResetFontList();
