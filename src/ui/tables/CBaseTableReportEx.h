// CBaseTableReportEx: the base of the pad tables (the agenda pad and the task pad): a list whose rows
// are grouped under group rows (CGroupVisualItem: a day, a due group), each group foldable. Rows are
// of unequal height: group rows are taller by 4 scaled pixels, and rows of a folded group (state 0x4)
// or a group without rows take no space, so the top row, the scroll bar and every page step count
// only rows that take space. Fonts and the selection style come from the profile section "Support".
//
// Each row carries its group's key in the spare index; the layout counts the item rows under every
// group row and takes the fold from a group that lost its rows.
#pragma once

#include "items/views/CGroupVisualItem.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/LibraryExport.h"

#include <vector>

// The metrics of the group rows for a row height at a DPI.
struct QRVN_UITABLES_EXPORT PadGroupMetrics {
    int groupRowHeight;
    int collapsedGlyphWidth;
    int collapsedGlyphHeight;
    int expandedGlyphWidth;
    int expandedGlyphHeight;
};
QRVN_UITABLES_EXPORT PadGroupMetrics ComputePadGroupMetrics(int rowHeight, int dpi);

// The count shown after the caption of a folded group: " (1 item)", " (3 items)".
QRVN_UITABLES_EXPORT CString FormatGroupItemCount(int count);

class QRVN_UITABLES_EXPORT CBaseTableReportEx : public CBaseTableReport {
public:
    CBaseTableReportEx();
    ~CBaseTableReportEx() override;

    void UpdateLayoutMetrics() override;
    int HitTestItem(CPoint point) override;
    BOOL GetVisualItemRect(const CBaseVisualItem* item, RECT& rect) override;
    void DeleteAllVisualItems() override;
    // The base's removal; a group row removed leaves the groups too.
    int RemoveVisualItem(int index) override;
    void Layout(HDC dc) override;
    void SortItems() override;
    void EnsureVisible(const CBaseVisualItem* item, int mode) override;
    void UpdateScrollBars() override;
    void UpdateHorzScroll(int bar, int position) override;
    bool FindKeyTarget(UINT key, int& row, int& code) override;
    void OnItemDoubleClick(UINT keys, int x, int y) override;
    void OnItemButtonDown(UINT keys, int x, int y) override;
    void CreateFonts(HDC dc, const CString& section) override;
    void UpdateColors() override;
    void LoadSettings(int loadColumns) override;
    void ScrollVertical(int code, int position) override;
    int GetVisibleRowCount() override;
    void DrawGroupRow(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;

    // Appends the group row to the groups and to the table, which owns it.
    virtual BOOL AddGroupRow(CGroupVisualItem* group);
    // Whether all rows taking space fit below the header.
    virtual BOOL AllRowsFit();
    // The group key of an item row; the pads compute it, the base knows none.
    virtual int GetGroupIndex(const CBaseVisualItem* row) { return -1; }
    // Enter or a double click on a row: a group row folds or unfolds, an item row opens.
    virtual void ActivateItem(CBaseVisualItem* item);

    // Folds (expand false) or unfolds the group row; nothing for an item row or a group already so.
    void ToggleGroup(BOOL expand, CBaseVisualItem* group);
    void ToggleGroupAtFocus(BOOL expand);

    int GetGroupRowHeight() const { return m_nGroupRowHeight; }
    const PadGroupMetrics& GetGroupMetrics() const { return m_groupMetrics; }
    const std::vector<CGroupVisualItem*>& GetGroups() const { return m_groups; }

    COLORREF m_clrGroupLine = COLORREF(-1);
    int m_nPadSwitch = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPadKeyDown(UINT key, UINT flags);
    // The group row whose key the row carries, or null.
    CGroupVisualItem* FindGroup(int key) const;

    int m_nGroupRowHeight = 0;
    PadGroupMetrics m_groupMetrics{0, 0, 0, 0, 0};
    std::vector<CGroupVisualItem*> m_groups; // owned by the item array

private:
    bool TakesSpace(int row) const;
    int NextRow(int row) const;
    int PreviousRow(int row) const;
    int FirstRowTakingSpace() const;
    int LastRowTakingSpace() const;
    int TopRowTop() const;
    int RowAreaHeight();
    // Whether the rows from..to (taking space) fit below the header.
    bool RunFits(int from, int to);
    // The earliest row from which the rows up to `last` fit.
    int FirstRowOfPageEndingAt(int last);
    int RowsTakingSpace() const;
    void ScrollToTop(int wanted);
    void SetVerticalBar(int position, bool allFit);
};
