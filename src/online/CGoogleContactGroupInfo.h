// CGoogleContactGroupInfo: one contact group of the account, paired with a category.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"

class QRVN_ONLINE_EXPORT CGoogleContactGroupInfo {
public:
    CGoogleContactGroupInfo() = default;
    virtual ~CGoogleContactGroupInfo() = default;

    int m_storedRow = 0;     // UIDS of its S_MCATEGORY row
    int m_folder = 0;        // UIDFOLDER
    int m_category = 0;      // UID_CATEGORY
    int m_memberCount = 0;   // never below 0
    int m_systemGroup = 0;
    int m_deleted = 0;
    FILETIME m_modified{};   // local time
    CString m_resourceName;  // "contactGroups/..." (the older feed: its identifier's last segment)
    CString m_etag;
    CString m_categoryName;
    CString m_name;
    // The synchronization's plan for the group: its stored row (11 insert, 12 update, 13 delete, 14 read
    // and not yet decided, 0 nothing) and on Google (11 create, 12 update, 13 delete, 0 nothing).
    BYTE m_rowAction = 0;
    BYTE m_googleAction = 0;
};
