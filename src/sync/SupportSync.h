// SupportSync: small shared pieces of the synchronization runs: the names of the services in log lines
// and messages, two text tests, and the result block a failed or stopped session writes into the run's
// log (source "SupportSync").
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

// The session's last message: its code and text (lines separated by "\n").
struct QRVN_SYNC_EXPORT SyncSessionMessage {
    HRESULT code = 0;
    CString text;
};

// "Google Calendar", "CardDAV Contacts" ... for kind 3, 4, 6 and provider 1 (Google), 4 (CalDAV and
// CardDAV) or another; "" for another kind.
QRVN_SYNC_EXPORT const char16_t* GetSyncServiceName(int kind, int provider);
// The local side's name in the same lines.
QRVN_SYNC_EXPORT const char16_t* GetDatabaseServiceName(int kind);
QRVN_SYNC_EXPORT bool IsEmptyText(const CString& text);
QRVN_SYNC_EXPORT bool EqualTextNoCase(const CString& a, const CString& b);

// Writes the result block of a session's code (session null: none) into the calling thread's run log.
QRVN_SYNC_EXPORT void LogSyncResult(HRESULT code, const SyncSessionMessage* session);
