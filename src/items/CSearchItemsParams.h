// CSearchItemsParams: a search request of the main window and the views: which items to search (the
// search kind), in which of their fields (a bit mask per kind), where (the search-in choice), for
// what text, in which folders and categories and which period. The search settings of each kind are
// kept in the profile section "Search\<kind name>".
#pragma once

#include "items/CCategoryContainer.h"
#include "items/CFolderInfo.h"
#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"
#include "platform/base/CStringT.h"

namespace searchkind {
constexpr int kAll = 1;
constexpr int kDeleted = 2;
constexpr int kEvents = 3;
constexpr int kContacts = 4;
constexpr int kNotes = 5;
constexpr int kTasks = 6;
} // namespace searchkind

// "Search\" followed by the kind's name ("All", "Deleted", "Events", "Contacts", "Notes", "Tasks");
// "Search\" alone for any other kind.
QRVN_ITEMS_EXPORT CString GetSearchSectionName(int kind);

class QRVN_ITEMS_EXPORT CSearchItemsParams {
public:
    // The search-in choice of the search dialog (mode 2 keeps it under a key of its own).
    static constexpr int kDialogMode = 2;
    static constexpr int kDefaultFieldMask = 7;
    static constexpr int kDefaultSearchIn = 3;

    // Kind 0, unchanged, field mask 7, search-in 3, no text, null period, no folders or categories.
    CSearchItemsParams();
    CSearchItemsParams(const CSearchItemsParams&) = default;
    CSearchItemsParams& operator=(const CSearchItemsParams&) = default;
    virtual ~CSearchItemsParams();

    // Reads the kind's field mask ("SM", limited to the fields the kind has) and search-in choice
    // ("FS", in dialog mode "FT" first) from the profile. A stored choice other than 0, 1 or 3 is
    // logged and replaced by 3. Clears the changed flag.
    void LoadSearchFields(int dialogMode);
    // Writes the mask and the choice back ("SM", and "FT" in dialog mode, else "FS"). Clears the
    // changed flag.
    void SaveSearchFields(int dialogMode);

    // Copies the ids and rebuilds the id text: each id in decimal followed by a comma ("5,12,").
    void SetCategories(const CCategoryContainer& ids);
    // True without category ids, or when any of the item's categories is among them.
    bool MatchesCategories(const CCategoryContainer& itemCategories) const;

    // The field bits a kind can search.
    static int GetFieldMaskOfKind(int kind);

    int m_kind = 0;
    int m_changed = 0;
    int m_fieldMask = kDefaultFieldMask;
    int m_searchIn = kDefaultSearchIn;
    CString m_searchText;
    int m_dateField = 0;     // 0 none, 1 created, 2 modified, 3 start, 4 end, 5 due date
    int m_dateCondition = 0; // 0 none, 1 on a day, 2 from a day on, 3 up to a day, 4 between two days
    COleDateTime m_rangeStart; // the first date of the condition (local)
    COleDateTime m_rangeEnd;   // the second date of condition 4 (local)
    CArray<CFolderInfo> m_folders;
    CString m_categoryIdText; // the category text: ids each followed by a comma
    CCategoryContainer m_categoryIds;
};
