// CCustomCheckBox: a check box that becomes owner-drawn when themed (a colour set, or the visual
// manager's switches asking for flat check boxes): it then keeps its check state itself, draws its box
// with hover and focus rings from the set and its label in the set's label colours, and tells its
// parent exactly one BN_CLICKED per click. Otherwise it is the plain automatic check box.
#pragma once

#include "controls/CButton.h"
#include "framework/MessageMap.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;

class QRVN_UICONTROLS_EXPORT CCustomCheckBox : public CButton {
    DECLARE_DYNAMIC(CCustomCheckBox)
public:
    CCustomCheckBox() = default;

    // The set (null: the plain look, or the manager's flat look when its switches ask) and the
    // colour the control's background is filled with.
    virtual void SetColors(const ControlColorSet* colors, COLORREF background);
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

    BOOL IsOwnerDrawn() const { return m_bOwnerDrawn; }
    // The box's rectangle in the client area.
    RECT BoxRect() const;

protected:
    void PreSubclassWindow() override;
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    void OnClicked();
    BOOL OnEraseBkgnd(CDC* dc);

    DECLARE_MESSAGE_MAP()

private:
    void RedrawBox();
    void DrawBox(HDC dc, const RECT& box, UINT itemState);
    void DrawLabel(HDC dc, const DRAWITEMSTRUCT& drawItem, const RECT& box);

    const ControlColorSet* m_pColors = nullptr;
    BOOL m_bOwnerDrawn = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bChecked = FALSE;
    COLORREF m_clrBackground = COLORREF(-1);
    COLORREF m_clrLabel = COLORREF(-1);
    COLORREF m_clrLabelDisabled = COLORREF(-1);
};
