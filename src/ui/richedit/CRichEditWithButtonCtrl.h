// CRichEditWithButtonCtrl: the text field with a small cross button inside its right border (the
// contact editor's phone, e-mail and web rows). The button appears the first time the field takes the
// focus and stays until the host hides it; a click on it sends the parent WM_COMMAND with the field's
// id (code 0) and window, and the parent decides what it does.
#pragma once

#include "ui/richedit/CRichEdit20Ctrl.h"

class QRVN_UIRICHEDIT_EXPORT CRichEditWithButtonCtrl : public CRichEdit20Ctrl {
    DECLARE_DYNAMIC(CRichEditWithButtonCtrl)
public:
    CRichEditWithButtonCtrl() = default;
    ~CRichEditWithButtonCtrl() override;

    // The program-wide button width for the screen's dots per inch, set once at start-up.
    static int ButtonWidthForDpi(int dpi);
    static void SetButtonWidthForDpi(int dpi);
    static int GetButtonWidth();

    void ShowButton(BOOL show);
    BOOL IsButtonShown() const { return m_shown; }
    // In client coordinates (right of the client area); empty while hidden.
    const RECT& GetButtonRect() const { return m_button; }

protected:
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcDoubleClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLeftDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLeftUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnRightButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnCancelMode(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonSetFocus(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void LayoutButton();
    void DrawButton(HDC dc);
    bool OnButton(LPARAM clientPoint) const;
    void RedrawFrame();
    void EndTracking();

    BOOL m_shown = FALSE;
    BOOL m_allowed = TRUE;
    bool m_pressed = false;
    bool m_hot = false;
    bool m_tracking = false;
    RECT m_button{0, 0, 0, 0};
    int m_leftBorder = 0;
    int m_topBorder = 0;
};
