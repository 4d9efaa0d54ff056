// CVLMFCDropDownListBox: the list the program's ribbon combo boxes drop while the "ODS" switch is on:
// its scroll bar is a child control carrying the drawn scroll bars, kept in step with the first
// visible row: one row a step, a page of one row, the wheel by whole notches.
#pragma once

#include "controls/CScrollBar.h"
#include "featurepack/CMFCDropDownListBox.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCDropDownListBox : public CMFCDropDownListBox {
    DECLARE_DYNAMIC(CVLMFCDropDownListBox)
public:
    CVLMFCDropDownListBox() = default;
    ~CVLMFCDropDownListBox() override;

    // The scroll range: (rows x row height - visible height) / row height + 1, 0 without rows.
    static int ScrollMax(int rows, int rowHeight, int visibleHeight);
    int GetScrollMax() const { return ScrollMax(GetCount(), m_nRowHeight, m_nVisibleHeight); }
    // The scroll bar shown even when everything fits (the combo box asks for it).
    BOOL m_bShowScrollBar = FALSE;
    BOOL AreArrowsEnabled() const { return m_bArrowsEnabled; }
    CScrollBar& GetScrollBarCtrl() { return m_wndScroll; }
    // The bar's place, size and range after the list changed.
    void UpdateScrollBar();
    void HighlightItem(int row) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key) override;
    void OnMouseWheel(short delta) override;
    void OnAfterCreate() override { UpdateScrollBar(); }
    void OnAfterResize() override
    {
        UpdateScrollBar();
        OnVScroll(SB_THUMBTRACK, m_nOffset);
    }
    void OnVScroll(UINT code, int position);
    void MoveOffset(int offset);

private:
    CScrollBar m_wndScroll;
    BOOL m_bDrawnBars = FALSE, m_bArrowsEnabled = TRUE;
};
