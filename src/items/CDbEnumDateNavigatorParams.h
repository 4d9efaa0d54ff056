// CDbEnumDateNavigatorParams: the request of the date navigator's enumeration: the range (local
// date-times), a context value, the callback that receives each row and the folders (empty: the
// database chooses the user's event folders).
#pragma once

#include "items/CDbEnumDateNavigatorItemResultData.h"
#include "items/CFolderInfo.h"
#include "items/LibraryExport.h"
#include "platform/base/Containers.h"
#include "platform/dates/COleDateTime.h"

#include <functional>

class QRVN_ITEMS_EXPORT CDbEnumDateNavigatorParams {
public:
    using RowCallback = std::function<int(CDbEnumDateNavigatorItemResultData*)>;

    CDbEnumDateNavigatorParams() = default;
    virtual ~CDbEnumDateNavigatorParams() = default;

    COleDateTime m_rangeStart;
    COleDateTime m_rangeEnd;
    void* m_context = nullptr;
    RowCallback m_callback;
    CArray<CFolderInfo> m_folders;
    int m_currentFolder = -1;
};
