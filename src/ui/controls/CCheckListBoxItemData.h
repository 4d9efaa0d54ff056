// CCheckListBoxItemData: what a check list entry carries beside its text when the application gives
// it more than a number: a value (a category's uid, say), the entry's own text and background colours
// and a key to find it by. The list owns it from the moment it is set as the entry's data and deletes
// it with the entry.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/controls/LibraryExport.h"

#include <cstdint>

class QRVN_UICONTROLS_EXPORT CCheckListBoxItemData {
public:
    // The colours' "none".
    static constexpr COLORREF kNoColor = 0xFF000000;

    CCheckListBoxItemData() = default;
    CCheckListBoxItemData(uintptr_t value, COLORREF textColor, COLORREF backColor, DWORD key)
        : m_value(value), m_textColor(textColor), m_backColor(backColor), m_key(key)
    {
    }
    virtual ~CCheckListBoxItemData() = default;

    uintptr_t m_value = 0;
    COLORREF m_textColor = kNoColor;
    COLORREF m_backColor = kNoColor;
    DWORD m_key = 0;
};
