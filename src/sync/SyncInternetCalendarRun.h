// SyncInternetCalendarRun: the internet-calendar run the entry point drives (the Google run:
// SyncGoogleRun.h) and its two steps. The run visits the user's subscriptions in order; each one that
// is due is downloaded with a conditional request and, when the file changed, the folder's events are
// replaced by the file's in one write transaction, so a failed update leaves the folder and its
// subscription row as they were and the calendar is tried again at the next run.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

class CCategoryMan;
class CCustomColumnMan;
class CDbManagerSync;
class CInternetCalendarFolderInfo;
class CInternetCalendarFoldersStorage;
class CServiceBase;

namespace icalrun {
// Which subscriptions a run updates: those whose own interval has passed, those never updated (any other
// non-zero value too), or every one (the user's "update now").
constexpr int kDueSubscriptions = 0;
constexpr int kNewSubscriptions = 1;
constexpr int kEverySubscription = 2;
} // namespace icalrun

// The whole run: answers the run's result code and counts the local changes it made; selection says
// which subscriptions it takes (icalrun::kDueSubscriptions ...).
QRVN_SYNC_EXPORT HRESULT RunInternetCalendarSync(HWND window, DWORD programVersion, CDbManagerSync& manager, CCategoryMan& categories,
                                CCustomColumnMan& fields, int selection, int& localChanges);

// The subscriptions of the session's user (S_E_ICAL_FOLDER) appended to the list, in a read
// transaction. 0, or the failure's code (logged): a database status its code, memory 0x8007000E.
QRVN_SYNC_EXPORT HRESULT LoadInternetCalendarFolders(CDbManagerSync& manager, CInternetCalendarFoldersStorage& subscriptions);

// Downloads the subscription's calendar (the service ready) and, when it changed, replaces the folder's
// events by the file's and stores the subscription's new validators, all in one write transaction.
// 0 with count set to the events stored; QRVN_E_MISSING_ARGUMENT when the server answered "not modified" or
// the download failed (logged: a failed download never ends the run); else the import's or the
// database's code (logged, "Unable to update calendar <name>"), nothing changed.
QRVN_SYNC_EXPORT HRESULT UpdateInternetCalendar(CDbManagerSync& manager, CInternetCalendarFolderInfo& subscription,
                               CServiceBase& service, int& count);
