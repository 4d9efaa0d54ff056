// CReloadItemsParamsNEW: a request to (re)load the items of a view, handed from the section managers,
// the canvas and the main window to the view and its tables for one call. A fresh request reloads the
// folders the tables already show, reads the items from the database, keeps the stored settings and
// lays the active table out again afterwards.
#pragma once

#include "items/CFolderInfo.h"
#include "items/views/LibraryExport.h"
#include "platform/base/Containers.h"
#include "platform/dates/COleDateTime.h"

// Which folders a reload reads (CReloadItemsParamsNEW::m_folderSource).
namespace reloadfolders {
constexpr int kExactly = 0;     // exactly the request's folders; the tables' lists become a copy of them
constexpr int kIncremental = 1; // the request's folders not yet shown are added, the ones it lost removed
constexpr int kShown = 2;       // the folders the tables already show
} // namespace reloadfolders

class QRVN_ITEMVIEWS_EXPORT CReloadItemsParamsNEW {
public:
    CReloadItemsParamsNEW();
    virtual ~CReloadItemsParamsNEW() = default;

    int m_section = 255;        // 2 folders and deleted items, 3 calendar, 4 contacts, 5 notes, 6 tasks; 255 none
    int m_sessionOpened = 0;    // the reload follows the opening of the session (or a change of view)
    int m_loadItems = 1;        // 0: the tables are only prepared (items removed, settings reloaded when asked)
    int m_viewCreated = 0;
    int m_callerValue = 1;
    int m_reloadSettings = 0;   // the tables read their stored settings again first
    int m_relayout = 1;         // the active table is laid out and redrawn afterwards
    COleDateTime m_focusDate;   // when valid: the first date the calendar tables show
    COleDateTime m_rangeStart;  // the selection carried over to the new view
    COleDateTime m_rangeEnd;    // that selection's length in days, kept in a date value
    CArray<CFolderInfo> m_folders;
    int m_folderSource = reloadfolders::kShown;
};
