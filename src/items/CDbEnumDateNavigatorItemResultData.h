// CDbEnumDateNavigatorItemResultData: what the date navigator's enumeration hands its caller for one
// row: the request's context value and the event or occurrence of the row, which lives only until the
// callback returns.
#pragma once

#include "items/LibraryExport.h"

class CBaseObj;

class QRVN_ITEMS_EXPORT CDbEnumDateNavigatorItemResultData {
public:
    CDbEnumDateNavigatorItemResultData() = default;
    CDbEnumDateNavigatorItemResultData(const CDbEnumDateNavigatorItemResultData&) = default;
    CDbEnumDateNavigatorItemResultData& operator=(const CDbEnumDateNavigatorItemResultData&) = default;
    virtual ~CDbEnumDateNavigatorItemResultData() = default;

    void* m_context = nullptr;
    CBaseObj* m_item = nullptr;
};
