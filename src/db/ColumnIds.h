// ColumnIds: the small integers that stand for column and parameter names in statements. The
// containers of statement values carry the id of each field and ask for its name only when they
// write the text of a statement (SET lists, SELECT column lists); rows are read by id.
#pragma once

enum ColumnId : int {
#define QRVN_COLUMN(id, identifier, name) COLID_##identifier = id,
#include "db/ColumnIds.inc"
#include "db/LibraryExport.h"
#undef QRVN_COLUMN
};

constexpr int kFirstColumnId = 1;
constexpr int kLastColumnId = 397;

// The upper-case SQL name of an id ("UID" for 251, "RDB$PASSWD" for 397); null outside 1 to 397.
// A direct index: the same cost for every id.
QRVN_DB_EXPORT const char* GetColumnIdName(int columnId);
