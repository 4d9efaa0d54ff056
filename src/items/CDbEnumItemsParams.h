// CDbEnumItemsParams: the request of the calendar and agenda enumerations (events, and the notes and
// tasks that calendars show): the range, the optional columns, the filters, the folders and the
// callback that receives each row while the enumeration fetches. Ranges are local date-times.
#pragma once

#include "items/CDbEnumItemResultData.h"
#include "items/CFolderInfoEx.h"
#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/dates/COleDateTime.h"

#include <functional>

class CCategoryMan;

// The values of CDbEnumItemsParams::m_filterKind.
namespace enumfilter {
constexpr int kCategory = 1;    // the items of category m_filterUid
constexpr int kSeriesOnly = 2;  // events: the recurring ones alone, with their stored occurrences
constexpr int kSinglesOnly = 3; // events: the single ones alone
} // namespace enumfilter

class QRVN_ITEMS_EXPORT CDbEnumItemsParams {
public:
    using RowCallback = std::function<int(CDbEnumItemResultData*)>;

    CDbEnumItemsParams() = default;
    virtual ~CDbEnumItemsParams() = default;

    // The folder entry at the current index; null when the index lies outside the list.
    const CFolderInfoEx* GetCurrentFolder() const
    {
        return m_currentFolder >= 0 && m_currentFolder < m_folders.GetSize() ? &m_folders[m_currentFolder] : nullptr;
    }

    void* m_context1 = nullptr;
    void* m_context2 = nullptr;
    CString m_user;           // SZ_USER
    COleDateTime m_rangeStart;
    COleDateTime m_rangeEnd;
    int m_wantGuid = 0;
    int m_privateMode = 0;    // GET_PRIVATE: 0 no private items, 1 the user's own, 2 also others' as busy time
    int m_wantReminders = 0;
    int m_wantCategories = 0;
    int m_wantUsers = 0;
    int m_wantOccurrences = 0; // 1: the stored occurrences of the series come too
    int m_taskOption = 1;      // tasks: completed tasks included
    int m_notesMode = 0;       // 0, 1 short text; 2, 3 long text; 4 rich text
    int m_filterUid = 0;
    int m_filterKind = 0;      // enumfilter: 1 the items of category m_filterUid; events: 2 series, 3 single events
    int m_section = 255;
    int m_selection = 0;       // only the folders checked in the section's groups
    RowCallback m_callback;
    CArray<CFolderInfoEx> m_folders;
    int m_currentFolder = -1;
    // The application's categories that the rows' category lists are checked against; rows keep no
    // category when it is null.
    const CCategoryMan* m_categories = nullptr;
};
