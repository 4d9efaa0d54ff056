// CMFCRibbonComboBox: a combo box on the ribbon: a label, a field (editable or not) and a drop-down
// arrow; its list of items (each a text and a data value) drops down under it. Choosing an item
// selects it, shows its text and runs the element's command.
#pragma once

#include "featurepack/CMFCRibbonEdit.h"
#include "featurepack/LibraryExport.h"

#include <vector>

class QRVN_FEATUREPACK_EXPORT CMFCRibbonComboBox : public CMFCRibbonEdit {
    DECLARE_DYNAMIC(CMFCRibbonComboBox)
public:
    CMFCRibbonComboBox() = default;
    CMFCRibbonComboBox(UINT id, BOOL hasEditBox = TRUE, int width = -1, LPCWSTR label = nullptr, int image = -1);
    ~CMFCRibbonComboBox() override { CMFCRibbonComboBox::ClearData(); }

    int AddItem(LPCWSTR text, DWORD_PTR data = 0);
    int GetCount() const { return int(m_items.size()); }
    CString GetItem(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int FindItem(LPCWSTR text) const;
    BOOL SelectItem(int index);
    BOOL SelectItem(DWORD_PTR data);
    int GetCurSel() const { return m_nCurSel; }
    virtual void RemoveAllItems();
    // The item data the box owns are freed here (none in the framework's box).
    virtual void ClearData() {}
    void SetDropDownHeight(int height) { m_nDropDownHeight = height; }
    int GetDropDownHeight() const { return m_nDropDownHeight; }
    int GetWidth() const { return RibbonScale(m_nWidth); }
    void SetWidth(int width) { m_nWidth = width; }
    BOOL IsResizeDropDownList() const { return m_bResizeDropDownList; }
    void EnableDropDownListResize(BOOL on = TRUE) { m_bResizeDropDownList = on; }
    // Whether the field keeps its border when not highlighted.
    BOOL m_bAlwaysDrawBorder = TRUE;

    CSize GetRegularSize(HDC dc) override;
    CSize GetIntermediateSize(HDC dc) override { return GetRegularSize(dc); }
    CSize GetCompactSize(HDC dc) override;
    void OnAfterChangeRect(HDC dc) override;
    void OnDraw(HDC dc) override;
    // A click on an editable field opens the edit window there; elsewhere the list drops.
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint) override {}
    // The typed text selects the item of that text (none when no item has it).
    void OnEditTextKept() override;
    // Drops the list of items down; the framework's list is a menu of the items.
    virtual void DropDownList();

protected:
    struct Item {
        CString text;
        DWORD_PTR data;
    };
    std::vector<Item> m_items;
    CRect GetEditWindowRect() const override;

    int m_nCurSel = -1, m_nWidth = 108, m_nDropDownHeight = 315;
    BOOL m_bResizeDropDownList = TRUE;
};

// CMFCRibbonCheckBox: a check box on the ribbon: the box and the label right of it.
class QRVN_FEATUREPACK_EXPORT CMFCRibbonCheckBox : public CMFCRibbonButton {
    DECLARE_DYNAMIC(CMFCRibbonCheckBox)
public:
    CMFCRibbonCheckBox() = default;
    CMFCRibbonCheckBox(UINT id, LPCWSTR text) : CMFCRibbonButton(id, text) {}

    CSize GetRegularSize(HDC dc) override;
    CSize GetIntermediateSize(HDC dc) override { return GetRegularSize(dc); }
    CSize GetCompactSize(HDC dc) override { return GetRegularSize(dc); }
    // The box and the label, both drawn by the visual manager's check-box hooks so that they follow the
    // colour theme; the box shows checked only when the element is checked, not while it is pressed.
    void OnDraw(HDC dc) override;
    // The box's side at this DPI.
    virtual int GetBoxSize() const;
    // The box's rectangle in the element.
    CRect GetBoxRect() const;
    // 0 clear, 1 checked, 2 indeterminate.
    void SetCheckState(int state) { m_nCheckState = state; m_bIsChecked = state != 0; }
    int GetCheckState() const { return m_bIsChecked ? (m_nCheckState ? m_nCheckState : 1) : 0; }

private:
    int m_nCheckState = 0;
};
