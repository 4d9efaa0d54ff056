// FixedNameTable: the program's fixed names by number: profile sections (the view kinds of the drawn
// windows), window-class names, clipboard formats and font faces. 585 entries, 0 to 584; entry 584 is
// the empty name, which every number beyond the table also gives. Entries are filled as the windows
// that use them come; the others are empty until then.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/LibraryExport.h"

constexpr int kFixedNameCount = 585;
constexpr int kFixedNameEmpty = 584;
constexpr int kFixedNameCommon = 43;
constexpr int kFixedNameClipboardFormat = 32; // "QRVN_CB_Format"
constexpr int kFixedNameTableDragFormat = 33; // "QRVN_DD_Table"
constexpr int kFixedNameNavTreeFormat = 34;   // "QRVN_DD_NavTree"
constexpr int kFixedNameBaseWindowClass = 36; // "zt_qrvn_base_32"

// The name of the number; the empty name for numbers outside 0..583.
QRVN_UICOMMON_EXPORT const char16_t* GetFixedName(int index);
