// CDbTransferItemsParams: one request to move or copy items between folders, with one record per item.
// The database manager hands it to the move or copy writer in one transaction; each record comes back
// with its own result (and, for a copy, the new item's identifier) and its new modification time, and
// one failed record never stops the others.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/Clock.h"

// One item of a transfer. The result starts as the generic failure until the writer sets it.
struct QRVN_ITEMS_EXPORT tagTRANSFER_ITEM_INFO {
    HRESULT result = static_cast<HRESULT>(0x80004005);
    int sourceFolderUid = 0;
    int targetFolderUid = 0;
    int categoryUid = 0;   // a category the item takes on the way; 0 for none
    int uid = 0;
    int newUid = 0;        // written by a copy
    int kind = 0;          // 3 event, 4 contact, 5 note, 6 task
    int hasInstance = 0;   // non-zero: the record concerns the occurrence of instanceDate
    COleDateTime instanceDate;
    // Local time. Into a move: the modification time the caller knows (0: none); out of a copy or move:
    // the item's new modification time.
    FILETIME modified{};
};

class QRVN_ITEMS_EXPORT CDbTransferItemsParams {
public:
    virtual ~CDbTransferItemsParams() = default;

    int m_copy = 0;      // non-zero: copy the items (C_ITEM2); 0: move them (M_ITEM)
    int m_moveFlags = 0; // FLAGS of every move
    CArray<tagTRANSFER_ITEM_INFO> m_items;
};
