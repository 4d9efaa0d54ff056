// CMFCRibbonCategory: one page of the ribbon, with its tab. A context category (shown only while its
// context holds, e.g. an item of a kind is selected) carries a colour 1..7; 0 for a plain one.
// The category owns its panels and the image sets its buttons draw from; its layout shrinks the
// panels from the right, one level at a time, until they fit the width it has.
#pragma once

#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonTab.h"
#include "featurepack/CMFCToolBarImages.h"

#include <memory>
#include <vector>

class QRVN_FEATUREPACK_EXPORT CMFCRibbonCategory : public CObject {
    DECLARE_DYNAMIC(CMFCRibbonCategory)
public:
    CMFCRibbonCategory() { m_tab.SetParents(nullptr, this, nullptr); }
    CMFCRibbonCategory(CMFCRibbonBar* bar, LPCWSTR name, SIZE smallImage = {16, 16}, SIZE largeImage = {32, 32});
    ~CMFCRibbonCategory() override;

    const CString& GetName() const { return m_strName; }
    void SetName(LPCWSTR name);
    // Adds a panel of the framework's class; null for a null name.
    CMFCRibbonPanel* AddPanel(LPCWSTR name, HICON icon = nullptr);
    // Takes a panel made elsewhere over (the application menu's of the program's class).
    CMFCRibbonPanel* TakePanel(CMFCRibbonPanel* panel);
    // Deletes the panel at the index.
    void RemovePanel(int index);
    int GetPanelCount() const { return int(m_arPanels.size()); }
    CMFCRibbonPanel* GetPanel(int i) const { return m_arPanels[size_t(i)].get(); }
    CMFCToolBarImages& GetSmallImages() { return m_SmallImages; }
    CMFCToolBarImages& GetLargeImages() { return m_LargeImages; }
    const CMFCToolBarImages& GetSmallImages() const { return m_SmallImages; }
    const CMFCToolBarImages& GetLargeImages() const { return m_LargeImages; }
    UINT GetContextID() const { return m_uiContextID; }
    void SetContextID(UINT id) { m_uiContextID = id; }
    BOOL IsVisible() const { return m_bIsVisible; }
    void SetVisible(BOOL on) { m_bIsVisible = on; }
    // Every element of every panel (the default buttons of collapsed panels included).
    CMFCRibbonBaseElement* FindByID(UINT id) const;
    // Lays the panels out in the rectangle, shrinking them as needed.
    virtual void RecalcLayout(HDC dc, const CRect& rect);
    void OnDraw(HDC dc);
    CMFCRibbonBaseElement* HitTest(CPoint point) const;
    CMFCRibbonPanel* PanelFromPoint(CPoint point) const;
    // The height of one row of small elements and of a panel caption, by the font selected into the DC.
    static void GetRowMetrics(HDC dc, int& rowHeight, int& captionHeight);
    // The height of the category: three rows, the panel captions and the margins.
    static int GetCategoryHeight(HDC dc);
    // Cached layout width (-1: measure again at the next layout).
    void InvalidateLayout() { m_nLastWidth = -1; }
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
    void SetParentRibbonBar(CMFCRibbonBar* bar);

protected:
    std::vector<std::unique_ptr<CMFCRibbonPanel>> m_arPanels;
    CMFCToolBarImages m_SmallImages, m_LargeImages;
    CString m_strName;
    UINT m_uiContextID = 0;
    BOOL m_bIsVisible = TRUE;
    int m_nLastWidth = -1;

private:
    CRect m_rect;
    CMFCRibbonTab m_tab;
    int m_nContextColor = 0;
    BOOL m_bTabVisible = TRUE;
    CMFCRibbonBar* m_pRibbonBar = nullptr;
};
