// CGoogleContactGroupInfo: one contact group of the account, paired with a category.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"

class CGoogleContactGroupInfo {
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
    // What a session still has to do with the group: on Google (0 none, 11 add, 12 update, 13 delete)
    // and on its stored row, which a tolerated refusal on Google clears.
    BYTE m_remoteAction = 0;
    BYTE m_storedAction = 0;
};
