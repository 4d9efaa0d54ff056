// WorkerSyncEmbed: one synchronization run as SynchronizeP performs it (core/sync/SyncEntryPoint.h has
// the arguments): the run's log on the program's log file, the checks, a database session of the
// library's own, the Google or internet-calendar run, its recorded result, the change flags and the time
// handed back.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <cstdint>

class CCategoryMan;
class CCustomColumnMan;
class CDbManagerSync;

QRVN_SYNC_EXPORT uint32_t RunSynchronizeP(HWND window, uint32_t programVersion, const char16_t* server, const char16_t* databasePath,
                         const char16_t* user, const char16_t* password, const char16_t* keyPassword,
                         int32_t protocol, int32_t port, HANDLE logFile, int32_t mode, int32_t googleRun,
                         int32_t onlyNewCalendars, uint32_t* changeFlags, uint64_t* lastSyncTime);

// The run driver: categories and field descriptions, then the run of the kind, its result recorded.
QRVN_SYNC_EXPORT HRESULT RunEmbeddedSync(HWND window, DWORD programVersion, const CString& user, CDbManagerSync& manager, int mode,
                        int googleRun, int onlyNewCalendars, uint32_t* changeFlags, uint64_t* lastSyncTime);
