// SortingColumns: the list of columns a table sorts by, in the order they were added, and its update.
#pragma once

#include <vector>

#include "ui/controls/LibraryExport.h"

struct QRVN_UICONTROLS_EXPORT CSortingColumnInfo {
    virtual ~CSortingColumnInfo() = default;
    int m_nColumn = 0;
    int m_nDirection = 0;
};

// Sets the direction of the column's record, or adds a record at the end for a column not yet in the
// list. 1 when a record was added, 0 when one was changed.
QRVN_UICONTROLS_EXPORT int SetSortingColumn(std::vector<CSortingColumnInfo>& columns, int column, int direction);
