/*
 * Builds the category's panels and paints the context captions. A panel gets its category and
 * ribbon bar before it joins the list, and the layout is then marked stale. The category destroys
 * the icons of the panels' default buttons when it goes. Main panels keep fixed margins through
 * every layout, and a caption lets the visual manager paint first and then puts its text on top.
 */
#include "ui/extensions/CVLMFCRibbonCategory.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonBar.h"
#include "platform/base/Exceptions.h"
#include "platform/window/Icons.h"
#include "ui/extensions/CVLMFCRibbonContextCaption.h"
#include "ui/extensions/CVLMFCRibbonPanel.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNCREATE(CVLMFCRibbonCategory, CMFCRibbonCategory)
IMPLEMENT_DYNCREATE(CVLMFCRibbonPanel, CMFCRibbonPanel)
IMPLEMENT_DYNCREATE(CVLMFCRibbonMainPanel, CMFCRibbonMainPanel)
IMPLEMENT_DYNCREATE(CVLMFCRibbonContextCaption, CMFCRibbonContextCaption)

CVLMFCRibbonCategory::~CVLMFCRibbonCategory()
{
    // The collapsed-state buttons' icons were handed over to the category.
    for (const auto& panel : m_arPanels) {
        CMFCRibbonButton& button = panel->GetDefaultButton();
        if (HICON icon = button.GetIcon(TRUE)) {
            DestroyIcon(icon);
            // The panels outlive this loop, so their buttons must not keep handles that have just
            // been destroyed.
            button.ForgetIcons();
        }
    }
}

// A null name raises the invalid-argument exception before anything is allocated. The runtime
// class is ignored like the icon; the list owns the new panel.
CMFCRibbonPanel* CVLMFCRibbonCategory::AddPanel(LPCWSTR name, HICON, CRuntimeClass*)
{
    if (!name)
        AfxThrowInvalidArgException();
    auto* panel = new CVLMFCRibbonPanel(name);
    panel->SetParentCategory(this);
    panel->SetParentRibbonBar(GetParentRibbonBar());
    m_arPanels.emplace_back(panel);
    InvalidateLayout();
    return panel;
}

CMFCRibbonBaseElement* CVLMFCRibbonPanel::HighlightTarget(CPoint point)
{
    CMFCRibbonBaseElement* hit = HitTest(point);
    // A disabled element counts as no target, just like a miss.
    return hit && hit->IsDisabled() ? nullptr : hit;
}

CVLMFCRibbonMainPanel::CVLMFCRibbonMainPanel()
{
    // Same values as in Reposition, so they also hold before the first layout.
    m_szMargin = CSize(0, 0);
    m_nTopMargin = 1;
}

CVLMFCRibbonMainPanel::CVLMFCRibbonMainPanel(LPCWSTR name) : CMFCRibbonMainPanel(name)
{
    m_szMargin = CSize(0, 0);
    m_nTopMargin = 1;
}

CSize CVLMFCRibbonMainPanel::Reposition(HDC dc, CPoint topLeft)
{
    // Set again at every layout: the items start flush left, one pixel below the menu's top.
    m_szMargin = CSize(0, 0);
    m_nTopMargin = 1;
    return CMFCRibbonMainPanel::Reposition(dc, topLeft);
}

CRect CVLMFCRibbonContextCaption::GetTextRect() const
{
    // A caption 24 pixels high leaves a band of 18, from 5 to 23, which centres the text two
    // pixels below the middle.
    CRect rect = m_rect;
    rect.top += 5;
    rect.bottom -= 1;
    return rect;
}

void CVLMFCRibbonContextCaption::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty())
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    // The manager's call paints the caption and returns the text colour, so it has to come before
    // the text.
    const COLORREF text = manager ? manager->OnDrawRibbonCategoryCaption(dc, this) : GetTextColor(dc);
    CRect rect = GetTextRect();
    constexpr UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    CVLMFCVisualManagerFlat* flat = CVLMFCVisualManagerFlat::GetActive();
    if (m_pRibbonBar && m_pRibbonBar->IsTransparentCaption() && flat) {
        flat->DrawRibbonTextOnGlass(dc, m_strText, rect, format, 0, text);
        return;
    }
    const COLORREF old = SetTextColor(dc, text);
    DrawTextW(dc, m_strText.GetString(), m_strText.GetLength(), &rect, format);
    SetTextColor(dc, old);
}
