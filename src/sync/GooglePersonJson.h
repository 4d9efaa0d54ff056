// GooglePersonJson: a contact of a synchronization record and a "person" of the Google People API, both
// ways, and the body that creates a contact group. The typed lists are GoogleContactLists' and the group
// memberships GoogleContactMemberships'. Members a person holds that the contact cannot take (second
// values of single-valued members, unknown types, empty values, impossible dates) are logged as warnings
// and passed over. Log lines carry the source "Storage_Google_Contacts_JSON".
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CSyncObj.h"
#include "sync/GooglePersonContext.h"
#include "sync/LibraryExport.h"

// The person JSON of the record's contact. May change the contact's categories and the record's pending
// actions (memberships), and sets the record's notes checksum to 0 for empty or unconvertible notes.
// 0, or 0x8000FFFF (logged, out not set) when anything throws.
QRVN_SYNC_EXPORT HRESULT PersonToJson(CSyncObj& record, const GooglePersonContext& context, CStringA& out);
// Fills the record's contact and synchronization data from a parsed person (a CParserJSON handle). A
// person deleted on Google only marks the contact deleted and the record's Google side as deleted.
// 0; 0x80040710 for a person without "resourceName" or "etag" or with an unreadable update time;
// 0x80040552 for a record without a contact. What was read before a failure stays.
QRVN_SYNC_EXPORT HRESULT JsonToPerson(CSyncObj& record, const void* person, const GooglePersonContext& context);
// {"contactGroup": {"name": <name>}}; 0x80040503 for an empty name.
QRVN_SYNC_EXPORT HRESULT ContactGroupToJson(const CString& groupName, CStringA& out);
// The element of the array whose "metadata"."primary" is true (found 1), else the first one (found 0;
// null for an empty or missing array). count: the array's size (0 when missing).
QRVN_SYNC_EXPORT const void* FindPrimaryEntry(const void* array, unsigned& count, int& found);
