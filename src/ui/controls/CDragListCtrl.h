// CDragListCtrl: a report list whose rows the user reorders by dragging them. The drag carries the
// program's "QRVN_DD_NavTree" format with an empty block (the row itself is known to the list that
// started it); a three-pixel line shows where the row will land, and resting at the top or bottom edge
// scrolls the list a line at once and again after the drop target's delay. A moved row keeps the text
// of every column, its state (check included), image and item data; the owner then hears
// WM_NOTIFY code kRowMoved with the row's new index (NMDRAGLISTMOVE). A press on a row's check box
// also selects and focuses that row. Given a control colour set it is themed, its line in the set's
// text colour.
#pragma once

#include "framework/MessageMap.h"
#include "ui/controls/CCustomListCtrl.h"
#include "ui/controls/COleDropTargetObject.h"
#include "ui/controls/LibraryExport.h"

struct QRVN_UICONTROLS_EXPORT NMDRAGLISTMOVE {
    NMHDR hdr;     // the list's window and control id, code CDragListCtrl::kRowMoved
    int iNewIndex; // where the moved row is now
};

class QRVN_UICONTROLS_EXPORT CDragListCtrl : public CCustomListCtrl, public COleDropTargetImpl {
    DECLARE_DYNAMIC(CDragListCtrl)
public:
    static constexpr UINT kRowMoved = 1;

    CDragListCtrl() = default;
    ~CDragListCtrl() override;

    // Which part of a row the insertion line spans (LVIR_BOUNDS: the whole row; LVIR_LABEL its label).
    void SetIndicatorRectCode(UINT code) { m_indicatorRectCode = code; }
    int GetDraggedRow() const { return m_draggedRow; }
    int GetDropPosition() const { return m_dropPosition; }
    const CRect& GetIndicator() const { return m_indicator; }
    COleDropTargetObject& GetDropTarget() { return m_dropTarget; }
    // Moves the row before the position (the row count: to the end), selected and focused, with its
    // columns' texts, state, image and data; the row's index afterwards.
    int MoveRow(int from, int position);

    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragScroll(DWORD keyState, CPoint point, WORD* scrollCode) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT defaultEffect, DROPEFFECT allowed, CPoint point) override;
    int OnDragScrollStep(WORD scrollCode) override;
    BOOL PrepareDrag() override { return FALSE; }
    void OnGiveFeedback(DROPEFFECT) override {}

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void RegisterDropTarget();
    void FillIndicator();
    // Invalidates a shown line (the list repaints beneath it) and forgets it.
    void RemoveIndicator(bool update);
    void NotifyMoved(int newIndex);

    int m_draggedRow = -1;
    int m_dropPosition = -1;
    CRect m_indicator;
    UINT m_indicatorRectCode = LVIR_BOUNDS;
    WORD m_lastScrollCode = kNoDragScroll; // the zone the last hover was in
    COleDropTargetObject m_dropTarget;
};
