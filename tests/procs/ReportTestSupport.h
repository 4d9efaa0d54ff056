// Helpers of the report and card reader tests: the report table as the readers see it (shown and
// sorting columns, the owner's user name, the statement tail it wants, the rows it keeps or refuses) and
// the cells of a kept row.
#pragma once

#include "items/CBaseColumnField.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/IReportTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace reporttest {

class ReportTable : public IReportTable {
public:
    explicit ReportTable(std::vector<UINT> columns, std::vector<UINT> sorting = {})
        : m_columns(std::move(columns)), m_sorting(std::move(sorting))
    {
    }
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override
    {
        for (UINT id : m_columns)
            ids.Add(id);
    }
    void GetSortingFieldIds(CUIntArray& ids) const override
    {
        for (UINT id : m_sorting)
            ids.Add(id);
    }
    CString GetOwnerUserName() const override { return u"DBA"; }
    CString GetItemFieldText(CUIntArray& /*fieldIds*/, bool firstPaint) override
    {
        m_tailAsked = true;
        m_firstPaintSeen = firstPaint;
        return m_tail;
    }
    bool ShowsMultiLineNotes() const override { return m_multiLine; }
    bool AddVisualItem(CBaseVisualItem* item) override
    {
        if (m_refuse) {
            delete item;
            return false;
        }
        m_rows.emplace_back(item);
        return true;
    }

    const CBaseVisualItem* Find(int uid) const
    {
        for (const auto& row : m_rows)
            if (row->m_uid == uid)
                return row.get();
        return nullptr;
    }
    const CBaseVisualItem& Row(int uid) const
    {
        const CBaseVisualItem* row = Find(uid);
        if (row == nullptr) {
            ADD_FAILURE() << "no row " << uid;
            return *m_rows.front();
        }
        return *row;
    }

    std::vector<UINT> m_columns;
    std::vector<UINT> m_sorting;
    CString m_tail;
    bool m_multiLine = false;
    bool m_refuse = false;
    bool m_tailAsked = false;
    bool m_firstPaintSeen = false;
    std::vector<std::unique_ptr<CBaseVisualItem>> m_rows;
};

inline CString TextOf(const CBaseVisualItem& row, UINT fieldId)
{
    const auto* field = dynamic_cast<const CTextColumnField*>(row.FindField(fieldId));
    return field != nullptr ? field->GetText() : CString(u"<none>");
}

inline COleDateTime DateOf(const CBaseVisualItem& row, UINT fieldId)
{
    const auto* field = dynamic_cast<const CDateTimeColumnField*>(row.FindField(fieldId));
    if (field == nullptr) {
        ADD_FAILURE() << "no date cell " << fieldId;
        return COleDateTime();
    }
    return field->GetDateTime();
}

// The field ids of the row's cells, in their order.
inline std::vector<UINT> CellIds(const CBaseVisualItem& row)
{
    std::vector<UINT> ids;
    for (int i = 0; i < row.GetFieldCount(); ++i)
        ids.push_back(row.GetFieldAt(i)->GetFieldId());
    return ids;
}

} // namespace reporttest
