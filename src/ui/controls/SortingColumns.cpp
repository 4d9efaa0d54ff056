/*
 * Keeps one record per column added through it: a known column changes direction in place and
 * keeps its rank, a new one becomes the last sort key.
 */
#include "ui/controls/SortingColumns.h"

#include <algorithm>

int SetSortingColumn(std::vector<CSortingColumnInfo>& columns, int column, int direction)
{
    auto found = std::find_if(columns.begin(), columns.end(),
                              [column](const CSortingColumnInfo& info) { return info.m_nColumn == column; });
    if (found != columns.end()) {
        found->m_nColumn = column;
        found->m_nDirection = direction;
        return 0;
    }
    CSortingColumnInfo added;
    added.m_nColumn = column;
    added.m_nDirection = direction;
    columns.push_back(added);
    return 1;
}
