/*
 * Reads the flag from the module's options and answers false when there is no module.
 */
#include "sync/SyncDiagnosticMode.h"

#include "sync/CWorkerSyncDllApp.h"

bool IsSyncDiagnosticMode()
{
    CWorkerSyncDllApp* module = GetSyncModule();
    return module && module->Options().m_syncDiagnosticMode;
}
