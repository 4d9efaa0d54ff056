/*
 * Lays out, draws and drops a gallery of icons. The same icon indexes appear as two separate sets
 * of elements: m_arIcons, rebuilt on the ribbon at each layout, and those of the palette panel,
 * rebuilt at each DropDown. Both sets point back to the gallery, which holds the selection and the
 * pictures, so a choice made in either shows in both. The ribbon bar is told to forget elements
 * before they are destroyed, and that order must be kept.
 */
#include "featurepack/CMFCRibbonGallery.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CMenuImages.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMFCRibbonGallery, CMFCRibbonButton)

// The palette dropped from a gallery: each group's label on a row of its own, its icons in rows under it.
class CGalleryPalettePanel : public CMFCRibbonPanel {
public:
    // One element for each icon, added in index order, so that element i of the panel is icon i;
    // RepositionMenu relies on this. They carry the gallery's command id.
    explicit CGalleryPalettePanel(CMFCRibbonGallery& gallery) : CMFCRibbonPanel(gallery.GetText().GetString()), m_gallery(gallery)
    {
        for (int i = 0; i < gallery.GetIconCount(); ++i) {
            auto* icon = new CMFCRibbonGalleryIcon(&gallery, i);
            icon->SetID(gallery.GetID());
            Add(icon);
        }
    }

    // Walks down the groups with y as the top of the current row. Columns are counted from the
    // start of the group, so each group begins a new row. With 4 in a row and a group of 6, icons
    // 0 to 3 fill the first row, and k = 4 gives column 0 and moves y down one icon height.
    CSize RepositionMenu(HDC dc, CPoint topLeft) override
    {
        const CSize icon = m_gallery.GetIconSize();
        const int inRow = m_gallery.m_nPaletteIconsInRow > 0 ? m_gallery.m_nPaletteIconsInRow : m_gallery.m_nIconsInRow;
        SIZE text{0, 0};
        GetTextExtentPoint32W(dc, u"Ag", 2, &text);
        const int labelHeight = text.cy + RibbonScale(8);
        const int width = inRow * icon.cx;
        int y = topLeft.y;
        m_labels.clear();
        // Icons before the first group stand under no label.
        std::vector<CMFCRibbonGallery::Group> groups;
        // Without groups all the icons form one group with an empty label, so the loop below
        // serves both cases.
        const int ungrouped = m_gallery.m_arGroups.empty() ? m_gallery.m_nIconCount : m_gallery.m_arGroups.front().first;
        if (ungrouped > 0)
            groups.push_back({CString(), 0, ungrouped});
        groups.insert(groups.end(), m_gallery.m_arGroups.begin(), m_gallery.m_arGroups.end());
        for (const auto& group : groups) {
            if (!group.label.IsEmpty()) {
                m_labels.emplace_back(CRect(topLeft.x, y, topLeft.x + width, y + labelHeight), group.label);
                y += labelHeight + RibbonScale(2);
            }
            for (int k = 0; k < group.count; ++k) {
                const int index = group.first + k;
                // The group counts come from AddGroup, which does not check them against the icon
                // count, so a group may reach past the last icon.
                if (index >= GetCount())
                    break;
                auto* element = static_cast<CMFCRibbonGalleryIcon*>(GetElement(index));
                const int column = k % inRow;
                if (column == 0 && k > 0)
                    y += icon.cy;
                element->SetRect(CRect(CPoint(topLeft.x + column * icon.cx, y), icon));
                // The last icon of a group ends its row even when the row is not full: k = 5 in
                // the group of 6.
                element->SetRowEnds(column == 0, column == inRow - 1 || k == group.count - 1);
            }
            y += icon.cy + RibbonScale(2);
        }
        m_rect = CRect(topLeft.x, topLeft.y, topLeft.x + width, y);
        return m_rect.Size();
    }

    void DrawMenu(HDC dc) override
    {
        // The label rectangles are those of the last RepositionMenu, so a layout must come before
        // drawing.
        for (const auto& [rect, label] : m_labels)
            DrawMenuLabel(dc, rect, label);
        CMFCRibbonPanel::DrawMenu(dc);
    }

private:
    CMFCRibbonGallery& m_gallery;
    std::vector<std::pair<CRect, CString>> m_labels;
};

BOOL CMFCRibbonGalleryIcon::NotifyCommand()
{
    if (!m_pOwner)
        return CMFCRibbonBaseElement::NotifyCommand();
    // Selected first, so that the handler of the gallery's command already gets this icon from
    // GetSelectedItem.
    m_pOwner->SelectItem(m_nIndex);
    return m_pOwner->NotifyCommand();
}

BOOL CMFCRibbonGalleryIcon::IsChecked() const
{
    return m_pOwner && m_pOwner->GetSelectedItem() == m_nIndex;
}

void CMFCRibbonGalleryIcon::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty())
        return;
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnDrawRibbonPaletteButton(dc, this);
    // A disabled icon gets the manager's drawing but no picture.
    if (m_pOwner && !m_bIsDisabled)
        m_pOwner->DrawIcon(dc, *this);
}

CMFCRibbonGallery::CMFCRibbonGallery(UINT id, LPCWSTR text, int smallImage, int largeImage, SIZE iconSize, int iconCount)
    : CMFCRibbonButton(id, text, smallImage, largeImage), m_sizeIcon(iconSize), m_nIconCount(std::max(0, iconCount))
{
    // The image list takes the bare picture size, scaled; the frame is added only in GetIconSize.
    m_Images.SetImageSize(CSize(RibbonScale(iconSize.cx), RibbonScale(iconSize.cy)));
    SetHasMenu(TRUE);
}

CMFCRibbonGallery::~CMFCRibbonGallery()
{
    // The members are still alive in the destructor's body, so the bar is given valid pointers
    // here.
    if (m_pRibbonBar) {
        for (const auto& icon : m_arIcons)
            m_pRibbonBar->ForgetElement(icon.get());
        if (m_pPalette)
            for (int i = 0; i < m_pPalette->GetCount(); ++i)
                m_pRibbonBar->ForgetElement(m_pPalette->GetElement(i));
    }
}

void CMFCRibbonGallery::AddGroup(LPCWSTR label, int iconCount)
{
    // Each group starts where the one before it ends: groups of 3 and 5 icons start at 0 and 3,
    // and a further one at 8.
    const int first = m_arGroups.empty() ? 0 : m_arGroups.back().first + m_arGroups.back().count;
    m_arGroups.push_back({CString(label ? label : u""), first, std::max(0, iconCount)});
}

CSize CMFCRibbonGallery::GetIconSize() const
{
    // The picture with a frame of two pixels around it.
    return CSize(RibbonScale(m_sizeIcon.cx) + RibbonScale(4), RibbonScale(m_sizeIcon.cy) + RibbonScale(4));
}

CSize CMFCRibbonGallery::GetRegularSize(HDC dc)
{
    if (m_bButtonMode)
        return CMFCRibbonButton::GetRegularSize(dc);
    const CSize icon = GetIconSize();
    const CSize button = CMFCRibbonButton::GetRegularSize(dc);
    // Room for one full row, or fewer icons if the gallery has fewer, plus the drop button and a
    // pixel at each side. Unscaled, 4 icons of 36 give 4 * 36 + 15 + 2 = 161.
    return CSize(std::min(m_nIconsInRow, std::max(1, m_nIconCount)) * icon.cx + RibbonScale(15) + 2,
                 std::max(int(button.cy), int(icon.cy) + 2));
}

void CMFCRibbonGallery::OnAfterChangeRect(HDC dc)
{
    CMFCRibbonButton::OnAfterChangeRect(dc);
    // The bar must let go of the old icons before clear() destroys them.
    for (const auto& icon : m_arIcons)
        if (m_pRibbonBar)
            m_pRibbonBar->ForgetElement(icon.get());
    m_arIcons.clear();
    m_rectDrop = CRect();
    if (!IsShownInRibbon() || m_rect.IsRectEmpty())
        return;
    // As many rows of the first icons as the height holds, the drop button at the right.
    const CSize icon = GetIconSize();
    m_rectDrop = CRect(m_rect.right - RibbonScale(15), m_rect.top, m_rect.right, m_rect.bottom);
    // The two pixels are the border above and below; at least one row is laid out even when the
    // height is too small for it.
    const int rows = std::max(1, (m_rect.Height() - 2) / int(icon.cy));
    const int shown = std::min(m_nIconCount, rows * m_nIconsInRow);
    // Centres the rows actually used. For a height of 70, icons 22 high, 4 in a row and 6 icons, 3
    // rows fit but (6 + 3) / 4 = 2 are used, so the top margin is (70 - 44) / 2 = 13.
    const int top = m_rect.top + (m_rect.Height() - std::min(rows, (shown + m_nIconsInRow - 1) / m_nIconsInRow) * icon.cy) / 2;
    for (int i = 0; i < shown; ++i) {
        auto element = std::make_unique<CMFCRibbonGalleryIcon>(this, i);
        element->SetParents(m_pRibbonBar, GetParentCategory(), GetParentPanel());
        element->SetID(m_nID);
        const int column = i % m_nIconsInRow, row = i / m_nIconsInRow;
        element->SetRect(CRect(CPoint(m_rect.left + 1 + column * icon.cx, top + row * icon.cy), icon));
        element->SetRowEnds(column == 0, column == m_nIconsInRow - 1);
        m_arIcons.push_back(std::move(element));
    }
}

void CMFCRibbonGallery::DrawIcon(HDC dc, const CMFCRibbonGalleryIcon& icon)
{
    CRect picture = icon.GetRect();
    // Takes off the frame that GetIconSize added around the picture.
    picture.DeflateRect(RibbonScale(2), RibbonScale(2));
    if (m_Images.Draw(dc, icon.GetIndex(), picture.TopLeft()))
        return;
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnDrawDefaultRibbonImage(dc, picture, icon.IsDisabled(), icon.IsPressed(), icon.IsHighlighted());
}

void CMFCRibbonGallery::OnDraw(HDC dc)
{
    if (!IsShownInRibbon()) {
        CMFCRibbonButton::OnDraw(dc);
        return;
    }
    if (m_rect.IsRectEmpty() || !m_bIsVisible)
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (manager)
        manager->OnDrawRibbonPaletteBorder(dc, m_rect);
    for (const auto& icon : m_arIcons)
        icon->OnDraw(dc);
    // The drop button: lit while the pointer is on it or the palette is down.
    const CRect savedRect = m_rect;
    // The manager is passed the element itself, so m_rect stands for the drop button alone during
    // the call and must be put back straight after.
    m_rect = m_rectDrop;
    COLORREF arrow = manager ? manager->OnFillRibbonButton(dc, this) : COLORREF(-1);
    m_rect = savedRect;
    // A colour of -1 means the manager named none, so a system colour is used.
    if (arrow == COLORREF(-1))
        arrow = GetSysColor(m_bIsDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    CMenuImages::DrawInColor(dc, CMenuImages::IdArrowDown, m_rectDrop, arrow);
}

CMFCRibbonBaseElement* CMFCRibbonGallery::HitTest(CPoint point)
{
    if (!m_rect.PtInRect(point))
        return nullptr;
    // The icons come before the gallery; the drop button and the gaps around the icons answer as
    // the gallery itself.
    for (const auto& icon : m_arIcons)
        if (icon->GetRect().PtInRect(point))
            return icon.get();
    return this;
}

void CMFCRibbonGallery::DropDown()
{
    if (!m_pRibbonBar || m_bIsDisabled)
        return;
    // The assignment below destroys the old palette with its icons, so the bar forgets them first.
    if (m_pPalette)
        for (int i = 0; i < m_pPalette->GetCount(); ++i)
            m_pRibbonBar->ForgetElement(m_pPalette->GetElement(i));
    m_pPalette = std::make_unique<CGalleryPalettePanel>(*this);
    m_pPalette->SetParentCategory(GetParentCategory());
    m_pPalette->SetParentRibbonBar(m_pRibbonBar);
    // On the ribbon the palette opens over the gallery's icons; a button drops it below.
    CPoint at = IsShownInRibbon() ? m_rect.TopLeft() : CPoint(m_rect.left, m_rect.bottom);
    ::ClientToScreen(GetParentWnd(), &at);
    m_pRibbonBar->OpenPopupPanel(m_pPalette.get(), at, this);
}
