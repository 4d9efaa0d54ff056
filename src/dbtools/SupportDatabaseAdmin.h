// SupportDatabaseAdmin: the work the engine's service manager does for the program. So far the header
// statistics, which tell whether a database is shut down for maintenance; every run reads the service's
// output line by line until it ends (the output loop below is the one every service run shares).
//
// Connection parameters: protocol (1 TCP, 4 in-process; ConnectionStrings.h), server (empty for local
// access), port, and the user and password the service manager is attached with. Nothing here shows a
// window; failures are logged where they happen and returned as result codes (0 success).
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The header statistics of the database file: shutDown is 0 on entry and 1 when a header line names a
// multi-user or single-user maintenance shutdown. Every line of the statistics is written to the
// application log. Returns 0, the status code of a failed attachment, start or query, 0x80040552 for an
// answer of the service that is not a line, or for a path the parameter block cannot hold.
HRESULT GetDatabaseShutdownState(int protocol, const CString& server, int port, const CString& databasePath,
                                 const CString& user, const CString& password, int& shutDown);

// One answer of the service to a request for the next output line (isc_info_svc_line), as the output loop
// reads it: 0 with ended set at the end of the output (an empty line or isc_info_end), 0 with the line
// (the service's bytes) otherwise; 0x80040552, logged with the byte found, for an answer that starts with
// another item or a line not followed by isc_info_end.
HRESULT ReadServiceOutputLine(const char* answer, int answerSize, CStringA& line, bool& ended);

// Whether a line of the header statistics says that the database is shut down for maintenance.
bool IsMaintenanceShutdownLine(const CStringA& line);
