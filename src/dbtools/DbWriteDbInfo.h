// DbWriteDbInfo: the database information row (DBINFO, UID 1), which holds the database identity
// record in DATA1 and a companion text in DATA2. Creation writes it, the upgrade rewrites it and a
// restore re-stamps it; V_INTEGRITY reads it at every connection.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/CStringT.h"

// Writes (inserts or replaces) the row with UID 1; both texts are cut to 1023 characters. Prepared,
// executed once and freed in the caller's transaction; a failure is thrown as a CDbStatus*.
QRVN_DBTOOLS_EXPORT void DbWriteDbInfo(CDbDataBase* db, CDbTransaction* tr, const CString& info, const CString& companion);

// The companion text a new database gets: the product and the schema version it was made with
// ("Quorvane 4.0.0.0"), for a person reading the row; nothing checks it.
QRVN_DBTOOLS_EXPORT CString MakeDatabaseCompanionText();
