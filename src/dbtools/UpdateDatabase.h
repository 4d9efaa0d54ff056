// UpdateDatabase: the upgrade of a database file written by an older version of the program. It never
// works on the user's file itself: it copies the file, checks the copy's identity record (a copy it
// refuses gets no backup), backs the copy up through the service manager, brings the copy's schema up
// to date (UpdateSteps) and only then puts the copy in place of the file,
// keeping the old file under the database path with ".tmp" appended and the backup in the backup
// folder. Should the final swap fail, the old file goes back to its path, so the user never finds the
// database gone.
//
// The work of the upgrade thread: it runs on the caller's thread with connections of its own (as the
// program's administrative user "DBA", in the connection kind and port of the global options) and
// shows no window, except the engine's message when the template cannot be attached.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"
#include "platform/window/MessageCore.h"

// File handling of the upgrade failed (and was logged).
constexpr HRESULT kDbUpgradeFileFailure = static_cast<HRESULT>(0x8000FFFF);

// The upgrade of the file at path; password is the database password (empty for a database without
// one). 0, or the code of the failing step (logged); on failure the file at path is unchanged.
QRVN_DBTOOLS_EXPORT HRESULT UpdateDatabase(const CString& path, const CString& password);

// The checks, the step list and the finishing work on an attached copy of a database, whose user is
// its creator. The template named by the install setting is attached with protocol, port and server (as
// DBA in the role PUBLIC, like creation does; user, password and character set are those of the copy's
// connection, which reconnects with its own).
// 0 or the code (logged); the copy is then partly upgraded and must be thrown away.
QRVN_DBTOOLS_EXPORT HRESULT UpdateSteps(CDbDataBase* db, int protocol, int port, const CString& server, const CString& user,
                    const CString& password, const CString& characterSet);

// Commits the transaction, detaches, attaches again with the parameters of the last attachment (with another
// character set when one is given) and starts a write transaction on the same object, so that later statements
// see the committed metadata. Throws.
QRVN_DBTOOLS_EXPORT void ReconnectForUpgrade(CDbDataBase* db, CDbTransaction* tr, const CString& characterSet = CString());

// UPDATE DBINFO SET DATA1=? WHERE UID=? with UID 1, in the transaction. Throws on failure.
QRVN_DBTOOLS_EXPORT void DbWriteDbInfoData1(CDbDataBase* db, CDbTransaction* tr, const CString& info);

// The file name of the upgrade's backup: the database file's name without its extension,
// "-backup-(YYYY-MM-DD-hhmm).fbk" ("Calendar.fdb" on 5 March 2024 at 09:07 gives
// "Calendar-backup-(2024-03-05-0907).fbk").
QRVN_DBTOOLS_EXPORT CString FormatUpgradeBackupName(const CString& databasePath, const SYSTEMTIME& localTime);
