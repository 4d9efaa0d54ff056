// IGoogleContactSide: what the contact manager asks of the Google side of a contacts session beyond the
// storage interface: the account's contact groups read and written, and a contact's photo downloaded.
// The Google contact storage implements it; the stored position of the group list is the storage's
// secondary token (CSyncStorageBase::GetSecondaryToken / SetSecondaryToken).
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/LibraryExport.h"

class CSyncObj;

class QRVN_SYNC_EXPORT IGoogleContactSide {
public:
    virtual ~IGoogleContactSide() = default;

    // Appends Google's groups (resource name, ETag, name, member count never below 0, system and deleted
    // flags, update time) changed since token (empty: the whole list). newToken receives the list's new
    // position, complete whether the list is whole. 0, 0x80040705 or the failure.
    virtual HRESULT LoadContactGroups(GoogleContactGroupList& groups, const CString& token, CString& newToken,
                                      bool& complete) = 0;
    // Carries out the groups' Google actions (11 create, 12 update, 13 delete). 0 or the failure.
    virtual HRESULT SaveContactGroups(GoogleContactGroupList& groups) = 0;
    // Fills the record's contact picture from its photo address. 0 or the failure with Google's answer.
    virtual HRESULT DownloadPhoto(CSyncObj& record, CString& response) = 0;
};
