#include "db/ColumnIds.h"

namespace {

// Index 0 is unused, so an id is its own index.
constexpr const char* kNames[] = {
    nullptr,
#define QRVN_COLUMN(id, identifier, name) name,
#include "db/ColumnIds.inc"
#undef QRVN_COLUMN
};
static_assert(sizeof kNames / sizeof kNames[0] == kLastColumnId + 1, "one name per column id");

// Each entry's id must be its place in the table.
constexpr bool IdsAreDense()
{
    int expected = 0;
#define QRVN_COLUMN(id, identifier, name) if (id != ++expected) return false;
#include "db/ColumnIds.inc"
#undef QRVN_COLUMN
    return expected == kLastColumnId;
}
static_assert(IdsAreDense(), "column ids run from 1 to 397 without gaps");

} // namespace

const char* GetColumnIdName(int columnId)
{
    if (columnId < kFirstColumnId || columnId > kLastColumnId)
        return nullptr;
    return kNames[columnId];
}
