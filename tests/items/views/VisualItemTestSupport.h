// Helpers for the tests of rows and drawn items: a table of chosen shape, and readers of cells.
#pragma once

#include "items/views/CBaseVisualItem.h"
#include "platform/base/Containers.h"
#include "items/views/IVisualItemTable.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace visualtest {

class TestTable : public IVisualItemTable {
public:
    TestTable(bool list, std::initializer_list<UINT> columns, std::initializer_list<UINT> sorting = {})
        : m_list(list), m_columns(columns), m_sorting(sorting)
    {
    }

    bool IsListTable() const override { return m_list; }
    void GetColumnFieldIds(CUIntArray& ids) const override { Fill(ids, m_columns); }
    void GetSortingFieldIds(CUIntArray& ids) const override { Fill(ids, m_sorting); }
    bool ShowsLargeCards() const override { return largeCards; }
    bool ShowsSmallCards() const override { return smallCards; }

    bool largeCards = false;
    bool smallCards = false;

private:
    static void Fill(CUIntArray& ids, const std::vector<UINT>& from)
    {
        ids.RemoveAll();
        for (UINT id : from)
            ids.Add(id);
    }

    bool m_list;
    std::vector<UINT> m_columns;
    std::vector<UINT> m_sorting;
};

// The field ids of the row's cells in their order (0 for a null cell).
inline std::vector<UINT> CellIds(const CBaseVisualItem& row)
{
    std::vector<UINT> ids;
    for (int i = 0; i < row.GetFieldCount(); ++i)
        ids.push_back(row.GetFieldAt(i) ? row.GetFieldAt(i)->GetFieldId() : 0);
    return ids;
}

// The text of the row's cell of the column; "<none>" when the row has no such cell.
inline CString CellText(const CBaseVisualItem& row, UINT id)
{
    const CBaseColumnField* field = row.FindField(id);
    return field ? field->GetText() : CString(u"<none>");
}

template <typename T>
std::unique_ptr<T> Take(CBaseVisualItem* item)
{
    return std::unique_ptr<T>(static_cast<T*>(item));
}

} // namespace visualtest
