// CNoteTable: the list of the notes view in one of three looks, fixed for the life of the table:
// snippets (mode 1: each note a small card with its title, a detail line of date and categories and
// the first lines of its text), a simple list (mode 0: one line per note with its title) and the
// detailed list (mode 2: the report table with its column header). Only the detailed list has a
// header and saves its columns; the other two load the five default fields whatever the header of
// the detailed list holds, and their rows span the client width.
//
// "Cols" of the table's profile section holds the lines of a snippet (2..5, default 3).
#pragma once

#include "items/views/IReportTable.h"
#include "ui/notes/LibraryExport.h"
#include "ui/tables/CBaseTableReport.h"

class QRVN_UINOTES_EXPORT CNoteTable : public CBaseTableReport {
public:
    enum DisplayMode { kSimpleList = 0, kSnippets = 1, kDetailedList = 2 };

    CNoteTable();
    ~CNoteTable() override;

    // Before the window exists: the look (any value but 0 and 2 gives snippets), its view kind and
    // whether the table has a header.
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_nDisplayMode; }
    int GetLinesPerSnippet() const { return m_nSnippetLines; }
    int GetSelectionBorderWidth() const { return m_nSelectionBorder; }
    const RECT& GetTextMargins() const { return m_textMargins; }
    // What the readers fill.
    IReportTable& Rows() { return m_rows; }
    const IVisualItemTable* GetRowSource() const override { return &m_rows; }
    // The user whose notes the view shows.
    CString GetUserName() override;

    // Table framework.
    void UpdateLayoutMetrics() override;
    void InvalidateItem(const CBaseVisualItem* item) override;
    void RequestNewItem() override;
    void CalcRowMetrics(HDC dc) override;
    void UpdateColors() override;
    void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;
    void LoadSettings(int loadColumns) override;
    void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds) override;
    void GetColumnFieldIds(CUIntArray& ids) override;
    void GetColumnLayout(CDisplayingColumnInfoArray& layout) override;
    // The folder column names the note's folder.
    BOOL GetCellText(const CBaseVisualItem* item, UINT fieldId, CString& text) override;

    // The row height of a snippet for a line height and lines per snippet: the margins (6 + 9), the
    // title and the lines, and 5 more.
    static int SnippetRowHeight(int lineHeight, int lines);
    // The width of a selection's frame for the light selection look, the font's height and the DPI.
    static int SelectionBorderWidth(bool lightSelection, int fontHeight, int dpi);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class CRows : public IReportTable {
    public:
        explicit CRows(CNoteTable& table) : m_table(table) {}
        bool IsListTable() const override { return true; }
        void GetColumnFieldIds(CUIntArray& ids) const override { m_table.GetColumnFieldIds(ids); }
        void GetSortingFieldIds(CUIntArray& ids) const override;
        CString GetOwnerUserName() const override { return m_table.GetUserName(); }
        bool ShowsMultiLineNotes() const override { return m_table.m_nDisplayMode == kSnippets; }
        bool AddVisualItem(CBaseVisualItem* item) override { return m_table.AddVisualItem(item) != FALSE; }

    private:
        CNoteTable& m_table;
    };
    // The colours of one row.
    struct RowColors {
        COLORREF text, fill, frame, noteText;
        bool drawFrame;
    };
    RowColors ChooseRowColors(HDC dc, int index, const CBaseVisualItem* item);
    void DrawSnippetText(HDC dc, const CBaseVisualItem* item, const RECT& textRect, const RowColors& colors,
                         bool hotOrSelected);
    void DrawRowFrames(HDC dc, RECT ring, int index, const CBaseVisualItem* item, const RowColors& colors);

    CRows m_rows;
    int m_nDisplayMode = kDetailedList;
    int m_nSnippetLines = 3;
    RECT m_textMargins{0, 0, 0, 0};
    int m_nTitleSpacing = 0;
    int m_nSelectionBorder = 2;
    int m_nLineHeight = 16;
    COLORREF m_clrDetail = 0x00010181;
    COLORREF m_clrDetailHot = 0x00010181;
    COLORREF m_clrNoteText = 0x00010181;
};
