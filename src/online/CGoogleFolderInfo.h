// CGoogleFolderInfo: one Google calendar, task list or the account's contacts that can be
// synchronized, paired with a local folder. CGoogleCalendarInfo and CGoogleContactsInfo add what
// their kind has; owners delete every kind through this class.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"

namespace googlerole {
constexpr int kOwner = 1;
constexpr int kWriter = 2;
constexpr int kReader = 3;
constexpr int kFreeBusyReader = 4;
} // namespace googlerole

class QRVN_ONLINE_EXPORT CGoogleFolderInfo {
public:
    CGoogleFolderInfo() = default;
    CGoogleFolderInfo(const CGoogleFolderInfo&) = default;
    CGoogleFolderInfo& operator=(const CGoogleFolderInfo&) = default;
    virtual ~CGoogleFolderInfo() = default;

    int m_accessRole = 0;   // googlerole
    int m_itemKind = 0;     // 3 calendar, 4 contacts, 6 task list
    int m_storedRow = 0;    // UIDS of its S_FOLDER row
    int m_localFolder = 0;  // UIDFOLDER
    int m_primary = 0;
    int m_selected = 0;
    int m_deleted = 0;
    CString m_googleId;     // calendar or task-list identifier, "me" for the contacts
    CString m_name;
};
