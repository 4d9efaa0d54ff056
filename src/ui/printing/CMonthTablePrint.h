// CMonthTablePrint: the table printer of the monthly style. It is the month grid of the month view,
// whose placing of items in cells and lanes it keeps unchanged, put on a page: a row of weekday names,
// the optional column of week numbers, a cell per day with its date label and items, triangles where
// a cell has more items than fit, and a month spread over two pages side by side when asked.
//
// The month grid lays itself out downwards; on the page y grows upwards. The printer hands the grid
// the page area with y turned over (the grid's y is minus the page's) and turns every rectangle back
// when it draws. On the second page of a split month the grid's left columns lie left of the page: the
// items are cut at the grid's edge.
#pragma once

#include "ui/calendar/CMonthTable.h"
#include "ui/printing/LibraryExport.h"

#include <vector>

class CPrintInfoVL;

class QRVN_UIPRINTING_EXPORT CMonthTablePrint : public CMonthTable {
public:
    CMonthTablePrint();

    BOOL IsPrintTable() override { return TRUE; }
    // The style's week mode, weeks, days, week numbers, shading, equal widths, all-day frames, full
    // lines, wrapped text; the page's columns (split: 7 gives 4 and 3, 5 gives 3 and 2).
    void InitForPrinting(const CTablePrintJob& job) override;
    // The weekday-name row (the heading font's height + a third), the widest weekday name, the date
    // label's height, the week-number column ("00" + 4).
    void CalcRowMetrics(HDC dc) override;
    // The grid's drawing rectangle, in the grid's own (downward) coordinates.
    void GetContentRect(RECT& rect) override { rect = m_rcModel; }

    // The page's split and colour settings ("P2", "C") before InitForPrinting reads the style.
    void SetPageSettings(int layout, int colorMode)
    {
        m_nLayout = layout;
        m_nColorMode = colorMode;
    }
    int GetLayout() const { return m_nLayout; }
    int GetLeftColumns() const { return m_nLeftColumns; }
    int GetRightColumns() const { return m_nRightColumns; }
    BOOL IsEqualColumnWidth() const { return m_bEqualColumnWidth; }
    COLORREF GetShadeColor() const { return m_clrShade; }
    int GetFrameLineWidth() const { return m_nFrameWidth; }
    int GetCellWidth() const { return m_nCellWidth; }
    int GetGridRowHeight() const { return m_nGridRowHeight; }
    // The cells of the current page on paper (y upwards); the grid rectangle without the weekday row.
    const RECT& GetGridRect() const { return m_rcGrid; }
    // Prints the left (first) half of a split month, or the whole month, else the right half.
    void SetLeftHalf(BOOL left) { m_bLeftHalf = left; }
    BOOL IsLeftHalf() const { return m_bLeftHalf; }
    // Whether the week-number column is drawn on this page.
    BOOL WeekNumbersOnPage() const;
    // The columns of this page, and the first of them.
    int PageColumns() const;
    int FirstPageColumn() const { return m_nLayout == 1 && !m_bLeftHalf ? m_nLeftColumns : 0; }
    // A cell's rectangle on paper (y upwards), and the item's.
    RECT PageRect(const RECT& model) const { return RECT{model.left, -model.top, model.right, -model.bottom}; }
    RECT GetPageCellRect(int cell);
    // The weekday name's rectangle of a page column on paper.
    void GetDayNameRect(int column, RECT& rect);

    // Lays the grid out for the area (paper coordinates) and runs the month grid's item layout.
    void LayoutGrid(HDC dc, const RECT& area);
    // Draws the current page's grid into the area; the height of the grid rectangle.
    int PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& info) override;
    // The cells that got the more-items mark on the last page drawn, and the marks' rectangles.
    const std::vector<int>& GetMarkedCells() const { return m_markedCells; }
    const std::vector<RECT>& GetMarkRects() const { return m_markRects; }

private:
    void PrintDayNames(HDC dc);
    void PrintWeekNumbers(HDC dc);
    void PrintCells(HDC dc, CPrintInfoVL& info);
    void PrintGridLines(HDC dc);
    void PrintItems(HDC dc, CPrintInfoVL& info);
    void PrintItem(HDC dc, CCalendarVisualItem& item, RECT rect, CPrintInfoVL& info);
    void PrintMarks(HDC dc, CPrintInfoVL& info);
    bool IsCellOnPage(int cell) const;

    RECT m_rcArea{0, 0, 0, 0};   // the area of the last layout (paper)
    RECT m_rcModel{0, 0, 0, 0};  // the grid's drawing rectangle in its own coordinates
    RECT m_rcGrid{0, 0, 0, 0};   // the page's cells on paper
    int m_nLayout = 0;
    BOOL m_bLeftHalf = TRUE;
    int m_nLeftColumns = 7;
    int m_nRightColumns = 0;
    int m_nFrameWidth = 4;
    int m_nItemLineWidth = 3;
    BOOL m_bEqualColumnWidth = TRUE;  // "ECW"
    BOOL m_bAllDayFrames = TRUE;      // "ADF"
    BOOL m_bFullLines = FALSE;        // "OCL"
    COLORREF m_clrShade = COLORREF(-1);
    int m_nColorMode = 0;
    int m_nLineUnit = 1;
    int m_nCellWidth = 0;
    int m_nGridRowHeight = 0;
    int m_nDateLabelHeight = 0;
    int m_nAverageChar = 10;
    int m_nLastPage = -1;
    std::vector<int> m_markedCells;
    std::vector<RECT> m_markRects;
};
