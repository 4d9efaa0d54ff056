// CGoogleFoldersStorage: the Google folders of one account as the options page holds them: the
// contacts with their groups, the calendars and the task lists, and the four list-level texts the
// page copies to and from the account record. It owns every record. A storage freshly read from
// Google gives its records up to the page's through MergeFolders.
#pragma once

#include "online/CGoogleCalendarInfo.h"
#include "online/CGoogleContactsInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "online/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/CStringT.h"

#include <memory>

namespace googlekind {
constexpr int kCalendar = 3;
constexpr int kContacts = 4;
constexpr int kTaskList = 6;
} // namespace googlekind

class QRVN_ONLINE_EXPORT CGoogleFoldersStorage {
public:
    CGoogleFoldersStorage() = default;
    virtual ~CGoogleFoldersStorage() = default;
    CGoogleFoldersStorage(const CGoogleFoldersStorage&) = delete;
    CGoogleFoldersStorage& operator=(const CGoogleFoldersStorage&) = delete;

    // Empties the texts and deletes every record.
    void Clear();
    // Takes the other storage's records of one kind (googlekind). Contacts: the other's entry replaces
    // this one's. Calendars and task lists: every record here is marked deleted first; each of the
    // other's records of the kind replaces the record here with the same Google identifier (compared
    // exactly) or is appended; records here that Google no longer lists stay, marked deleted. Records
    // taken leave null slots in the other storage; records of another kind stay there.
    void MergeFolders(int kind, CGoogleFoldersStorage& other);

    CString m_contactGroupsSyncToken;
    CString m_calendarListEtag;
    CString m_calendarListSyncToken;
    CString m_taskListsEtag;
    std::unique_ptr<CGoogleContactsInfo> m_contacts;   // null when there is none
    COwningPtrArray<CGoogleCalendarInfo> m_calendars;
    COwningPtrArray<CGoogleFolderInfo> m_taskLists;
};

// The order of the options page's folder list, for qsort over an array of CGoogleFolderInfo pointers:
// records of an unknown kind, the contacts, the calendars (the primary one first, then by access role,
// name and identifier), the task lists (by name and identifier). Texts compare as lstrcmpW does.
QRVN_ONLINE_EXPORT int CompareGoogleFolders(const void* left, const void* right);
