// CCustomComboBox: the owner-drawn combo box that the program's pickers derive from. Given the visual
// manager's control colour set it paints the closed combo itself (field, frame of 2 pixels while
// focused, the manager's arrow), and its edit field (CCustomEdit) and drop-down list
// (CCustomComboListBox) follow the set; without a set it is the plain combo box. The parts are
// subclassed when the combo is subclassed (dialog controls) or created through Create here.
#pragma once

#include "controls/CComboBox.h"
#include "framework/MessageMap.h"
#include "ui/controls/CCustomComboListBox.h"
#include "ui/controls/CCustomEdit.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;

class QRVN_UICONTROLS_EXPORT CCustomComboBox : public CComboBox {
    DECLARE_DYNAMIC(CCustomComboBox)
public:
    CCustomComboBox() = default;
    ~CCustomComboBox() override;

    using CComboBox::Create;
    // Creates the combo box and subclasses its parts.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    virtual void SetColors(const ControlColorSet* colors);
    virtual BOOL IsDroppedDown() const;
    // The focus is the combo box or one of its children (its edit field).
    virtual BOOL HasFocus() const;
    // The selection field (ODS_COMBOBOXEDIT) and the list's items; the pickers draw their own.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

    const ControlColorSet* GetColors() const { return m_pColors; }
    CCustomEdit& GetEdit() { return m_edit; }
    CCustomComboListBox& GetList() { return m_list; }

protected:
    void PreSubclassWindow() override;
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    void OnDropDown();
    LRESULT OnFocusChange(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

    // The colours of an item: selection field or list item, selected, disabled.
    void ItemColors(const DRAWITEMSTRUCT& drawItem, COLORREF& text, COLORREF& background) const;
    // The plain drawing of an item: its background and its text (nothing for item -1).
    void DrawItemText(const DRAWITEMSTRUCT& drawItem, COLORREF text, COLORREF background);
    bool IsDropDownList() const { return (GetStyle() & 0x3) == CBS_DROPDOWNLIST; }
    // The field's colours without a control colour set: the colour theme's, else the system's.
    static void ThemeFieldColors(bool disabled, COLORREF& text, COLORREF& background);

    const ControlColorSet* m_pColors = nullptr;
    CCustomEdit m_edit;
    CCustomComboListBox m_list;

private:
    void AttachParts();
    void PaintClosed(HDC dc);
    bool m_trackingLeave = false;
};
