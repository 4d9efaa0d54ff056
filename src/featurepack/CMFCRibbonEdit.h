// CMFCRibbonEdit: an edit on the ribbon (also the edit part of a ribbon combo box): a label and the
// edit part the visual manager fills and frames. While the user types in it an edit window lies over
// the field: a click on the field or the ribbon's keyboard focus opens it; Enter, Escape or the
// focus going elsewhere closes it (Enter and a focus change keep the typed text, Escape does not).
#pragma once

#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/LibraryExport.h"

#include <memory>

class CMFCRibbonRichEditCtrl;
class CWnd;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonEdit : public CMFCRibbonButton {
    DECLARE_DYNAMIC(CMFCRibbonEdit)
public:
    CMFCRibbonEdit();
    ~CMFCRibbonEdit() override;

    CRect GetEditRect() const { return m_rectEdit; }
    void SetEditRect(const RECT& rect) { m_rectEdit = rect; }
    BOOL HasEditBox() const { return m_bHasEditBox; }
    const CString& GetEditText() const { return m_strEdit; }
    void SetEditText(LPCWSTR text);

    // The edit window (null before the first edit).
    CMFCRibbonRichEditCtrl* GetEditWnd() const { return m_pWndEdit.get(); }
    // Creates the edit window for this element (the control id its command); null on failure.
    virtual CMFCRibbonRichEditCtrl* CreateEdit(DWORD style, CWnd* parent);
    // Shows the edit window over the field with the element's text, all selected, and focuses it.
    virtual BOOL StartEditing();
    // Hides the edit window; the typed text becomes the element's when kept.
    void EndEditing(BOOL keepText);
    BOOL IsEditing() const;
    // Enter in the edit window: the text kept, the command run, the focus given back.
    virtual void OnEditEnter();
    // Escape in the edit window: the element's text back, the focus given back.
    virtual void OnEditEscape();
    // The text typed became the element's (a combo box selects the item of that text).
    virtual void OnEditTextKept() {}

    void OnSetFocus(BOOL on) override;
    void OnAfterChangeRect(HDC dc) override;

protected:
    // Where the edit window lies (the field without its drop-down button).
    virtual CRect GetEditWindowRect() const;
    void GiveFocusBack();
    // Keeps an open edit window over the field after a layout.
    void PlaceEditWindow();

    CRect m_rectEdit;
    BOOL m_bHasEditBox = TRUE;
    CString m_strEdit;
    std::unique_ptr<CMFCRibbonRichEditCtrl> m_pWndEdit;
    HWND m_hFocusBefore = nullptr;
};
