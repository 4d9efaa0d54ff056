/*
 * Gives selected rows their sorting key and marks later rows of an item already dealt with, so
 * that a command treats it once.
 */
#include "items/views/ItemOperationRows.h"

#include "items/CBaseObj.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"

CExportRowKey ExportRowKeyOf(const CBaseVisualItem& row)
{
    CExportRowKey key;
    key.kind = row.m_kind;
    key.uid = row.m_uid;
    key.exception = row.HasFlags(rowflag::kOccurrence);
    key.date = row.m_date;
    return key;
}

int CompareExportRows(const CBaseVisualItem* a, const CBaseVisualItem* b)
{
    return CompareExportRows(ExportRowKeyOf(*a), ExportRowKeyOf(*b));
}

int MarkLaterRowsOfItem(std::span<CBaseVisualItem* const> rows, int position, int uid)
{
    int marked = 0;
    // Rows up to and including position stay unmarked: with position 1 of four rows, only rows 2
    // and 3 are looked at.
    for (size_t i = size_t(position) + 1; i < rows.size(); ++i) {
        if (rows[i]->m_uid != uid)
            continue;
        rows[i]->m_state |= visualstate::kNotPlaced;
        ++marked;
    }
    return marked;
}

int MarkRowsOfSameSeries(std::span<CBaseVisualItem* const> rows, int position, const CBaseObj& item)
{
    // A single event or a recurring task leaves the rows untouched.
    if (item.GetKind() != itemkind::kEvent || !item.IsRecurring())
        return 0;
    return MarkLaterRowsOfItem(rows, position, item.GetUid());
}
