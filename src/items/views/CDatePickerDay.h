// CDatePickerDay: one day cell of a month block of the date navigator, with the entries of the items
// that fall on that day (tagVItemInfo). The navigator adds and removes the entries and then lets the
// cell recompute its colours from them (SetColorsFromItems): the colours of the category that all
// the day's items share; else the colours of the folder that all of them share (whatever their
// categories); else none. A colour of -1 means "none": the navigator then draws with its own.
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

class CCategoryMan;
class CDbTreeFolderElem;

// One item on one day; copied by value.
struct QRVN_ITEMVIEWS_EXPORT tagVItemInfo {
    int m_reserved = 0;     // always 0
    int m_itemUid = 0;      // the navigator finds the entries of a changed item by it
    int m_folderUid = 0;    // UIDFOLDER
    int m_categoryUid = 0;  // the primary category (UID_CATEGORY); 0 = none
    COleDateTime m_date;    // the occurrence's date (compared with COleDateTime equality)
};

// Cell flags.
namespace daycellflag {
constexpr DWORD kOtherMonth = 0x1; // a day of the previous or next month (drawn lighter)
constexpr DWORD kSelected = 0x8;
constexpr DWORD kBlank = 0x10;     // a day of another month this block does not show
} // namespace daycellflag

// The colour value of a cell or folder without that colour.
constexpr int kNoDayColor = -1;

class QRVN_ITEMVIEWS_EXPORT CDatePickerDay {
public:
    // Flags 0, no day (-1), no colours, no items.
    CDatePickerDay() = default;
    CDatePickerDay(const CDatePickerDay&) = default;
    CDatePickerDay& operator=(const CDatePickerDay&) = default;
    ~CDatePickerDay();

    // Recomputes both colours from the items (see the class comment). Categories are looked up in
    // the category list, folders in the folder tree; neither is changed. A common category decides
    // alone, even when it has no colours or is unknown.
    void SetColorsFromItems(const CDbTreeFolderElem& folders, const CCategoryMan& categories);

    DWORD m_flags = 0;
    int m_day = -1;                      // 1..31; -1 no day
    int m_backgroundColor = kNoDayColor; // a COLORREF, or -1
    int m_textColor = kNoDayColor;       // a COLORREF, or -1
    CArray<tagVItemInfo> m_items;        // in the order they were added
};
