// CCustomComboListBox: the drop-down list of a themed combo box (subclassed by the combo). With the
// visual manager's control colour set it fills itself in the set's window colour, borders itself in
// the frame colour and keeps the manager's drawn scroll bars in step with its own; its items are drawn
// by the combo box.
#pragma once

#include "controls/CListBox.h"
#include "draw/CGdiObject.h"
#include "framework/MessageMap.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;
class CCustomComboBox;

class QRVN_UICONTROLS_EXPORT CCustomComboListBox : public CListBox {
    DECLARE_DYNAMIC(CCustomComboListBox)
public:
    CCustomComboListBox() = default;

    virtual void SetColors(const ControlColorSet* colors);
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    void SetOwnerCombo(CCustomComboBox* combo) { m_pCombo = combo; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    LRESULT OnScrollChange(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // The border (the frame less the client area and its scroll bars) in the set's frame colour.
    void PaintBorder(HDC windowDc);

    const ControlColorSet* m_pColors = nullptr;
    CCustomComboBox* m_pCombo = nullptr;
    CBrush m_brush; // the items' background while the list paints them itself
};
