// CComboBtn: the drop-down arrow of the themed date field (child id 742): it tells its owner
// WM_COMMAND 742 when pressed, drawn flat from the control colour set or as the plain combo button.
#pragma once

#include "framework/CWnd.h"
#include "framework/MessageMap.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;

constexpr UINT kComboButtonId = 742;

class QRVN_UICONTROLS_EXPORT CComboBtn : public CWnd {
    DECLARE_DYNAMIC(CComboBtn)
public:
    CComboBtn() = default;

    virtual void SetColors(const ControlColorSet* colors);
    void IgnoreNextClick() { m_bIgnoreNextClick = TRUE; }
    // Drawn pressed no more (the calendar closed).
    void Release();

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnEnable(BOOL enable);

    DECLARE_MESSAGE_MAP()

private:
    enum { kDrawnPressed = 1, kCaptured = 2 };
    BOOL m_bIgnoreNextClick = FALSE;
    BOOL m_bHover = FALSE;
    const ControlColorSet* m_pColors = nullptr;
    UINT m_state = 0;
};
