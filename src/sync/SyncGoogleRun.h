// SyncGoogleRun: the Google run: every calendar, contact group and task list the user selected for Google
// synchronization, one session each, after the account record and the folder lists were brought up to
// date on full runs (every mode but FAST). The run adds up the sessions' changes and answers the code of
// the last session that ran; a hard failure of one folder ends the loop.
//
// Every folder runs with the record of the account it belongs to: a user may keep the folders of more
// than one Google account, and each account's tokens must only ever reach that account's folders.
#pragma once

#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <functional>
#include <map>
#include <memory>

class CCategoryMan;
class CCustomColumnMan;
class CDbManagerSync;
class CServiceGCal;

namespace googlerun {
constexpr HRESULT kOutOfMemory = 14;
} // namespace googlerun

// The selected folders of the user's Google accounts, with the account each belongs to (its S_DEVICE
// row) and the accounts' records by row.
class QRVN_SYNC_EXPORT CGoogleFoldersArray : public COwningPtrArray<CGoogleFolderInfo> {
public:
    ~CGoogleFoldersArray() { DeleteAll(); }
    void AddFolder(CGoogleFolderInfo* folder, int deviceRow);
    int GetDeviceRow(int index) const;
    // The record of the folder's account; the fallback when the account's record is unknown.
    CGoogleAccountInfo& AccountOf(int index, CGoogleAccountInfo& fallback);

    std::map<int, CGoogleAccountInfo> accounts;

private:
    std::map<const CGoogleFolderInfo*, int> m_deviceRows;
};

// The whole run; full is false only in mode FAST. The counters start at 0 in the caller.
QRVN_SYNC_EXPORT HRESULT RunGoogleSync(HWND window, DWORD version, CDbManagerSync& manager, CCategoryMan& categories,
                      CCustomColumnMan& fields, bool full, int& localChanges, int& remoteChanges);
// The user's Google accounts and their selected folders; account receives the last account's record and
// the service its tokens.
QRVN_SYNC_EXPORT HRESULT LoadGoogleAccount(CDbManagerSync& manager, CGoogleAccountInfo& account, CServiceGCal& service,
                          CGoogleFoldersArray& folders);

// One session for one folder: the counts receive the changes of each side (-1 when the session had
// nothing to do).
QRVN_SYNC_EXPORT HRESULT SyncGoogleCalendarFolder(HWND window, DWORD version, CDbManagerSync& manager, CCategoryMan& categories,
                                 CGoogleAccountInfo& account, CServiceGCal& service, CGoogleFolderInfo& folder,
                                 bool full, int& localCount, int& remoteCount);
QRVN_SYNC_EXPORT HRESULT SyncGoogleContactsFolder(HWND window, DWORD version, CDbManagerSync& manager, CCategoryMan& categories,
                                 CCustomColumnMan& fields, CGoogleAccountInfo& account, CServiceGCal& service,
                                 CGoogleFolderInfo& folder, bool full, int& localCount, int& remoteCount);
QRVN_SYNC_EXPORT HRESULT SyncGoogleTaskListFolder(HWND window, DWORD version, CDbManagerSync& manager, CCategoryMan& categories,
                                 CGoogleAccountInfo& account, CServiceGCal& service, CGoogleFolderInfo& folder,
                                 bool full, int& localCount, int& remoteCount);

// A new installation stamp asks the next full run to synchronize all calendar items again ("SAA" 1).
QRVN_SYNC_EXPORT void CheckInstallStamp();
// Logs the zone of the account's calendars ("TZ-G-...") when a calendar is selected; a failed request
// answers its code, an unreadable answer only logs.
QRVN_SYNC_EXPORT HRESULT LogGoogleCalendarTimeZone(CDbManagerSync& manager, CServiceGCal& service, CGoogleFoldersArray& folders);

// ---- The folder loop, apart so that it can run with other session runners ----

// One session of a folder with the folder's account record.
using GoogleFolderRunner = std::function<HRESULT(CGoogleAccountInfo& account, CGoogleFolderInfo& folder,
                                                 int& localCount, int& remoteCount)>;
struct QRVN_SYNC_EXPORT GoogleFolderRunners {
    GoogleFolderRunner calendar;
    GoogleFolderRunner contacts;
    GoogleFolderRunner taskList;
};
// Runs the selected folders in array order, each as the manager's current folder, with its account's
// tokens in the service. Code 0 adds the session's counts; 1 and the soft codes go on without counting;
// any other code ends the loop and is answered. Answers the last session's code (0 when none ran).
QRVN_SYNC_EXPORT HRESULT RunGoogleFolderLoop(CDbManagerSync& manager, CServiceGCal& service, CGoogleAccountInfo& account,
                            CGoogleFoldersArray& folders, const GoogleFolderRunners& runners, int& localChanges,
                            int& remoteChanges);
// The one-shot requests "SAC", "SAA" and "SAT" are consumed by a full run; a value with bit 0x10 stays.
QRVN_SYNC_EXPORT void ConsumeFullSyncRequests();
// Stores the account record once the service renewed its tokens during the run (the record takes the
// new access token); failures are logged.
QRVN_SYNC_EXPORT void StoreRenewedAccount(CDbManagerSync& manager, CGoogleAccountInfo& account, CServiceGCal& service);

class CSyncManBase;
// What the three session runners share once their storages and manager are built: the session runs
// (an escaping exception becomes 0x80040550 with "Restart %s"), 0x80040702 and 0x80040703 become 0 with
// both counts -1, any other code gives the storages' change counts; a hard code writes the result block.
// Destroys the session (and with it both storages).
QRVN_SYNC_EXPORT HRESULT RunGoogleFolderSession(HWND window, CDbManagerSync& manager, CSyncManBase* session, bool full,
                               int& localCount, int& remoteCount);
class CSyncStorageDatabase;
// Builds a folder's session over a new database side (newSession builds the kind's Google side and
// manager, which takes both sides) and runs it as above. Lack of memory while building answers 14.
using GoogleSessionBuilder = std::function<CSyncManBase*(std::unique_ptr<CSyncStorageDatabase> database)>;
QRVN_SYNC_EXPORT HRESULT RunNewGoogleFolderSession(HWND window, CDbManagerSync& manager, CCategoryMan& categories, bool full,
                                  int& localCount, int& remoteCount, const GoogleSessionBuilder& newSession);
