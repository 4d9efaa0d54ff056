// CBaseTableReportPrintDlgCtrl: the column table of the print dialogs: a list without rows of its own
// that shows and edits the columns a list print style prints, fitted to the control's width. Its
// columns live under the print style's profile key and the table's kind name: "Cols", "Sizes" ({field,
// width} per column), "CIW" (the client width when saved) and "CIE" (client width x total width, which
// must still match, or the stored columns are fitted again). They are saved only when the dialog asks
// (SaveColumns), never when the window goes.
#pragma once

#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/LibraryExport.h"

#include <vector>

// A default print column: whether it shows an image, and its default width.
struct QRVN_UITABLES_EXPORT PrintColumnDefault {
    bool image;
    int width;
};

// The widths of the default print columns fitted to the client width: image columns 16 pixels scaled
// by the DPI, text columns a share of what the images leave by their default widths, the last column
// whatever is left of the client width.
QRVN_UITABLES_EXPORT std::vector<int> FitPrintColumnWidths(const std::vector<PrintColumnDefault>& columns,
                                                           int clientWidth, int dpi);

// Whether stored columns still fit the control: "CIE" 0, or "CIW" x the loaded total width.
QRVN_UITABLES_EXPORT bool StoredPrintColumnsFit(int storedCie, int storedCiw, int totalWidth);

class QRVN_UITABLES_EXPORT CBaseTableReportPrintDlgCtrl : public CBaseTableReport {
public:
    CBaseTableReportPrintDlgCtrl();
    ~CBaseTableReportPrintDlgCtrl() override;

    int GetContextMenuId(CPoint point) override { return -1; }
    void CreateFonts(HDC dc, const CString& section) override;
    void UpdateColors() override;
    void ScheduleDetailsUpdate() override {}
    void SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort) override {}
    // Loads only when asked with 0 (creation asks with 1 and loads nothing).
    void LoadSettings(int loadColumns) override;
    // The window's end saves nothing; SaveColumns does.
    void SaveSettings() override {}
    void InsertColumns() override;
    void SetColumnLayout(const CDisplayingColumnInfoArray& layout) override;

    // The print style's profile key; the columns live under it and the table's kind name.
    void SetPrintStyleKey(const CString& key) { m_printStyleKey = key; }
    CString ColumnSection();
    void SaveColumns();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool InsertFieldColumn(UINT fieldId, int width);
    void RenewHorizontalRange();
    int Dpi() const;

    CString m_printStyleKey;
};
