// CDbEnumItemsReportParams: the request of a report enumeration (list views, the deleted-items
// view, search results, printing, the contact cards): the table that receives the rows, the view's
// access and filter choices, the period, the view's search criteria, and the folders to enumerate,
// entry by entry. The database manager sets the current entry to each index in turn while it
// enumerates, so the readers know which entry they work on. The period's ends default to the
// program's bounds of an open range.
#pragma once

#include "items/CFolderInfoEx.h"
#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"

class CCategoryMan;
class CCustomColumnMan;
class CDbTreeFolderElem;
class CSearchItemsParams;
class IReportTable;

class QRVN_ITEMS_EXPORT CDbEnumItemsReportParams {
public:
    // No table, values 0, section 255, the open range 1601-01-01 to 4001-01-01, no filter, no folders,
    // no current entry.
    CDbEnumItemsReportParams();
    CDbEnumItemsReportParams(const CDbEnumItemsReportParams&) = default;
    CDbEnumItemsReportParams& operator=(const CDbEnumItemsReportParams&) = default;
    virtual ~CDbEnumItemsReportParams();

    // The folder entry being enumerated; null when none is current.
    const CFolderInfoEx* GetCurrentFolder() const;

    IReportTable* m_table = nullptr; // receives the rows; asked for its columns and owner
    // Set by a contact list to the rows that fit into its window when it lists exactly one entry; the
    // contact readers set it to 0 when the table gives no statement tail, and the list sorts its rows
    // when it is 0 after the enumeration.
    int m_firstPaintCount = 0;
    int m_privateMode = 0;  // GET_PRIVATE: the list views 2, the linked-items picker 1
    int m_filterUid = 0;    // UID_FILTER
    int m_filterKind = 0;   // UID_FILTER_TYPE
    int m_section = 255;    // STYPE: 3 events, 4 contacts, 5 notes, 6 tasks; 255 search, print, picker
    int m_selectFlag = 0;   // F_SELECT (bound as 1 when not 0)
    COleDateTime m_rangeStart; // local
    COleDateTime m_rangeEnd;   // local
    const CSearchItemsParams* m_filter = nullptr; // the view's search criteria; null shows everything
    CArray<CFolderInfoEx> m_folders;
    int m_currentIndex = -1;
    // The application's categories, folder tree and user-defined contact fields, for the category,
    // folder and user-defined cells (none: those cells stay empty or are not made).
    const CCategoryMan* m_categories = nullptr;
    const CDbTreeFolderElem* m_folderTree = nullptr;
    const CCustomColumnMan* m_customColumns = nullptr;
};

// The request of the task reports: the task list's constraints, zeroed by the creators before they fill
// them in.
class QRVN_ITEMS_EXPORT CDbEnumTasksReportParams : public CDbEnumItemsReportParams {
public:
    ~CDbEnumTasksReportParams() override;

    int m_constraintType = 0;      // CONSTRAINTS_TYPE
    int m_includeNoDate = 0;       // CONSTRAINTS_INCL_NODATE
    int m_includeCompleted = 0;    // CONSTRAINTS_INCL_COMPLETED
    int m_showOverdueToday = 0;    // CONSTRAINTS_SHOW_OVERDUE_TODAY
};
