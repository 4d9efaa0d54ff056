// CMFCDropDownListBox: the list that drops down under a ribbon combo box: rows of the combo's items
// in a pop-up, the selection highlighted, scrolled by its bar, the wheel and the keys; a click or
// Enter chooses a row, Escape or a click elsewhere cancels. With vertical resizing on, a gripper
// strip (at the bottom, at the top of a list that opens upwards) drags the list taller or shorter
// and wider, its other edge staying where it is.
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/CWnd.h"

#include <algorithm>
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
    // A gripper strip of the height (0: none) before Track.
    void EnableVerticalResize(int gripperHeight) { m_nGripper = std::max(0, gripperHeight); }
    // The gripper's rectangle in client coordinates (empty without one).
    CRect GetGripperRect() const;
    BOOL IsGripperAtTop() const { return m_nGripper > 0 && m_bUpwards; }
    BOOL WasResized() const { return m_bResized; }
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
    // The list's size changed by its gripper (the rows' area is the visible height now).
    virtual void OnAfterResize() {}
    // The gripper dragged to the screen point: the new size, the fixed edge kept.
    void ResizeTo(CPoint screenPoint);
    // The top of the first row shown (below a gripper at the top).
    int RowsTop() const { return 1 + (IsGripperAtTop() ? m_nGripper : 0); }
    void Paint();
    virtual void DrawGripper(HDC dc, const CRect& rect);
    int RowFromPoint(CPoint point) const;

    std::vector<CString> m_items;
    int m_iHighlighted = -1, m_iPendingSel = -1, m_nOffset = 0, m_nRowHeight = 0, m_nVisibleHeight = 0;
    int m_nMinWidth = 0, m_nMaxHeight = 300, m_nMinHeight = 0, m_nGripper = 0;
    BOOL m_bUpwards = FALSE, m_window = FALSE, m_bClosing = FALSE, m_bResizing = FALSE, m_bResized = FALSE;
    // The screen edge that stays while the gripper is dragged (the bottom of an upward list).
    int m_nFixedEdge = 0;
    HWND m_hFocusBefore = nullptr;
};
