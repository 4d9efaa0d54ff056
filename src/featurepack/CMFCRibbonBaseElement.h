// CMFCRibbonBaseElement: what every element of the ribbon (button, edit, tab, gallery icon, caption
// button, status-bar pane) tells the visual manager that draws it: its rectangle, texts and states.
// The ribbon bar's mouse and keyboard tracking sets the states; the manager only asks.
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/CObject.h"
#include "framework/Geometry.h"
#include "platform/base/CStringT.h"

class CMFCRibbonBar;
class CMFCRibbonCategory;
class CMFCRibbonPanel;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonBaseElement : public CObject {
    DECLARE_DYNAMIC(CMFCRibbonBaseElement)
public:
    CMFCRibbonBaseElement() = default;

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
    void SetText(const CString& text) { m_strText = text; }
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
};
