// CBaseTableReport: the list form of the table: one row per visual item, columns in a header control
// (CHeaderCtrlEx, control id 740), each column showing one field of its row's item by field id. It is
// the base of every list of the program; the derived tables give their default and sortable columns
// (GetDefaultSortingColumn) and the text of a field (GetItemFieldText).
//
// The columns and sorting live in the table's profile section: "Cols" (n), "Sizes" (n pairs of field
// id and width in pixels), "SDpi" (the DPI those pixels were measured at: another screen's DPI scales
// them), "Order" (the header's order array) and "SFA" (the sorting columns). The row layout,
// metrics, colours and painting are in this file and CBaseTableReportDraw.cpp; sorting in
// CBaseTableReportSort.cpp; mouse, keys, scrolling, tooltips and the header's column operations in
// CBaseTableReportInput.cpp.
#pragma once

#include "ui/controls/CHeaderCtrlEx.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/LibraryExport.h"

// A column of a layout: its field and its width in pixels.
struct QRVN_UITABLES_EXPORT CDisplayingColumnInfo {
    UINT fieldId;
    int width;
    bool operator==(const CDisplayingColumnInfo& o) const { return fieldId == o.fieldId && width == o.width; }
};
using CDisplayingColumnInfoArray = std::vector<CDisplayingColumnInfo>;

// The row metrics of a list table for m = max(font height + descent / 2, icon size): the row height,
// the glyph size class and the selection frame's thickness.
struct QRVN_UITABLES_EXPORT ReportRowMetrics {
    int rowHeight;
    int glyphWidth;
    int glyphHeight;
    int frameThickness;
};
QRVN_UITABLES_EXPORT ReportRowMetrics ComputeReportRowMetrics(int m, int selectionStyle, int dpi);

// The header's control id in every list table.
constexpr UINT kReportHeaderId = 740;

class QRVN_UITABLES_EXPORT CBaseTableReport : public CBaseTable {
    DECLARE_DYNCREATE(CBaseTableReport)
public:
    CBaseTableReport();
    ~CBaseTableReport() override;

    // CBaseTable operations.
    int OnScroll(int codes, int position) override;
    // Lists paste items and text into the folder chosen in the navigation pane.
    HRESULT PasteItems(COleDataObject* data, int value) override { return PasteClipboardItems(data); }
    HRESULT PasteText(COleDataObject* data, int value) override { return PasteClipboardText(data); }
    void SetFocusIndex(int index) override;
    void SetAnchorIndex(int index) override { m_nAnchorIndex = index; }
    COleDateTime GetDayDate(int cell) override;
    int HitTestItem(CPoint point) override;
    // Drops on a list (CBaseTableReportPaste.cpp): table items dragged in the program are moved (copied
    // with Ctrl) by the host's view; text is pasted, and files only on the contact and event lists.
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, DROPEFFECT allowed, CPoint point) override;
    // A title line of the text columns in display order, then each row's cells, tab after tab.
    HGLOBAL CopyAsText(CVisualItemList& list) override;
    BOOL GetVisualItemRect(const CBaseVisualItem* item, RECT& rect) override;
    void InvalidateItem(const CBaseVisualItem* item) override;
    void DeleteAllVisualItems() override;
    void Layout(HDC dc) override;
    void SortItems() override;
    int SelectItem(const CBaseVisualItem* item) override;
    void EnsureVisible(const CBaseVisualItem* item, int mode) override;
    void Draw(HDC dc) override;
    void OnOptionsChanged(const CReloadItemsParamsNEW* request) override;
    CBaseTable* AsReportTable() override { return this; }
    void OnFocusGained() override;
    void OnFocusLost() override;
    void UpdateScrollBars() override;
    int HitTest(CPoint point, int* index) override;
    void UpdateHorzScroll(int bar, int position) override;
    BOOL RemoveVisualItemsWithFlags(DWORD mask) override;
    int RemoveVisualItem(int index) override;
    int GetContextMenuId(CPoint point) override;
    void MoveFocusByKey(UINT key) override;
    // The row a movement key moves the focus to and the scroll it asks for (-1 none); false when the
    // key moves nothing.
    virtual bool FindKeyTarget(UINT key, int& row, int& code);
    void OnItemDoubleClick(UINT keys, int x, int y) override;
    void OnItemButtonDown(UINT keys, int x, int y) override;
    void OnItemButtonUp(UINT keys, int x, int y) override;
    void OnItemRightButtonDown(UINT keys, int x, int y) override;
    void CalcRowMetrics(HDC dc) override;
    void UpdateColors() override;
    void UpdateScrollBarStyle() override;
    int GetDisplayedItemCount() override { return GetRowCount(); }
    void Relayout(BOOL sortFirst) override;
    void GetSortFieldIds(CUIntArray& ids) override;
    void GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns) override;
    void SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort) override;
    void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;
    BOOL IsReportTable() override { return TRUE; }
    void LoadSettings(int loadColumns) override;
    void SaveSettings() override;

    // The report table's own operations.
    int GetHeaderHeight() override { return m_nHeaderHeight; }
    virtual void NotifyOwnerColumnsChanged();
    virtual void ScrollVertical(int code, int position);
    virtual void ScrollHorizontal(int code, int position);
    virtual void OnToggleSelectionKey(UINT key);
    virtual int GetMaxColumnCount() { return 100; }
    virtual int HitTestColumn(int x);
    // A click on a cell of the row: the "Complete" column (1024) of a task row toggles the task's
    // completion; true when the click was taken.
    virtual BOOL OnIconCellClick(int row, int fieldId);
    // Selector 0: the default columns; 1: every field the table can show and sort by. The base gives
    // no fields and the sorting column {0, ascending}.
    virtual void GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds);
    virtual void InsertColumns();
    // The fields a printed table of this list can show; until printing gives its own, the fields the
    // table can show (column set of kind 1).
    virtual void GetPrintTableFieldIds(CUIntArray& fieldIds)
    {
        CSortingColumnInfo column;
        GetDefaultSortingColumn(1, column, fieldIds);
    }
    // max(widest cell, header text + 10) + 5, in the rows' fonts.
    virtual int AutoSizeColumn(UINT fieldId, const CString& headerText);
    virtual CString GetItemFieldText(const CBaseVisualItem* item, UINT fieldId) { return CString(); }
    virtual void SetColumnLayout(const CDisplayingColumnInfoArray& layout);
    virtual void GetColumnFieldIds(CUIntArray& ids);
    virtual void GetColumnLayout(CDisplayingColumnInfoArray& layout);
    virtual void DrawGroupRow(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) {}
    virtual void DrawIconCell(HDC dc, const RECT& cell, const CBaseVisualItem* item, UINT fieldId,
                              COLORREF background, COLORREF text, int glyphWidth, int glyphHeight);
    // Whole rows below the header: (client height - header height - 1) / row height.
    virtual int GetVisibleRowCount();
    virtual int GetRowCount() { return m_items.GetSize(); }
    virtual BOOL GetCellText(const CBaseVisualItem* item, UINT fieldId, CString& text);
    // The same count with a partly visible row counted.
    virtual int GetVisibleRowCountPartial();

    // Selects exactly the rows between the two indexes (either order); false with either -1 or no rows.
    BOOL SelectRange(int anchor, int position, BOOL redraw);
    // Sorts by the header column: direction -1 toggles, 0 ascending, 1 descending; with Shift held the
    // column joins (or re-directs within) the sorting columns, else it becomes the only one.
    void SortByColumn(int headerIndex, int direction);
    void SortByColumn(int headerIndex, int direction, bool shift);
    // Removes the menu column (refused with the message when it is the last one).
    void RemoveMenuColumn();
    // Column resizing as the header reports it.
    void OnBeginTrack(int headerIndex);
    void OnTrack(int pointerX);
    void OnEndTrack(int headerIndex, int newWidth);
    void OnDividerDoubleClick(int headerIndex);
    // The row tooltip at a client point: the tool id (row x 1024 + header index + 1) and rectangle, or
    // -1; the text of a tool, empty when the cell's text fits its column.
    int RowToolHitTest(CPoint point, RECT& rect);
    CString GetRowToolText(int id);
    // Selects every row that is neither hidden nor unplaced (Ctrl+A).
    void SelectAll();
    // The Sort Order dialog's result: the fields to show join the columns (default widths) at the end,
    // then the keys become the sorting columns, saved and sorted.
    void ApplySortOrder(const std::vector<CSortingColumnInfo>& keys, const std::vector<UINT>& fieldsToShow);
    // Restores the default columns.
    void ResetColumns();
    void RefreshColumnTitles(const std::map<UINT, UINT>& replacements);
    CHeaderCtrlEx& GetHeader() { return m_header; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetTotalWidth() const { return m_nTotalWidth; }
    int GetTopRow() const { return m_nTopRow; }
    int GetHorzPosition();

    BOOL m_bUseVisualManagerColors = TRUE;
    BOOL m_bHasColumns = TRUE;
    BOOL m_bHotTracking = TRUE;
    BOOL m_bFolderColorBox = TRUE;
    BOOL m_bSelectByItem = FALSE;
    int m_nMenuColumn = -1;
    int m_nTopRow = 0;
    int m_nRowHeight = 0;
    int m_nHeaderHeight = 0;
    int m_nTotalWidth = 0;
    CHeaderCtrlEx m_header;
    int m_nHotRow = -1;
    int m_nSelectionStyle = 1;
    int m_nTrackingLine = -1;
    int m_nTrackingOffset = 0;
    int m_nTrackingColumnLeft = 0;
    int m_nColorBoxSize = 9;
    int m_nFrameThickness = 2;
    int m_nGlyphWidth = 0;
    int m_nGlyphHeight = 0;
    CString m_strCellText;
    COLORREF m_clrGrid = 0x00010181;
    COLORREF m_clrFocusFrame = 0x00010181;
    COLORREF m_clrSelectedBackground = 0x00010181;
    COLORREF m_clrSelectedFocusBackground = 0x00010181;
    COLORREF m_clrSelectedText = 0x00010181;
    COLORREF m_clrInactiveSelectedBackground = 0x00010181;
    COLORREF m_clrInactiveSelectedText = 0x00010181;
    COLORREF m_clrHotBackground = 0x00010181;
    COLORREF m_clrHotText = 0x00010181;
    COLORREF m_clrHotFrame = 0x00010181;
    COLORREF m_clrCompletedTask = 0x00010181;
    COLORREF m_clrOverdueTask = 0x00010181;
    int m_nColorMode = 2;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The header's context menu: sort by its column, the field chooser, the sort order dialog; and
    // Select All.
    void OnSortByMenuColumn(UINT id);
    void OnAddColumns();
    void OnSortOrder();
    void OnSelectAll();
    DECLARE_MESSAGE_MAP()
    // The header's answer for a notification; TRUE when the table handled it.
    BOOL OnHeaderNotify(NMHDR* header, LRESULT* result);
    void OnKeyDownMessage(UINT key, UINT flags);
    void OnHotTracking(CPoint point);
    // A press the table got only because it kept the capture for the hot row, though the pointer is
    // over another window: the capture goes and the press is routed to that window. False otherwise.
    bool PassPressOutside(UINT message, WPARAM keys, LPARAM at);
    void ClearSelection(BOOL redraw);
    void SelectRow(int row, BOOL redraw);
    // The header index of each column in display order.
    std::vector<int> DisplayOrder();
    // The title and field of a text column; false for an image column.
    bool GetTextColumn(int headerIndex, CString& title, UINT& fieldId);
    // Inserts a column at the end for the field; its width (0: the default); false for an unknown field
    // or a failed insert.
    bool AppendColumn(UINT fieldId, int width);
    // The width a column of the defaults needs to show its widest usual text in the table's font (0: the
    // field's default width serves): the default widths were chosen for a narrower face than the
    // desktop's. The base fits the date columns; a table with texts of its own adds its fields.
    virtual int FittingDefaultColumnWidth(UINT fieldId) { return FittingDateColumnWidth(fieldId); }
    // The width a date column needs for the widest date of its kind (0 for other fields).
    int FittingDateColumnWidth(UINT fieldId);
    // The width of the widest of the texts in the table's font, with the cell's inset and a little air.
    int FittingTextWidth(const std::vector<CString>& texts);
    // The table's font, made first when the window has none yet, for measuring texts.
    HFONT MeasuringFont(HDC dc);
    // The width the field's column title needs in the header when the column is sorted (0 for an
    // unknown field).
    int FittingTitleWidth(UINT fieldId);
    void DeleteAllColumns();
    int HeaderItemWidth(int index);
    void LayOutHeader();
    // The divider line of a column being resized, in XOR: on the window, or into a paint's context.
    void DrawTrackingLine(int x);
    void DrawTrackingLine(HDC dc, int x);
    int SumColumnWidths();

};

// The report compare of two rows by the table's sorting columns, then by item id: negative when left
// comes first; never 0 for rows of two items.
QRVN_UITABLES_EXPORT int CompareReportRows(const std::vector<CSortingColumnInfo>& columns, const CBaseVisualItem& left,
                      const CBaseVisualItem& right);
