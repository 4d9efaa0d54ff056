// CGoogleAccountBrowser: reads what a granted Google account offers for synchronization into a scratch
// CGoogleFoldersStorage: its contact groups (People API, or the older groups feed for the migration of
// older accounts), its calendar list and its task lists, following the page tokens, through the Google
// service it is given (which renews an expired access token on the way). The Read wrappers tell the
// user what went wrong and remember when the account's access has expired.
//
// Readers return 0 or the failing request's code (0x80040552 for an answer that does not parse,
// 0x80040710 for a required member that is missing); status, when given, receives the failed request's
// status word (0 when no request failed). Records built before a failure stay in the storage.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CGoogleFoldersStorage;
class CServiceGCal;

namespace googlebrowser {
enum class Source { Contacts, OldContacts, Calendar, Tasks };
} // namespace googlebrowser

class QRVN_ONLINE_EXPORT CGoogleAccountBrowser {
public:
    explicit CGoogleAccountBrowser(CServiceGCal& service) : m_service(service) {}

    HRESULT QueryContactGroups(CGoogleFoldersStorage& storage, DWORD* status = nullptr);
    HRESULT QueryOldContactGroups(CGoogleFoldersStorage& storage, DWORD* status = nullptr);
    HRESULT QueryCalendarList(CGoogleFoldersStorage& storage, DWORD* status = nullptr);
    HRESULT QueryTaskLists(CGoogleFoldersStorage& storage, DWORD* status = nullptr);

    // 1 when the reader succeeded; 0 after a warning over owner.
    int ReadContactGroups(CGoogleFoldersStorage& storage, HWND owner);
    int ReadCalendarList(CGoogleFoldersStorage& storage, HWND owner);
    int ReadTaskLists(CGoogleFoldersStorage& storage, HWND owner);
    // 0 when the reader succeeded; 0x800407B7 (Google refused the older feed) without a message; else
    // 0x8004055A after a warning.
    HRESULT ReadOldContactGroups(CGoogleFoldersStorage& storage, HWND owner);

    // Set when a reader found the account's access expired (0x80040711); the caller clears it after a
    // new grant.
    bool m_accessExpired = false;
    // Scheme and host of the older contacts groups feed.
    CStringA m_oldFeedBase = "https://www.google.com";

private:
    using Query = HRESULT (CGoogleAccountBrowser::*)(CGoogleFoldersStorage&, DWORD*);
    int ReadOrWarn(googlebrowser::Source source, Query query, CGoogleFoldersStorage& storage, HWND owner);
    HRESULT Get(const CStringA& address, bool gdata, CStringA& body, DWORD* status);
    // Shows the warning of a failed reader; the code is the reader's, the status its request's.
    void ShowFailure(googlebrowser::Source source, HRESULT code, DWORD status, HWND owner);

    CServiceGCal& m_service;
};

// The text a failed reader shows (its status word is what "Error %#010x." shows).
QRVN_ONLINE_EXPORT CString GoogleReadFailureText(googlebrowser::Source source, HRESULT code, DWORD status);
