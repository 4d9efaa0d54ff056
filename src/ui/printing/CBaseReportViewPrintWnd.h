// CBaseReportViewPrintWnd and CBaseTableReportPrint: the table style (7). The printed table has the
// columns of the list it prints from (in their order, widths in proportion), a heading row on every
// page, and the list's rows (only the selected ones when the job asks so), in the list's order. With
// "FCP" (fit all columns, the default) the columns shrink to the page's width, ending one unit before
// its right edge; without it they keep their width and spread over pages side by side, which the page
// labels count as "1 (a)", "1 (b)", "2 (a)" ... Frame lines 4 units, grid lines 3. Colour mode 1
// prints the heading's shade in grey. A row prints in the colours the list gives it on screen (its
// category's or folder's) when the style's "FCM" is 2: as they are in colour, as their greys in colour
// mode 1; every other row, and every row in black and white, prints black on white. Image columns (priority, reminder, recurrence ...) keep their
// width and print the glyphs the list draws on screen, drawn by the list itself and scaled onto the
// page; their headings print the column's glyph. CTaskReportViewPrintWnd is the same for a task list.
#pragma once

#include "ui/printing/LibraryExport.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/views/CBaseViewWnd.h"

#include <memory>
#include <vector>

class CBaseObj;
class CBaseTableReport;
class CBaseVisualItem;
class CEventInstance;

class QRVN_UIPRINTING_EXPORT CBaseTableReportPrint : public CBaseTable {
public:
    struct Column {
        UINT fieldId;
        CString title;
        int width;   // in the source list's pixels
        int printed; // in 0.1 mm, once laid out
        int image = -1; // the heading's image of an image column; -1 for a column of text
    };
    CBaseTableReportPrint();
    BOOL IsPrintTable() override { return TRUE; }
    int PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& job) override;

    // Columns laid out to the width: their printed widths, and the bands of columns that go side by
    // side on pages (one band when they fit). The count of bands.
    int LayoutColumns(int width, BOOL fitToPage);
    void ClearRows()
    {
        m_rows.clear();
        m_rowItems.clear();
    }
    // Rows that fit one page of the height below the heading row.
    int RowsPerPage(HDC dc, int height);

    std::vector<Column> m_columns;
    std::vector<std::vector<CString>> m_rows;
    // The list's record of each row, for the image columns' glyphs (none for rows given as texts).
    std::vector<std::unique_ptr<CBaseVisualItem>> m_rowItems;
    // The list printed from: it draws the image cells as on screen.
    CBaseTableReport* m_pSource = nullptr;
    std::vector<std::pair<int, int>> m_bands; // first column, end column
    int m_nRowHeight = 0;
    int m_nRowsPerPage = 1;
    // "FCM": 2 prints the rows' own colours; 0 and 1 print every row black on white.
    int m_nItemColorMode = 2;

private:
    // The row's text and fill colours as printed in the colour choice.
    void GetRowColors(int row, int colorChoice, COLORREF& text, COLORREF& fill);
    // An image column's cell: its heading's glyph (row -1) or the row's glyph as the list draws it, on the
    // row's fill in its text colour.
    void DrawImageCell(HDC dc, const RECT& cell, const Column& column, int row, COLORREF background, COLORREF ink,
                       int colorChoice);
};

class QRVN_UIPRINTING_EXPORT CBaseReportViewPrintWnd : public CBaseViewWnd {
public:
    CBaseReportViewPrintWnd();
    BOOL IsPrintView() override { return TRUE; }
    CBaseTable* GetActiveTable() override { return nullptr; }
    int PreparePrintJob(CPrintInfoVL& job) override;
    void LoadPrintItems(CPrintInfoVL& job) override;
    int CountPrintPages(HDC dc, CPrintInfoVL& job, const RECT& body) override;
    int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& job) override;

    // The columns the job prints from the list ("TCS": its shown ones, or the style's own).
    static CDisplayingColumnInfoArray PrintedColumns(const CPrintInfoVL& job, CBaseTableReport& source);

    CBaseTableReportPrint m_table;
    int m_nRowsPerPage = 1;

protected:
    // The cells of a row as the source list shows them, added to the printed rows with a copy of the
    // list's record.
    void AddRow(CBaseTableReport& source, const CBaseVisualItem& row);
    // The row the source list would show for the item (the occurrence of the instance date when it is
    // valid), its cells added to the printed rows.
    void AddItemRow(CBaseTableReport& source, const CBaseObj& item, const COleDateTime& instance,
                    const CEventInstance* exception);
};

// The table style of a task list: the tasks (the selected ones when asked) read again in the job's
// transaction, each row with the task's stored data; a task deleted meanwhile is left out.
class QRVN_UIPRINTING_EXPORT CTaskReportViewPrintWnd : public CBaseReportViewPrintWnd {
public:
    void LoadPrintItems(CPrintInfoVL& job) override;
};
