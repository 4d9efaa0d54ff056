// CMFCRibbonRichEditCtrl: the edit window of a ribbon edit or combo box, shown over the element's
// field while the user types in it. It takes its text colour from EM_SETCHARFORMAT (CFM_COLOR) and
// its background from EM_SETBKGNDCOLOR, as the rich edit it stands for does. Enter takes the text
// and runs the element's command, Escape puts the element's text back; either gives the focus back
// to the window that had it. Down or F4 in a combo box's field drops its list. While the element
// has the ribbon's keyboard focus, Tab moves that focus on to the next element (Shift+Tab back).
#pragma once

#include "controls/CEdit.h"
#include "featurepack/LibraryExport.h"
#include "framework/MessageMap.h"

class CDC;
class CMFCRibbonEdit;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonRichEditCtrl : public CEdit {
    DECLARE_DYNAMIC(CMFCRibbonRichEditCtrl)
public:
    explicit CMFCRibbonRichEditCtrl(CMFCRibbonEdit& edit) : m_edit(edit) {}
    ~CMFCRibbonRichEditCtrl() override;

    static constexpr COLORREF kSystemColor = 0xFF000000;

    CMFCRibbonEdit& GetOwnerRibbonEdit() const { return m_edit; }
    // The colours set by the messages; kSystemColor while the system's stand.
    COLORREF GetTextColor() const { return m_clrText; }
    COLORREF GetBackgroundColor() const { return m_clrBackground; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

    CMFCRibbonEdit& m_edit;

private:
    COLORREF m_clrText = kSystemColor, m_clrBackground = kSystemColor;
    HBRUSH m_brush = nullptr;
};
