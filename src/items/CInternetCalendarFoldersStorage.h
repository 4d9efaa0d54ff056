// CInternetCalendarFoldersStorage: a list of internet-calendar subscriptions that owns its records, with
// the two look-ups the program makes before it subscribes again or renames a subscribed folder.
#pragma once

#include "items/CInternetCalendarFolderInfo.h"
#include "items/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/CStringT.h"

class CDbTreeFolderElem;

class QRVN_ITEMS_EXPORT CInternetCalendarFoldersStorage : public COwningPtrArray<CInternetCalendarFolderInfo> {
public:
    void RemoveAll() { DeleteAll(); }
    // The first record whose address equals the given one once both are in lower case and without a
    // leading "http://" or "https://"; null when there is none. Other schemes ("webcal:") are compared
    // as they are: callers turn them into http and https first.
    CInternetCalendarFolderInfo* FindByUrl(const CString& url) const;
    // The first record whose folder, looked up in the folder tree by its identifier, has the name
    // (compared without case); records whose folder is not in the tree are skipped.
    CInternetCalendarFolderInfo* FindByFolderName(const CString& name, const CDbTreeFolderElem& tree) const;
};
