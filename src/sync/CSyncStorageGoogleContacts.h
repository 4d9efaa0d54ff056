// CSyncStorageGoogleContacts: the Google side of contact synchronization through the People API. It
// asks whether the account's contacts changed since the last run (one small request with the stored
// sync token), loads the persons (all of them, or those changed since the token) into Google records
// of the session, checks before a full run whether any person differs from the local records, reads
// the account's contact groups, and writes contacts (with their photos) and new groups to Google.
//
// The persons' sync token is kept between runs by the session (GetSyncToken/SetSyncToken), the groups'
// token likewise (GetSecondaryToken/SetSecondaryToken). Marks are local file times from the "Date"
// header. A person that cannot be read fails the load: skipping it would let a full run take it for
// deleted on Google. A token that expires in the middle of a load restarts it in full after dropping
// the records already read, so no person arrives twice.
//
// Photos: the bearer token goes only to the configured Google hosts, and a photo address that is not
// https (nor one of those hosts) is not fetched at all.
#pragma once

#include "online/CGoogleFolderInfo.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CSyncStorageGoogleRecordSave.h"
#include "sync/GooglePersonContext.h"
#include "sync/IGoogleContactSide.h"
#include "sync/LibraryExport.h"

#include <memory>
#include <string>
#include <vector>

class CCategoryMan;
class CCustomColumnMan;

namespace googlecontacts {
constexpr HRESULT kNotAContact = HRESULT(0x8000FFFF);
constexpr HRESULT kOutOfMemory = 14;
// The most requests one update may send while Google refuses deprecated groups.
constexpr int kMaxDeprecatedGroupTries = 20;
// The most requests one update may send while Google reports a newer etag.
constexpr int kMaxEtagTries = 2;
// CSyncObj::partChecksums index of a contact's photo checksum (CRC-32 of the picture blob).
constexpr int kPhotoChecksum = 1;
} // namespace googlecontacts

class QRVN_SYNC_EXPORT CSyncStorageGoogleContacts : public CSyncStorageGoogleRecordSave, public IGoogleContactSide {
public:
    // side is 2; folder is the session's contacts record (not owned, may be null).
    CSyncStorageGoogleContacts(int side, const CGoogleAccountInfo& account, CServiceGCal* service,
                               CGoogleFolderInfo* folder);
    ~CSyncStorageGoogleContacts() override;

    void GetSyncToken(std::u16string& token) const override { token = m_syncToken; }
    void SetSyncToken(const std::u16string& token) override { m_syncToken = token; }
    void GetSecondaryToken(std::u16string& token) const override { token = m_groupSyncToken; }
    void SetSecondaryToken(const std::u16string& token) override { m_groupSyncToken = token; }

    // changed ends 0 only when Google certainly has nothing new: no request without a token or mark,
    // or when a full run is asked for. An expired token is cleared and reported as a change.
    HRESULT CheckForChanges(int kind, int& changed) override;
    HRESULT ReadModifiedRecords(int) override { return LoadPeople(); }
    // Before a full run: changed 1 when a person changed since the token is unknown locally or differs
    // from its local record; else both marks move to the server's time.
    HRESULT LoadRecords(int kind, int& changed) override;
    // The end of a run: upgrades the account record's contacts data version from the older one, then
    // stores the account record when it changed.
    HRESULT SaveAccountData(int) override;
    // The persons (all, or those changed since the sync token) into the host's records.
    HRESULT LoadPeople();

    // Appends the account's contact groups (all of them without a token, else those changed since it,
    // deleted ones marked) in the order the session pairs them: myContacts first, then by name.
    // complete: true when no token was sent. newToken: the list's new position.
    HRESULT LoadContactGroups(GoogleContactGroupList& groups, const CString& token, CString& newToken,
                              bool& complete) override;
    // Carries out the groups' Google actions; 0 or the code that stopped it.
    HRESULT SaveContactGroups(GoogleContactGroupList& groups) override;

    // The single-person requests. status may be null.
    HRESULT CreateContact(CSyncObj& record, DWORD* status);
    HRESULT UpdateContact(CSyncObj& record, DWORD* status);
    HRESULT DeleteContact(CSyncObj& record, DWORD* status);
    HRESULT CreateContactGroup(CGoogleContactGroupInfo& group, DWORD* status);
    HRESULT UpdateContactGroup(CGoogleContactGroupInfo& group);
    HRESULT DeleteContactGroup(CGoogleContactGroupInfo& group);

    // The photo at the record's photo address into the record's contact; bytes that do not decode
    // leave the contact's picture as it was. response receives Google's answer to a failed request.
    HRESULT DownloadPhoto(CSyncObj& record, DWORD* status);
    HRESULT DownloadPhoto(CSyncObj& record, CString& response) override;
    // Sends the contact's picture (or deletes Google's photo) when it changed since the record's
    // checksum; photoChanged 1 when a request changed the person.
    HRESULT UpdatePhoto(CSyncObj& record, DWORD* status, int* photoChanged);
    // The person's current etag.
    HRESULT GetPersonEtag(CSyncObj& record, CString& etag);

    // What the person mapping needs; the session's (not owned).
    CCategoryMan* categories = nullptr;
    CCustomColumnMan* customFields = nullptr;
    const GoogleContactGroupList* contactGroups = nullptr;

protected:
    const SaveKind& Kind() const override;
    HRESULT AddOnGoogle(CSyncObj& record, DWORD& status) override { return CreateContact(record, &status); }
    HRESULT UpdateOnGoogle(CSyncObj& record, DWORD& status) override { return UpdateContact(record, &status); }
    HRESULT DeleteOnGoogle(CSyncObj& record, DWORD& status) override { return DeleteContact(record, &status); }

private:
    // The mapping's view of the session: its groups copied as the person mapping reads them.
    GooglePersonContext PersonContext();
    HRESULT FetchPhoto(CSyncObj& record, DWORD* status, CString* response);
    HRESULT ReadFailure(HRESULT code, DWORD status, const CStringA& body);
    // The full-load address (the load falls back to it when the token expires).
    CStringA FullLoadUrl() const;
    // One page of persons into the host's records; records it added are counted in taken.
    HRESULT TakePeople(const void* connections, bool incremental, size_t& taken);
    // Drops the last count records of the host's list (read before the token expired).
    void DropTakenRecords(size_t count);
    // One entry of the group list into the record; 0x80040710 for a group that lacks what it needs.
    HRESULT ReadContactGroup(const void* entry, CGoogleContactGroupInfo& group);
    // One listed person of the updated-records check.
    HRESULT CheckListedPerson(const void* person, const void* connections, int& changed);
    // "metadata" of a written person into the record: the "CONTACT" source's update time.
    HRESULT ReadPersonMetadata(CSyncObj& record, const void* person, bool creation);
    // The 0x80040720 repair: the categories bound to the refused group leave the contact.
    HRESULT DropDeprecatedGroup(CSyncObj& record, const CStringA& response);
    // The JSON body of the record's person, compressed later by Send.
    HRESULT BuildPersonBody(CSyncObj& record, CStringA& json);
    // Whether the bearer token may go with a request to the address, and whether it may be fetched.
    bool IsConfiguredGoogleAddress(const CStringA& url) const;

    std::u16string m_syncToken;
    std::u16string m_groupSyncToken;
    CGoogleFolderInfo* m_folder = nullptr;
    std::vector<CGoogleContactGroupInfo> m_contextGroups;
};
