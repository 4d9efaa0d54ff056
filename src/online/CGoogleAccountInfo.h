// CGoogleAccountInfo: what the program knows of the Google account it synchronizes with: the
// account's e-mail address (the identifier of its primary calendar), its OAuth 2.0 tokens, and the
// list-level synchronization texts. Stored as the blob of the account's device row
// (GoogleRecordBlobs.h); the device row and the task-lists etag are not part of that blob.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"

namespace googleversion {
constexpr int kNone = 0;
constexpr int kOlder = 0x00010001;     // older records; contacts through the older groups feed
constexpr int kCurrent = 0x00010002;   // current records; contacts through the People API
} // namespace googleversion

class QRVN_ONLINE_EXPORT CGoogleAccountInfo {
public:
    CGoogleAccountInfo() = default;
    CGoogleAccountInfo(const CGoogleAccountInfo&) = default;
    virtual ~CGoogleAccountInfo() = default;
    CGoogleAccountInfo& operator=(const CGoogleAccountInfo& other) = default;

    // Everything 0 or empty but the kept number.
    void Clear();

    int m_recordVersion = googleversion::kNone;
    int m_contactsDataVersion = googleversion::kNone;
    int m_keptNumber = 0;
    int m_accessGranted = 0;
    int m_deviceRow = 0;
    CString m_email;
    CString m_accessToken;
    CString m_refreshToken;
    CString m_contactGroupsSyncToken;
    CString m_calendarListEtag;
    CString m_calendarListSyncToken;
    CString m_taskListsEtag;   // without its surrounding double quotes
};
