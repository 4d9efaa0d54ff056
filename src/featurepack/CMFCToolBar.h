// CMFCToolBar: a bar of buttons. The menu bar, pop-up menus, colour bars and the Outlook bar's tool
// bar are tool bars too.
// The buttons (commands with an image of the bar's image set, or separators) sit in a row; the one
// under the pointer is hot, a pressed one runs its command when released on it (WM_COMMAND to the
// bar's owner). A bar loaded once keeps the bitmap of its first load.
#pragma once

#include "featurepack/CBasePane.h"
#include "featurepack/CMFCToolBarImages.h"
#include "featurepack/CMFCToolTipCtrl.h"
#include "featurepack/LibraryExport.h"

#include <memory>
#include <vector>

constexpr UINT TBBS_CHECKED = 0x0001;
constexpr UINT TBBS_PRESSED = 0x0002;
constexpr UINT TBBS_DISABLED = 0x0004;
constexpr UINT TBBS_SEPARATOR = 0x0008;

class CMFCToolBar;

class QRVN_FEATUREPACK_EXPORT CMFCToolBarButton {
public:
    CMFCToolBarButton(UINT id = 0, int image = -1, LPCWSTR text = nullptr) : m_nID(id), m_iImage(image)
    {
        m_strText = text ? text : u"";
    }
    virtual ~CMFCToolBarButton() = default;

    // The button drawn in its rectangle: highlighted (hot, pressed or its menu open).
    virtual void OnDraw(HDC dc, CMFCToolBar* bar, BOOL highlighted);
    virtual SIZE OnCalculateSize(HDC dc, CMFCToolBar* bar);
    // Opens the button's menu; FALSE when it has none.
    virtual BOOL OpenPopupMenu(CWnd*) { return FALSE; }
    BOOL IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR) != 0; }
    CRect Rect() const { return m_rect; }

    UINT m_nID;
    int m_iImage;
    UINT m_nStyle = 0;
    CString m_strText;
    CRect m_rect;
};

class QRVN_FEATUREPACK_EXPORT CMFCToolBar : public CBasePane {
    DECLARE_DYNAMIC(CMFCToolBar)
public:
    CMFCToolBar() = default;
    ~CMFCToolBar() override;

    using CBasePane::Create;
    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 0xE800);
    // The commands (0: a separator) and the bitmap strip of their images, cells imageWidth wide; a bar
    // loaded before keeps its first bitmap. locked: the image size stays what the bar has.
    virtual BOOL LoadToolBar(UINT resourceId, const std::vector<UINT>& commands, int imageWidth = 16,
                             BOOL locked = TRUE);
    // Takes the button over (at the end).
    void InsertButton(CMFCToolBarButton* button);
    void RemoveAllButtons();
    int GetCount() const { return int(m_arButtons.size()); }
    CMFCToolBarButton* GetButton(int i) const { return m_arButtons[size_t(i)].get(); }
    int CommandToIndex(UINT id) const;
    CMFCToolBarImages& GetLockedImages() { return m_Images; }
    UINT GetResourceID() const { return m_nResourceID; }
    // The hot button (-1: none) and the button under a client point.
    int GetHotButton() const { return m_iHot; }
    int HitTest(CPoint point) const;
    // The height of a row of buttons.
    virtual int GetRowHeight() const;
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    virtual void AdjustLayout();
    // Keyboard accelerators of the bar's buttons (the mnemonics of a menu bar).
    virtual BOOL TranslateChar(UINT character);
    // The framework keeps the highlight of a focused bar while the pointer is over no button.
    BOOL m_bKeepHighlightOnFocus = TRUE;
    // The tip of the button the pointer rests on: its text (null before the window exists).
    CMFCToolTipCtrl* GetToolTip() const { return m_pToolTip.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void DoPaint(HDC dc);
    // A button is drawn highlighted (the framework's test: hot, or its menu open).
    virtual BOOL IsButtonHighlighted(int index) const;
    virtual BOOL OnEraseBkgnd(HDC dc);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    // Makes the button hot (-1: none), redrawing the two that changed.
    void OnChangeHot(int index);
    // The tip's text of the button (its text without the key's ampersand; empty: no tip).
    virtual CString GetButtonTipText(int index) const;
    // The tooltip's one tool follows the hot button.
    void UpdateToolTipTool();
    // Bars whose buttons say all themselves (the menu bar's titles) show no tips.
    BOOL m_bShowTips = TRUE;
    void RedrawButton(int index);

    std::vector<std::unique_ptr<CMFCToolBarButton>> m_arButtons;
    CMFCToolBarImages m_Images;
    UINT m_nResourceID = 0;
    int m_iHot = -1, m_iPressed = -1;
    BOOL m_bTracked = FALSE;
    std::unique_ptr<CMFCToolTipCtrl> m_pToolTip;
    int m_iTipButton = -1;
    CString m_strTipText;
};
