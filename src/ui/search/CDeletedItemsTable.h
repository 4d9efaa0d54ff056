// CDeletedItemsTable: the table of the deleted-items list (table kind 11, settings of
// "DeletedItems"): one row per item of every kind moved to the Deleted Items folder, by title.
#pragma once

#include "ui/search/CListReportTable.h"

class QRVN_UISEARCH_EXPORT CDeletedItemsTable : public CListReportTable {
public:
    static constexpr int kSettingsKind = 75;
    CDeletedItemsTable();
};
