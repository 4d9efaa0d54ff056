// ProtectedDatabaseCopy: the copy of the database file that is kept when a database password is set
// (and the container password rule it shares with the protected backups). The copy is the database
// file as it was before the encryption, in the password-protected container format
// (EncryptedContainer.h), named after the database file and the local time:
//     D/Cal.fdb, 7 March 2024 09:05  ->  D/Cal-(2024-03-07-0905).fde
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "platform/base/PlatformTypes.h"

// The container password of protected copies and backups: the password, a fixed three-character
// separator, the password reversed. Backup and restore must use the same rule.
QRVN_DB_EXPORT CString MakeProtectedContainerPassword(const CString& password);

// The name of the kept copy: the database path without its extension (a name without one keeps its
// full name), "-(YYYY-MM-DD-hhmm).fde".
QRVN_DB_EXPORT CString FormatProtectedCopyPath(const CString& databasePath, const SYSTEMTIME& localTime);

// Writes the database file into a container at copyPath under the container password of the
// database password. Call it while the database is detached, so the file is consistent. The plain
// database is never copied: the container is written beside copyPath and moved over it when
// complete. On failure (logged) copyPath is removed and the code returned (0x8000FFFF for a file
// that cannot be opened, the container codes otherwise).
QRVN_DB_EXPORT HRESULT WriteProtectedDatabaseCopy(const CString& databaseFile, const CString& copyPath, const CString& password);
