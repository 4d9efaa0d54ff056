// CAddInstanceParams: what adding the occurrences of one item to one table needs: the table that takes
// the drawn items, the view's filter (null: every occurrence) and the view's notes-text mode.
#pragma once

#include "items/views/LibraryExport.h"

class CBaseTable;
class IViewFilter;

class QRVN_ITEMVIEWS_EXPORT CAddInstanceParams {
public:
    virtual ~CAddInstanceParams() = default;

    CBaseTable* m_table = nullptr;
    const IViewFilter* m_filter = nullptr;
    int m_notesMode = 0;
};
