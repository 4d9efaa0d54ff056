// SupportDatabaseAdmin: the work the engine's service manager does for the program: backups (proved by
// a restore before they take the place of an older one), restores into new database files, and the
// header statistics, which tell whether a database is shut down for maintenance. Every run reads the
// service's output line by line until it ends (one output loop for all of them).
//
// Connection parameters: protocol (1 TCP, 4 in-process; ConnectionStrings.h), server (empty for local
// access), port, and the user and password the service manager is attached with. Nothing here shows a
// window; failures are logged where they happen and returned as result codes (0 success).
#pragma once

#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <vector>

// The header statistics of the database file: shutDown is 0 on entry and 1 when a header line names a
// multi-user or single-user maintenance shutdown. Every line of the statistics is written to the
// application log. Returns 0, the status code of a failed attachment, start or query, 0x80040552 for an
// answer of the service that is not a line, or for a path the parameter block cannot hold.
QRVN_DBTOOLS_EXPORT HRESULT GetDatabaseShutdownState(int protocol, const CString& server, int port, const CString& databasePath,
                                 const CString& user, const CString& password, int& shutDown);

// One answer of the service to a request for the next output line (isc_info_svc_line), as the output loop
// reads it: 0 with ended set at the end of the output (an empty line or isc_info_end), 0 with an empty line
// and ended clear when the next line is not ready yet (an empty line followed by isc_info_data_not_ready),
// 0 with the line (the service's bytes) otherwise; 0x80040552, logged with the byte found, for an answer
// that starts with another item or a line not followed by isc_info_end.
QRVN_DBTOOLS_EXPORT HRESULT ReadServiceOutputLine(const char* answer, int answerSize, CStringA& line, bool& ended);

// Whether a line of the header statistics says that the database is shut down for maintenance.
QRVN_DBTOOLS_EXPORT bool IsMaintenanceShutdownLine(const CStringA& line);

// Backs the database up into backupFile. The backup is first written to a temporary file and proved by
// restoring it into a throw-away database that is attached and dropped; with a backup password it is
// then wrapped in a password-protected container (EncryptedContainer.h, under the container password
// of ProtectedDatabaseCopy.h); only then it is moved to backupFile, replacing a file there. So a failed
// backup leaves neither a temporary file nor anything new under backupFile, and an existing backup is
// replaced only by a proved one. Returns 0, the code of the failing step (logged), the platform's
// error number when the final move fails, or 0x80040552 for a path the parameter block cannot hold.
QRVN_DBTOOLS_EXPORT HRESULT BackupDatabaseToFile(int protocol, const CString& server, int port, const CString& databasePath,
                             const CString& backupFile, const CString& user, const CString& password,
                             const CString& backupPassword);
// BackupDatabaseToFile between the log lines "Back up database <connection> to <file> (<user>)" and
// "Backup successfully completed." (or the failure line with the same three values).
QRVN_DBTOOLS_EXPORT HRESULT BackupDatabase(int protocol, const CString& server, int port, const CString& databasePath,
                       const CString& backupFile, const CString& user, const CString& password,
                       const CString& backupPassword);
// Restores a plain backup file into the new database file newDatabasePath, which must not exist. A
// failed restore leaves no new file. 0, or the code of the run (0x80040553 when the service reported an
// error line; the engine's status of a failing attachment, start or query).
QRVN_DBTOOLS_EXPORT HRESULT RestoreBackupFile(int protocol, const CString& server, int port, const CString& backupFile,
                          const CString& newDatabasePath, const CString& user, const CString& password);

// One output line of a backup or restore: the text to log (the utility's "gbak:" prefix taken off,
// trimmed) and whether the line reports an error, which fails the run once it is logged.
QRVN_DBTOOLS_EXPORT bool ReadBackupServiceLine(const CStringA& line, CString& logText);

// The multi-user maintenance state: the database shut down so that only the administrator (SYSDBA, the
// owner) may attach, and back to normal. Existing attachments are waited for up to timeoutSeconds
// (force: cut after that many seconds, else the shutdown fails when any are left). Returns 0, the
// engine's status of a failed attachment, start or query (0x80040553 when a failed query carries no
// code), 0x80040552 for an answer that is not an output line or a path the block cannot hold.
QRVN_DBTOOLS_EXPORT HRESULT ShutdownDatabaseMulti(int protocol, const CString& server, int port, const CString& databasePath,
                              const CString& user, const CString& password, int timeoutSeconds, bool force);
QRVN_DBTOOLS_EXPORT HRESULT BringDatabaseOnline(int protocol, const CString& server, int port, const CString& databasePath,
                            const CString& user, const CString& password);
// The file's forced writes: on, every page the engine writes reaches the disk before the write returns;
// off, the system keeps the pages and writes them later (much faster, but a crash of the system may
// lose or tear them). Changed through the properties action as the database's owner or administrator;
// the same returns as the maintenance state's.
QRVN_DBTOOLS_EXPORT HRESULT SetDatabaseForcedWrites(int protocol, const CString& server, int port,
                                                    const CString& databasePath, const CString& user,
                                                    const CString& password, bool forcedWrites);
// Their start blocks: the properties action, the path (UTF-8 after a 2-byte length), then the shutdown
// mode "multi" and the force (41) or attachments (42) tag with the timeout, or the online mode "normal".
// False when the path does not fit.
QRVN_DBTOOLS_EXPORT bool BuildShutdownMultiBlock(const CString& databasePath, int timeoutSeconds, bool force, std::vector<char>& block);
QRVN_DBTOOLS_EXPORT bool BuildOnlineBlock(const CString& databasePath, std::vector<char>& block);
