// CMFCRibbonBaseElement: what every element of the ribbon (button, edit, tab, gallery icon, caption
// button, status-bar pane) tells the visual manager that draws it: its rectangle, texts and states.
// The ribbon bar's mouse and keyboard tracking sets the states; the manager only asks.
// An element measures itself in three modes (large, intermediate: small image with its label beside
// it, compact: small image alone), draws itself when the bar paints, and tells its frame its command
// when clicked.
#pragma once

#include "draw/GdiTypes.h"
#include "featurepack/LibraryExport.h"
#include "framework/CObject.h"
#include "framework/Geometry.h"
#include "platform/base/CStringT.h"

class CMFCRibbonBar;
class CMFCRibbonButtonsGroup;
class CMFCRibbonCategory;
class CMFCRibbonPanel;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonBaseElement : public CObject {
    DECLARE_DYNAMIC(CMFCRibbonBaseElement)
public:
    CMFCRibbonBaseElement() = default;
    ~CMFCRibbonBaseElement() override = default;
    CMFCRibbonBaseElement(const CMFCRibbonBaseElement&) = delete;
    CMFCRibbonBaseElement& operator=(const CMFCRibbonBaseElement&) = delete;

    UINT GetID() const { return m_nID; }
    void SetID(UINT id) { m_nID = id; }
    // Hidden elements take no room.
    BOOL IsVisible() const { return m_bIsVisible; }
    void SetVisible(BOOL on) { m_bIsVisible = on; }
    // The key tip typed to reach the element while key tips show.
    const CString& GetKeys() const { return m_strKeys; }
    void SetKeys(const CString& keys) { m_strKeys = keys; }
    virtual void SetText(LPCWSTR text) { m_strText = text; }

    // Sizes of the three modes; GetSize answers the current one.
    virtual CSize GetRegularSize(HDC dc) { return CSize(0, 0); }
    virtual CSize GetCompactSize(HDC dc) { return GetRegularSize(dc); }
    virtual CSize GetIntermediateSize(HDC dc) { return GetRegularSize(dc); }
    virtual CSize GetSize(HDC dc);
    // The element is large when its panel has room for it (a button with a large image).
    virtual BOOL CanBeLarge() const { return FALSE; }
    void SetCompactMode(BOOL on) { m_bCompactMode = on; }
    void SetIntermediateMode(BOOL on) { m_bIntermediateMode = on; }
    BOOL IsCompactMode() const { return m_bCompactMode; }
    BOOL IsIntermediateMode() const { return m_bIntermediateMode; }
    BOOL IsLargeMode() const { return !m_bCompactMode && !m_bIntermediateMode; }
    // Called after the rectangle was set by the layout.
    virtual void OnAfterChangeRect(HDC dc) {}
    virtual void OnDraw(HDC dc) {}
    // The element (or a part of it) under the point.
    virtual CMFCRibbonBaseElement* HitTest(CPoint point) { return m_rect.PtInRect(point) ? this : nullptr; }
    virtual CString GetToolTipText() const;
    // Pointer and focus events the bar passes on.
    virtual void OnLButtonDown(CPoint point) {}
    virtual void OnLButtonUp(CPoint point);
    virtual void OnLButtonDblClk(CPoint point) {}
    virtual void OnMouseMove(CPoint point) {}
    virtual void OnSetFocus(BOOL on) {}
    // A copy for the quick-access tool bar; null for elements that cannot be there.
    virtual CMFCRibbonBaseElement* CreateQuickAccessCopy() const { return nullptr; }
    // Runs the element's command: WM_COMMAND to the frame that holds its ribbon.
    virtual BOOL NotifyCommand();
    // The window the element is shown in (the ribbon, a pop-up of it, a status bar).
    HWND GetParentWnd() const;
    void SetParentWnd(HWND window) { m_hParentWnd = window; }
    CMFCRibbonButtonsGroup* GetParentGroup() const { return m_pParentGroup; }
    void SetParentGroup(CMFCRibbonButtonsGroup* group) { m_pParentGroup = group; }
    // Repaints the element in its window (its rectangle grown by a pixel).
    void Redraw();

    virtual BOOL IsHighlighted() const { return m_bIsHighlighted; }
    virtual BOOL IsFocused() const { return m_bIsFocused; }
    virtual BOOL IsPressed() const { return m_bIsPressed; }
    virtual BOOL IsDisabled() const { return m_bIsDisabled; }
    virtual BOOL IsChecked() const { return m_bIsChecked; }
    virtual BOOL IsDroppedDown() const { return m_bIsDroppedDown; }
    // On a panel menu that is shown as a menu (a collapsed panel, a button's menu).
    BOOL IsMenuMode() const { return m_bMenuMode; }
    // On the quick-access tool bar.
    BOOL IsQATMode() const { return m_bQuickAccessMode; }
    // Whether a checked element in menu mode shows its check (menu items without images do).
    virtual BOOL IsCheckShownInMenu() const { return m_bShowCheckInMenu; }

    CRect GetRect() const { return m_rect; }
    const CString& GetText() const { return m_strText; }
    const CString& GetDescription() const { return m_strDescription; }

    CMFCRibbonBar* GetParentRibbonBar() const { return m_pRibbonBar; }
    CMFCRibbonCategory* GetParentCategory() const { return m_pParent; }
    CMFCRibbonPanel* GetParentPanel() const { return m_pParentPanel; }

    void SetRect(const RECT& rect) { m_rect = rect; }
    void SetDescription(const CString& text) { m_strDescription = text; }
    void SetHighlighted(BOOL on) { m_bIsHighlighted = on; }
    void SetFocused(BOOL on) { m_bIsFocused = on; }
    void SetPressed(BOOL on) { m_bIsPressed = on; }
    void SetDisabled(BOOL on) { m_bIsDisabled = on; }
    void SetChecked(BOOL on) { m_bIsChecked = on; }
    void SetDroppedDown(BOOL on) { m_bIsDroppedDown = on; }
    void SetMenuMode(BOOL on) { m_bMenuMode = on; }
    void SetQATMode(BOOL on) { m_bQuickAccessMode = on; }
    void SetCheckShownInMenu(BOOL on) { m_bShowCheckInMenu = on; }
    void SetParents(CMFCRibbonBar* bar, CMFCRibbonCategory* category, CMFCRibbonPanel* panel)
    {
        m_pRibbonBar = bar;
        m_pParent = category;
        m_pParentPanel = panel;
    }

protected:
    CRect m_rect;
    CString m_strText, m_strDescription;
    BOOL m_bIsHighlighted = FALSE, m_bIsFocused = FALSE, m_bIsPressed = FALSE, m_bIsDisabled = FALSE,
         m_bIsChecked = FALSE, m_bIsDroppedDown = FALSE, m_bMenuMode = FALSE, m_bQuickAccessMode = FALSE,
         m_bShowCheckInMenu = TRUE;
    CMFCRibbonBar* m_pRibbonBar = nullptr;
    CMFCRibbonCategory* m_pParent = nullptr;
    CMFCRibbonPanel* m_pParentPanel = nullptr;
    CMFCRibbonButtonsGroup* m_pParentGroup = nullptr;
    UINT m_nID = 0;
    BOOL m_bIsVisible = TRUE, m_bCompactMode = FALSE, m_bIntermediateMode = FALSE;
    CString m_strKeys;
    HWND m_hParentWnd = nullptr;
};

// An element's label as shown: a lone ampersand marks the key and is dropped, a doubled one stands
// for itself.
QRVN_FEATUREPACK_EXPORT CString RibbonShownText(const CString& text);
// The DPI of the screen the ribbon scales its sizes by.
QRVN_FEATUREPACK_EXPORT int RibbonDpi();
// n pixels at 96 DPI scaled to the screen.
QRVN_FEATUREPACK_EXPORT int RibbonScale(int n);
