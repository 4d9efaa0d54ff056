// ItemOperationRows: the operations on a command's selected rows that the list commands and the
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

// Every row after position that shows the item of the id (a series' occurrences, a multi-day event's
// days) is marked as dealt with (visualstate::kNotPlaced): the command that took the item along at
// position treats it once. Returns how many it marked.
QRVN_ITEMVIEWS_EXPORT int MarkLaterRowsOfItem(std::span<CBaseVisualItem* const> rows, int position, int uid);

// MarkLaterRowsOfItem for an item that is a recurring event (nothing for other items).
QRVN_ITEMVIEWS_EXPORT int MarkRowsOfSameSeries(std::span<CBaseVisualItem* const> rows, int position,
                                               const CBaseObj& item);
