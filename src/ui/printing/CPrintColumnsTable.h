// CPrintColumnsTable: the table style page's column table: the columns a printed list of one kind
// shows when the list's own print columns are chosen ("TCS"), kept in the style's section of that kind
// ("Printing\Table\Tasks" ...). It offers the kind's default print columns, and the column chooser the
// kind's complete set.
#pragma once

#include "ui/printing/LibraryExport.h"
#include "ui/tables/CBaseTableReportPrintDlgCtrl.h"

class QRVN_UIPRINTING_EXPORT CPrintColumnsTable : public CBaseTableReportPrintDlgCtrl {
public:
    explicit CPrintColumnsTable(int tableKind) : m_nTableKind(tableKind) {}

    CString& GetKindName(CString& name) override;
    // Selector 0: the kind's default print columns and the column it sorts by; 1: its complete set.
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;
    void GetPrintTableFieldIds(CUIntArray& fieldIds) override;
    // The chosen columns fitted to the control's width as the defaults are (images 16 pixels scaled,
    // the text columns sharing the rest by their default widths).
    CDisplayingColumnInfoArray FitToWidth(const CDisplayingColumnInfoArray& chosen);

private:
    int m_nTableKind;
};

// The columns a table print of the kind shows from the style's stored columns: the fields in their order
// and their widths (in screen pixels at 96 DPI); false when none are stored or they are refused (a
// repeated or unknown field, a count that does not match), so that the kind's defaults print.
QRVN_UIPRINTING_EXPORT bool ReadStoredPrintColumns(const CString& section, CDisplayingColumnInfoArray& columns);
// The kind's default print columns with their default widths; empty for a kind without a set.
QRVN_UIPRINTING_EXPORT CDisplayingColumnInfoArray DefaultPrintColumns(int tableKind);
