// CInsertTableDlg: "Insert Table" (427): the number of columns and rows, and a fixed column width in
// millimetres or the editor's width shared out. Columns run 1 to 63, rows 1 to 32767, a fixed width from
// 4.2 mm to 558.7 mm over the columns; what lies outside keeps the dialog open with a warning.
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CDialog.h"
#include "framework/MessageMap.h"
#include "ui/controls/CTextLine.h"
#include "ui/richedit/LibraryExport.h"

class QRVN_UIRICHEDIT_EXPORT CInsertTableDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 427;
    enum : UINT {
        kHeading = 1022, kWidthHeading = 1024, kFixedWidth = 1084, kFitToWindow = 1085, kWidthEdit = 1234,
        kColumnsEdit = 1565, kColumnsSpin = 1566, kRowsEdit = 1567, kRowsSpin = 1568, kWidthSpin = 1570,
    };
    static constexpr int kMaxColumns = 63, kMaxRows = 32767;
    static constexpr double kMinWidthMm = 4.2, kAllColumnsMm = 558.7;

    explicit CInsertTableDlg(CWnd* parent);
    ~CInsertTableDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The widest column in millimetres for that many columns, in hundredths.
    static double MaxColumnWidthMm(int columns);
    // The typed width in twips, or 0 with the warning to show when it is no number or out of range.
    static int ColumnWidthTwips(const CString& typed, int columns, CString& warning);

    int m_fixedWidth = 0; // out: 1 a fixed width in m_columnWidth, 0 fit to the window
    int m_unit = 1;       // millimetres
    int m_columns = 5;
    int m_rows = 2;
    int m_columnWidth = 20; // the spin's start (millimetres); after OK with a fixed width, twips

protected:
    void OnFixedWidth();
    void OnFitToWindow();
    DECLARE_MESSAGE_MAP()

private:
    void Refuse(const CString& warning, UINT field);

    CFont m_boldFont;
    CTextLine m_heading, m_widthHeading;
};
