// ItemOperationRows: the two operations on a command's selected rows that the list commands and the
// export driver share with the item operation checks: the order in which the rows are treated, and the
// marking of later rows that a series already took along.
#pragma once

#include "items/ItemOperationChecks.h"
#include "items/views/LibraryExport.h"

#include <span>

class CBaseObj;
class CBaseVisualItem;

// What the order of rows reads of a table row.
QRVN_ITEMVIEWS_EXPORT CExportRowKey ExportRowKeyOf(const CBaseVisualItem& row);

// CompareExportRows over two table rows: -1, 0 for rows of the same place, or 1 (for a stable sort).
QRVN_ITEMVIEWS_EXPORT int CompareExportRows(const CBaseVisualItem* a, const CBaseVisualItem* b);

// When item is a recurring event, every row after position that shows it is marked as dealt with
// (visualstate::kNotPlaced), so that the command treats the series once. Returns how many it marked.
QRVN_ITEMVIEWS_EXPORT int MarkRowsOfSameSeries(std::span<CBaseVisualItem* const> rows, int position,
                                               const CBaseObj& item);
