// CBaseObjInfo: a light descriptor of a stored item, kept by the calendar import in an owning list
// while it matches imported entries against the items of a folder.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"

class QRVN_ITEMS_EXPORT CBaseObjInfo {
public:
    CBaseObjInfo() = default;
    CBaseObjInfo(const CBaseObjInfo&) = default;
    CBaseObjInfo& operator=(const CBaseObjInfo&) = default;
    virtual ~CBaseObjInfo() = default;

    int m_uid = 0;
    int m_kind = -1;   // -1 none
    int m_flag = 0;    // set by the import
    int m_value = 0;
    CString m_text;
};
