// CMFCRibbonCategory: one page of the ribbon, with its tab. A context category (shown only while its
// context holds, e.g. an item of a kind is selected) carries a colour 1..7; 0 for a plain one.
#pragma once

#include "featurepack/CMFCRibbonTab.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonCategory : public CObject {
    DECLARE_DYNAMIC(CMFCRibbonCategory)
public:
    CMFCRibbonCategory() { m_tab.SetParents(nullptr, this, nullptr); }
    CMFCRibbonCategory(const CMFCRibbonCategory&) = delete;
    CMFCRibbonCategory& operator=(const CMFCRibbonCategory&) = delete;

    CRect GetRect() const { return m_rect; }
    CMFCRibbonTab& GetTab() { return m_tab; }
    int GetTabColor() const { return m_nContextColor; }
    BOOL IsContext() const { return m_nContextColor != 0; }
    CMFCRibbonBar* GetParentRibbonBar() const { return m_pRibbonBar; }
    // The category is shown (its tab counts for the line along the category's top).
    BOOL HasVisibleTab() const { return m_bTabVisible; }

    void SetRect(const RECT& rect) { m_rect = rect; }
    void SetTabColor(int color) { m_nContextColor = color; }
    void SetTabVisible(BOOL on) { m_bTabVisible = on; }
    void SetParentRibbonBar(CMFCRibbonBar* bar)
    {
        m_pRibbonBar = bar;
        m_tab.SetParents(bar, this, nullptr);
    }

private:
    CRect m_rect;
    CMFCRibbonTab m_tab;
    int m_nContextColor = 0;
    BOOL m_bTabVisible = TRUE;
    CMFCRibbonBar* m_pRibbonBar = nullptr;
};
