// CDbEnumItemResultData: what a calendar, agenda, task pad or report enumeration hands its caller for
// one row. The record lives on the reader's stack for the whole enumeration and is refilled for each
// row; the item exists only until the callback returns (the reader destroys it then), so a callback
// that keeps anything of the item copies it.
#pragma once

#include "items/LibraryExport.h"

class CBaseObj;

class QRVN_ITEMS_EXPORT CDbEnumItemResultData {
public:
    CDbEnumItemResultData() = default;
    CDbEnumItemResultData(const CDbEnumItemResultData&) = default;
    CDbEnumItemResultData& operator=(const CDbEnumItemResultData&) = default;
    virtual ~CDbEnumItemResultData() = default;

    void* m_context1 = nullptr; // the request's first context value, unchanged
    void* m_context2 = nullptr; // the request's second context value (the calendar views' table)
    CBaseObj* m_item = nullptr; // the event, occurrence, note or task of the current row
    int m_notesMode = 0;        // which notes the reader loaded: 0, 1 short text; 2, 3 long text; 4 rich text
};
