// CMFCRibbonPanel: a group of elements on a category, with its caption below them. A panel too narrow
// for its elements collapses to its default button; the application menu's main panel is drawn as
// a menu.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonPanel : public CObject {
    DECLARE_DYNAMIC(CMFCRibbonPanel)
public:
    CMFCRibbonPanel() = default;

    BOOL IsMainPanel() const { return m_bMainPanel; }
    BOOL IsHighlighted() const { return m_bHighlighted; }
    BOOL IsCollapsed() const { return m_bCollapsed; }
    // Shown from a parent button in menu mode (a collapsed panel's menu).
    BOOL IsShownFromMenu() const { return m_bFromMenu; }
    const CString& GetCaption() const { return m_strCaption; }
    CMFCRibbonCategory* GetParentCategory() const { return m_pParent; }
    // When set, the caption is drawn in the panel's own caption rectangle, not the one laid out.
    BOOL UsesOwnCaptionRect() const { return m_bOwnCaptionRect; }
    CRect GetOwnCaptionRect() const { return m_rectCaption; }

    void SetMainPanel(BOOL on) { m_bMainPanel = on; }
    void SetHighlighted(BOOL on) { m_bHighlighted = on; }
    void SetCollapsed(BOOL on) { m_bCollapsed = on; }
    void SetShownFromMenu(BOOL on) { m_bFromMenu = on; }
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    void SetParentCategory(CMFCRibbonCategory* category) { m_pParent = category; }
    void SetOwnCaptionRect(const RECT& rect)
    {
        m_bOwnCaptionRect = TRUE;
        m_rectCaption = rect;
    }

private:
    BOOL m_bMainPanel = FALSE, m_bHighlighted = FALSE, m_bCollapsed = FALSE, m_bFromMenu = FALSE,
         m_bOwnCaptionRect = FALSE;
    CString m_strCaption;
    CRect m_rectCaption;
    CMFCRibbonCategory* m_pParent = nullptr;
};
