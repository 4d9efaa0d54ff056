// DbScriptsAdmin: the statement functions of the administrative kind, outside the item procedure
// families: the list of the database's attachments, the registration of a database user (I_USER) and
// the one-time data conversion of an upgrade (UPDATE_DB) with its removal. They follow the calling
// frame of every statement function (DbCallFrame.h): the caller's connection and open transaction
// first, the statement runs in that transaction, a failure leaves as a thrown CDbStatus* (logged).
//
// The file depends on the database layer only: the database manager base may take it over as it is.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "db/UserConnInfo.h"
#include "platform/base/PlatformTypes.h"

// The program's own administrative user: all its attachments count as one.
inline constexpr const char16_t* kDbAdministratorUser = u"DBA";

// Fills the list (appending) with the attachments the program has to take into account: the engine's
// own worker attachments ("Garbage Collector", "Cache Writer", any letter case) are left out, and of the
// attachments of the user exactly "DBA" only the first is listed. Fewer than two entries mean that no
// other user is connected. Each row is also written to the application log while it is open. Returns
// 0; a failing fetch is logged and ends the list with the rows read so far; a failure to allocate,
// prepare or execute the query is thrown.
QRVN_DBTOOLS_EXPORT HRESULT DbListAttachments(CDbDataBase* db, CDbTransaction* tr, CUserConnInfoArray& list);

// Whether the engine is encrypting or decrypting the pages (MON$CRYPT_PAGE set): its thread for it is
// listed among the attachments, as a user's attachment of SYSDBA, until it is done. A failure is thrown.
QRVN_DBTOOLS_EXPORT bool DbIsEngineCrypting(CDbDataBase* db, CDbTransaction* tr);

// Registers a database user in USERS through I_USER (limit 1, no display name). A user registered
// already is no failure (0); the procedure's refusal of a further user (its exception number 2) is
// thrown as QRVN_E_TOO_MANY_USERS; any other failure is thrown as it is. Returns 0.
QRVN_DBTOOLS_EXPORT HRESULT DbExec_I_USER(CDbDataBase* db, CDbTransaction* tr, const CString& userName);

// Runs UPDATE_DB for the given database version (the data conversion of an upgrade). Throws on failure.
QRVN_DBTOOLS_EXPORT void DbExec_UPDATE_DB(CDbDataBase* db, CDbTransaction* tr, int version);
// Drops the procedure UPDATE_DB. Throws on failure.
QRVN_DBTOOLS_EXPORT void DbDropUpdateDb(CDbDataBase* db, CDbTransaction* tr);
