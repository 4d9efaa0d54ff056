// DbStatementPlan: the engine's access plan of a prepared statement, as the engine words it ("PLAN ..."
// per stream: which index serves which table, NATURAL for a table read in full). Tests and benchmarks
// read it to check that a selection is served by the indices written for it.
#pragma once

#include "db/CDbStatement.h"
#include "db/LibraryExport.h"

#include <string>

// The plan of the prepared statement (isc_info_sql_get_plan) into plan; the statement's status holds the
// result. 0, the client's code, or 0x80040553 when the engine's answer does not fit the buffer.
QRVN_DB_EXPORT HRESULT GetStatementPlan(CDbStatement& statement, std::string& plan);
