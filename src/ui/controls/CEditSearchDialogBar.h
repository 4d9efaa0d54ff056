// CEditSearchDialogBar: a small bar (template 30974) that hosts one search edit (1376) inside a frame
// static (1532), whose colour marks the focused or filled box. Enter, Escape and Tab never reach the
// edit as keys: they tell the owner kSearchNow, kClear and kLeave (WM_NOTIFY from the bar); a change
// of text tells it kTextChanged. The edit shows only its clear button here.
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CDialogBar.h"
#include "ui/controls/CEditSearchCtrl.h"

class QRVN_UICONTROLS_EXPORT CEditSearchDialogBar : public CDialogBar {
    DECLARE_DYNAMIC(CEditSearchDialogBar)
public:
    static constexpr UINT kTemplateId = 30974;
    static constexpr int kEditId = 1376;
    static constexpr int kFrameId = 1532;

    // Called by the owner after creating the bar; FALSE when the template lacks the edit.
    BOOL InitSearchBar();
    void GetSearchText(CString& text) const;
    CEditSearchCtrl& GetEdit() { return m_edit; }
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Notify(UINT code);
    void LayOut(int width, int height);
    void RedrawFrame();

    CEditSearchCtrl m_edit;
    CWnd m_frame;
    BOOL m_notifyOnChange = FALSE;
    BOOL m_framed = FALSE;
    BOOL m_editFocused = FALSE;
    BOOL m_editHasText = FALSE;
    RECT m_margins{}; // between the frame's and the edit's rectangles
    CBrush m_brushFocus, m_brushText;
};
