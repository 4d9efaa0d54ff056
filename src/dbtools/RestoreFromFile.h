// RestoreFromFile: the steps of putting a backup in place of the user's database that need no window,
// so that the restore dialog only asks, shows progress and reopens the session around them:
//
//   1. a new temporary name for the restore target;
//   2. the kind of backup, told by its first 7 bytes: a password-protected container ("VLENC") is
//      decrypted into a copy beside the target with the password the caller asks for (again after a
//      wrong one; a cancelled prompt ends the run without a message);
//   3. the restore job (RestoreDatabase.h), which the caller runs (on the restore worker's thread in the
//      program, while the user-interface thread waits);
//   4. the swap: the previous database file moves to a temporary name of its own and the restored file
//      takes its path. A failed second move puts the previous file back, so the user never finds the
//      database path empty.
//
// The decrypted copy never outlives the run, nor does a restore target that was not put in place.
// Messages of the run go through the program's message boxes (the dialog's table of messages).
#pragma once

#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <functional>

// Asks for the password of a protected backup; false when the user cancelled.
using BackupPasswordPrompt = std::function<bool(CString& password)>;
// Runs the restore job (RestoreDatabase) with the backup file, the database path, the restore target
// and the database password, and gives its result.
using RestoreJobRunner = std::function<HRESULT(const CString& backupFile, const CString& databasePath,
                                                const CString& restoreTarget, const CString& password)>;

// Whether the file starts like a password-protected container. fileRead is false when the file cannot
// be opened. A file shorter than 7 bytes is logged and taken as a plain backup.
QRVN_DBTOOLS_EXPORT bool IsProtectedBackupFile(const CString& backupFile, bool& fileRead);

// The whole run for the database at databasePath. restoredPassword receives the password of the
// restored database (the protected backup's password, else empty). Returns 1 when the database file
// was replaced, else 0 (the failure shown to the user, or the prompt cancelled).
QRVN_DBTOOLS_EXPORT int RunRestoreFromFile(const CString& backupFile, const CString& databasePath, const BackupPasswordPrompt& askPassword,
                       const RestoreJobRunner& runJob, CString& restoredPassword);

// The swap of step 4. previousFile receives the temporary name the previous database file was moved
// to (empty when there was none). 0, or the platform's error number (logged); after a failure the
// database path holds what it held before.
QRVN_DBTOOLS_EXPORT HRESULT ReplaceDatabaseFile(const CString& restoredFile, const CString& databasePath, CString& previousFile);
