// CImportInfoPVRA: the context the import library hands back to both callbacks of an older-product
// import: where items, folders and categories go (the one transaction of the run), the worker's copies
// of the categories and of the folder tree, the run's options, its base folders and its counters.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <functional>

class CCategoryMan;
class CDbManager;
class CDbTransaction;
class CDbTreeFolderElem;

class QRVN_EXCHANGE_EXPORT CImportInfoPVRA {
public:
    CImportInfoPVRA() = default;
    virtual ~CImportInfoPVRA() = default;
    CImportInfoPVRA(const CImportInfoPVRA&) = delete;
    CImportInfoPVRA& operator=(const CImportInfoPVRA&) = delete;

    CDbManager* m_dbManager = nullptr;
    CCategoryMan* m_categories = nullptr;
    CDbTreeFolderElem* m_folderTree = nullptr;
    CString m_owner;
    CString m_currentUser;
    CDbTransaction* m_transaction = nullptr;
    int m_perItemType = 0;       // a calendar of its own for each item type's events
    int m_hiddenEventsApart = 0; // hidden events into "Hidden Events"
    int m_hiddenTasksApart = 0;  // hidden tasks into "Hidden Tasks"
    int m_spare = 0;
    UINT m_eventsFolder = 0;
    UINT m_tasksFolder = 0;
    int m_eventCount = 0;
    int m_taskCount = 0;
    // Told after each stored item, with the counters already raised (a progress display); may be empty.
    std::function<void(const CImportInfoPVRA&)> m_itemStored;
};
