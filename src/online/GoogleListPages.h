// GoogleListPages: what the account browser takes from one page of Google's list answers: the People
// API's contact groups, the older contacts groups feed, the Calendar API's calendar list and the Tasks
// API's default list and task lists. Each reader parses one body into a scratch storage and tells
// where the next page is; the requests themselves are the browser's (CGoogleAccountBrowser).
//
// Results: 0; 0x80040552 for a body that does not parse (logged with the parser's message, offset and
// the body) or an older-feed identifier without "/"; 0x80040710 for a required member that is missing
// or malformed (logged with its place). Records built before a failure stay in the storage.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CGoogleFoldersStorage;

namespace googlelists {
constexpr char kMyContacts[] = "contactGroups/myContacts";
} // namespace googlelists

// One page of contactGroups.list. The first page puts a new contacts record into the storage (role 1,
// kind 4, primary and selected, named "Contacts", identifier "me"); every page takes the sync token.
// Deleted groups, "contactGroups/all" and system groups without members (but "myContacts") are
// dropped; "myContacts" goes first, the other groups by name (lstrcmpW order, arrival order for equal
// names).
QRVN_ONLINE_EXPORT HRESULT ReadContactGroupsPage(const char* body, bool firstPage, CGoogleFoldersStorage& storage, CStringA& nextPageToken);
// One page of the older groups feed ("?alt=json"): only system groups are taken. nextStart receives
// the index of the next page's first entry, or 0 after the last page; itemsPerPage the page size.
QRVN_ONLINE_EXPORT HRESULT ReadOldContactGroupsPage(const char* body, bool firstPage, CGoogleFoldersStorage& storage, int& nextStart,
                                 int& itemsPerPage);
// One page of calendarList.list: etag and sync token (the last page's remain), one calendar record per
// entry (deleted ones with only identifier, etag and the deleted flag; unknown access roles dropped).
QRVN_ONLINE_EXPORT HRESULT ReadCalendarListPage(const char* body, CGoogleFoldersStorage& storage, CStringA& nextPageToken);
// The answer for the default task list ("@default"): appended first, primary and selected; an answer
// that does not parse adds nothing and is no failure. defaultId receives the list's identifier.
QRVN_ONLINE_EXPORT HRESULT ReadDefaultTaskList(const char* body, CGoogleFoldersStorage& storage, CString& defaultId);
// One page of tasklists.list: the collection's etag without its quotes, one record per list but the
// default one.
QRVN_ONLINE_EXPORT HRESULT ReadTaskListsPage(const char* body, const CString& defaultId, CGoogleFoldersStorage& storage,
                          CStringA& nextPageToken);
