// DbRoutineGrants: the rights of the procedure and trigger bodies, derived from what the bodies use.
// The roles READER and STANDARD run procedures; the item tables themselves are read only by the bodies,
// which check private items and folder rights on the way. A body may use only what its own grants
// (or the user's) allow, so every body needs a grant on each table it reads and on each procedure it
// calls. The engine records these uses in RDB$DEPENDENCIES when it compiles a body; the grants are made
// from there, after the bodies are in, so a body written later is covered without a list kept by hand.
// The writes of the bodies stay the schema's own grants (19_grants.sql, 20_grants_bodies.sql).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "dbtools/LibraryExport.h"

#include <string>
#include <vector>

// The grants that the bodies of the database lack: "GRANT SELECT ON <table> TO PROCEDURE|TRIGGER <name>"
// for each table a body reads, "GRANT EXECUTE ON PROCEDURE <callee> TO PROCEDURE|TRIGGER <name>" for each
// procedure it calls; empty when every body has its rights. Read in the transaction; a failure is logged
// and thrown as a CDbStatus*.
QRVN_DBTOOLS_EXPORT std::vector<std::string> DbFindMissingRoutineGrants(CDbDataBase* db, CDbTransaction* tr);

// Gives the bodies the grants that DbFindMissingRoutineGrants names, in the transaction (commit it
// before the bodies run). A failure is logged and thrown as a CDbStatus*.
QRVN_DBTOOLS_EXPORT void DbGrantRoutineDependencies(CDbDataBase* db, CDbTransaction* tr);

// Takes every right on tables from the roles READER and STANDARD: an older file let them read the item
// tables directly. The schema's own grants are given again afterwards (the upgrade does). A failure is
// logged and thrown as a CDbStatus*.
QRVN_DBTOOLS_EXPORT void DbRevokeRoleTableRights(CDbDataBase* db, CDbTransaction* tr);
