// CMFCDropDownListBox: the list that drops down under a ribbon combo box: rows of the combo's items
// in a pop-up, the selection highlighted, scrolled by its bar, the wheel and the keys; a click or
// Enter chooses a row, Escape or a click elsewhere cancels.
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/CWnd.h"

#include <functional>
#include <vector>

class QRVN_FEATUREPACK_EXPORT CMFCDropDownListBox : public CWnd {
    DECLARE_DYNAMIC(CMFCDropDownListBox)
public:
    CMFCDropDownListBox() = default;
    ~CMFCDropDownListBox() override;

    void AddString(LPCWSTR text);
    int GetCount() const { return int(m_items.size()); }
    // Before the window exists, remembered; afterwards the row is highlighted (-1: no such row).
    virtual int SetCurSel(int index);
    int GetCurSel() const { return m_window ? m_iHighlighted : m_iPendingSel; }
    void SetMinWidth(int width) { m_nMinWidth = width; }
    // The visible height at most (the rest scrolls).
    void SetMaxHeight(int height) { m_nMaxHeight = height; }
    // The list is at least this high, rows or not (a list resized by its gripper).
    void SetMinHeight(int height) { m_nMinHeight = height; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetVisibleHeight() const { return m_nVisibleHeight; }
    int GetOffset() const { return m_nOffset; }
    BOOL IsScrollable() const { return GetCount() * m_nRowHeight > m_nVisibleHeight; }
    // Shows the list with its top-left corner at the screen point (its bottom there when it opens up).
    virtual BOOL Track(CPoint screenPoint, CWnd* owner, BOOL upwards = FALSE);
    // Moves the highlight to the row.
    virtual void HighlightItem(int row);
    // The row chosen (-1: cancelled) goes here, then the list closes.
    std::function<void(int)> onClose;
    void Close(int chosen);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}
    virtual void OnKeyDown(UINT key);
    virtual void OnMouseWheel(short delta);
    // Scrolls so that the first visible row is the offset.
    virtual void SetOffset(int offset);
    virtual void OnAfterCreate() {}
    void Paint();
    int RowFromPoint(CPoint point) const;

    std::vector<CString> m_items;
    int m_iHighlighted = -1, m_iPendingSel = -1, m_nOffset = 0, m_nRowHeight = 0, m_nVisibleHeight = 0;
    int m_nMinWidth = 0, m_nMaxHeight = 300, m_nMinHeight = 0;
    BOOL m_bUpwards = FALSE, m_window = FALSE, m_bClosing = FALSE;
    HWND m_hFocusBefore = nullptr;
};
