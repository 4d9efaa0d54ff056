// CCustomizeViewTablePage: the customization page of the list views (contacts, events, notes, tasks,
// deleted items, linked items and the others on a table): the font, the table's columns ("Colu&mns...",
// applied and stored at once, even if the sheet is cancelled), its sort order and, for the event list
// (63), whether past items are included ("IPI").
#pragma once

#include "ui/options/CCustomizeViewBasePage.h"

class CBaseTable;
class CBaseTableReport;

class QRVN_UIOPTIONS_EXPORT CCustomizeViewTablePage : public CCustomizeViewBasePage {
public:
    static constexpr UINT kTemplateId = 30856;
    static constexpr int kColumns = 1260, kIncludePast = 1175;

    CCustomizeViewTablePage(int viewKind, CBaseTable* table, UINT templateId = kTemplateId);

    BOOL OnInitDialog() override;
    BOOL LoadSettings() override;
    BOOL SaveSettings() override;
    // The sort order dialog on the page's own table; the fields the user agreed to show join its columns.
    void EditSortOrder() override;
    // The column chooser on the page's table: on OK the columns are applied and stored at once.
    void EditColumns();

    CBaseTable* GetTable() const { return m_table; }
    // The table as a report table (null for the card and people tables, which have no columns).
    CBaseTableReport* GetReportTable() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CBaseTable* m_table;
};
