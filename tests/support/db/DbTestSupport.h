// The helpers of the database tests (the library qrvn_dbtestsupport), one for each need, and the log
// capture all test programs share (support/CapturedAppLog.h):
//   DbQueries.h            statements and queries on any connection, attaching, thrown codes
//   EmptyDatabase.h        a new, empty database
//   SchemaSourceDatabase.h a database made from the schema source (cached, copied per test)
//   CreatedDatabase.h      the built template, and databases made by the program's creation code from it
//   PrivateServer.h        a Firebird server of the test's own on 127.0.0.1
//   ItemRows.h             item rows written straight into the tables
#pragma once

#include "db/CDbTransaction.h" // what nearly every database test runs its statements in
#include "support/CapturedAppLog.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"
#include "support/db/EmptyDatabase.h"
#include "support/db/ItemRows.h"
#include "support/db/PrivateServer.h"
#include "support/db/SchemaSourceDatabase.h"
