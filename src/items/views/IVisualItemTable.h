// IVisualItemTable: what an item asks of the table it builds a row or drawn item for. The tables of
// the user interface implement it; the item model only reads the table's shape: whether it wants
// list rows or drawn calendar items, which columns it shows and sorts by, and whether it shows
// contact cards.
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

class QRVN_ITEMVIEWS_EXPORT IVisualItemTable {
public:
    virtual ~IVisualItemTable() = default;

    // True for a list table (rows of column cells), false for a calendar table (drawn items).
    virtual bool IsListTable() const = 0;
    // The field identifiers of the shown (header) columns, in their order.
    virtual void GetColumnFieldIds(CUIntArray& ids) const = 0;
    // The field identifiers of the grouping and sorting columns, in their order.
    virtual void GetSortingFieldIds(CUIntArray& ids) const = 0;
    // Contact tables: whether the table shows large or small cards instead of rows.
    virtual bool ShowsLargeCards() const { return false; }
    virtual bool ShowsSmallCards() const { return false; }
};
