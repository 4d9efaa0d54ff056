/*
 * Lays out one ribbon page and passes drawing and lookups on to its panels. RecalcLayout measures
 * the panels with the font selected into the DC, chooses a shrink level for each and positions
 * them in a row. OnDraw, HitTest and PanelFromPoint then work from the rectangles it stored, so
 * they depend on a layout having run first. Adding or removing a panel resets m_nLastWidth to -1.
 */
#include "featurepack/CMFCRibbonCategory.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCVisualManager.h"

#include <algorithm>

CMFCRibbonCategory::CMFCRibbonCategory(CMFCRibbonBar* bar, LPCWSTR name, SIZE smallImage, SIZE largeImage)
{
    m_tab.SetParents(nullptr, this, nullptr);
    SetParentRibbonBar(bar);
    SetName(name);
    m_SmallImages.SetImageSize(CSize(RibbonScale(smallImage.cx), RibbonScale(smallImage.cy)));
    m_LargeImages.SetImageSize(CSize(RibbonScale(largeImage.cx), RibbonScale(largeImage.cy)));
}

CMFCRibbonCategory::~CMFCRibbonCategory() = default;

// "Home\nH" gives the tab the keys "H" and leaves "Home" as both the name and the tab's text.
// Without a line break the tab keeps the keys it had, and a null name counts as empty.
void CMFCRibbonCategory::SetName(LPCWSTR name)
{
    // "Name\nkeys": the key tip of the tab follows the line break.
    CString all = name ? name : u"";
    const int lineBreak = all.Find(u'\n');
    if (lineBreak >= 0) {
        m_tab.SetKeys(all.Mid(lineBreak + 1));
        all = all.Left(lineBreak);
    }
    m_strName = all;
    m_tab.SetText(all.GetString());
}

void CMFCRibbonCategory::SetParentRibbonBar(CMFCRibbonBar* bar)
{
    m_pRibbonBar = bar;
    m_tab.SetParents(bar, this, nullptr);
    for (const auto& panel : m_arPanels)
        panel->SetParentRibbonBar(bar);
}

// Ownership passes to the category, so the caller must not delete the panel; null is handed back
// without being added.
CMFCRibbonPanel* CMFCRibbonCategory::TakePanel(CMFCRibbonPanel* panel)
{
    if (!panel)
        return nullptr;
    panel->SetParentCategory(this);
    panel->SetParentRibbonBar(m_pRibbonBar);
    m_arPanels.emplace_back(panel);
    m_nLastWidth = -1;
    return panel;
}

void CMFCRibbonCategory::RemovePanel(int index)
{
    if (index < 0 || index >= int(m_arPanels.size()))
        return;
    // The bar is told of each element while it still exists, because the erase below destroys the
    // panel that holds them.
    if (m_pRibbonBar)
        for (int i = 0; i < m_arPanels[size_t(index)]->GetCount(); ++i)
            m_pRibbonBar->ForgetElement(m_arPanels[size_t(index)]->GetElement(i));
    m_arPanels.erase(m_arPanels.begin() + index);
    m_nLastWidth = -1;
}

CMFCRibbonPanel* CMFCRibbonCategory::AddPanel(LPCWSTR name, HICON icon)
{
    if (!name)
        return nullptr;
    auto* panel = new CMFCRibbonPanel(name, icon);
    panel->SetParentCategory(this);
    panel->SetParentRibbonBar(m_pRibbonBar);
    m_arPanels.emplace_back(panel);
    m_nLastWidth = -1;
    return panel;
}

CMFCRibbonBaseElement* CMFCRibbonCategory::FindByID(UINT id) const
{
    for (const auto& panel : m_arPanels)
        if (CMFCRibbonBaseElement* element = panel->FindByID(id))
            return element;
    return nullptr;
}

// With text 15 high and RibbonScale leaving values unchanged, a row is max(16, 15) + 6 = 22 and a
// caption 15 + 4 = 19. GetCategoryHeight then gives 3 * 22 + 19 + 6 + 4 + 2 = 97. Both it and
// RecalcLayout need the ribbon's font selected into the DC, or height and layout disagree.
void CMFCRibbonCategory::GetRowMetrics(HDC dc, int& rowHeight, int& captionHeight)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    rowHeight = std::max<int>(RibbonScale(16), metrics.tmHeight) + 2 * RibbonScale(3);
    captionHeight = metrics.tmHeight + RibbonScale(4);
}

int CMFCRibbonCategory::GetCategoryHeight(HDC dc)
{
    int row = 0, caption = 0;
    GetRowMetrics(dc, row, caption);
    return 3 * row + caption + RibbonScale(6) + RibbonScale(4) + 2;
}

void CMFCRibbonCategory::RecalcLayout(HDC dc, const CRect& rect)
{
    m_rect = rect;
    int row = 0, caption = 0;
    GetRowMetrics(dc, row, caption);
    const int rowsHeight = 3 * row;
    const size_t count = m_arPanels.size();
    std::vector<int> levels(count, 0), widths(count, 0);
    int total = 0;
    for (size_t i = 0; i < count; ++i)
        total += widths[i] = m_arPanels[i]->GetWidthAt(dc, 0, rowsHeight);
    // With 300 available and three panels of 120, the total is 360. If level 1 makes a panel 80
    // wide, the third brings it to 320 and the second to 280, so the first stays at level 0. If
    // the last level is still too wide, the panels run past the right edge.
    const int available = rect.Width() - 2 * RibbonScale(2);
    // Shrink from the right: every panel one level before any panel a second one.
    for (int level = 1; level < CMFCRibbonPanel::kLevels && total > available; ++level)
        for (size_t i = count; i-- > 0 && total > available;) {
            const int width = m_arPanels[i]->GetWidthAt(dc, level, rowsHeight);
            // A level that saves no width is skipped and the panel keeps its present one; the last
            // level is applied regardless. That is why total is adjusted by the difference, which
            // need not be negative.
            if (width >= widths[i] && level < CMFCRibbonPanel::kLevels - 1)
                continue;
            total += width - widths[i];
            widths[i] = width;
            levels[i] = level;
        }
    int x = rect.left + RibbonScale(2);
    for (size_t i = 0; i < count; ++i) {
        // Reposition has to come before GetRect, since the right edge it sets is where the next
        // panel starts.
        m_arPanels[i]->Reposition(dc, CPoint(x, rect.top + 1), levels[i], rowsHeight, caption);
        x = m_arPanels[i]->GetRect().right;
    }
    m_nLastWidth = rect.Width();
}

void CMFCRibbonCategory::OnDraw(HDC dc)
{
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnDrawRibbonCategory(dc, this, m_rect);
    for (const auto& panel : m_arPanels)
        panel->OnDraw(dc);
}

CMFCRibbonBaseElement* CMFCRibbonCategory::HitTest(CPoint point) const
{
    for (const auto& panel : m_arPanels)
        if (CMFCRibbonBaseElement* hit = panel->HitTest(point))
            return hit;
    return nullptr;
}

// PtInRect leaves out the right and bottom edges, so a point on the border shared by two adjoining
// panels belongs to the right-hand one.
CMFCRibbonPanel* CMFCRibbonCategory::PanelFromPoint(CPoint point) const
{
    for (const auto& panel : m_arPanels)
        if (panel->GetRect().PtInRect(point))
            return panel.get();
    return nullptr;
}
