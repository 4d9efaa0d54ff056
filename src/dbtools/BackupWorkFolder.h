// BackupWorkFolder: where a backup keeps its temporary backup file and the copy it restores to verify it.
// Both hold a whole database (every user's private items), so they live in a folder of the program's own
// in the temporary folder, the user's alone: "Quorvane-<account>-backup" (0700), with a sub-folder per
// process named after its id. The process holds a lock on a file in its sub-folder while a backup runs and
// removes the sub-folder when the backup ends; a backup that is cut short (the program ended at log-out,
// crashed or was killed) leaves its files there, and the next backup, of any process, removes every
// sub-folder whose lock nobody holds any more.
#pragma once

#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"

// "<temp>/Quorvane-<account>-backup", made private; empty (logged) when the temporary folder cannot hold it
// or the folder is not the user's alone (a link, another user's folder).
QRVN_DBTOOLS_EXPORT CString GetBackupWorkRoot();

// This process's sub-folder (made and locked on the first call after a release); empty, logged, on failure.
QRVN_DBTOOLS_EXPORT CString GetBackupWorkFolder();

// Removes this process's sub-folder with what is in it and lets its lock go (the end of a backup), and the
// shared folder when nothing else is in it.
QRVN_DBTOOLS_EXPORT void ReleaseBackupWorkFolder();

// A new empty file with a unique name in this process's sub-folder; empty (logged) on failure.
QRVN_DBTOOLS_EXPORT CString CreateBackupWorkFile();

// Removes the sub-folders of processes that ended, with what they left; returns how many it removed.
QRVN_DBTOOLS_EXPORT int RemoveDeadBackupWork();
