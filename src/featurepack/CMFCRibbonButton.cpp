/*
 * Measures, lays out and draws a ribbon button in its large, intermediate and compact forms, with
 * an arrow when it has a menu. SetText splits off the key tip and records where the label may
 * break. Measuring and drawing both choose the break through BestWordBreak, so they agree only
 * while the same font is selected in the device context. Once the layout has set the rectangle,
 * OnAfterChangeRect divides it into command and menu parts, which OnMouseMove then highlights
 * separately.
 */
#include "featurepack/CMFCRibbonButton.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CMenuImages.h"
#include "framework/MenuTracking.h"
#include "platform/window/Icons.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

namespace {
// DT_NOPREFIX is needed because the marks are already stripped: an ampersand still in the text is
// a literal one and must not be taken for a mnemonic.
constexpr UINT kLabelFormat = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

CSize TextSize(HDC dc, const CString& text)
{
    SIZE size{0, 0};
    if (!text.IsEmpty())
        GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    else {
        // Empty text still reports the font's line height, so a button without a label can be as
        // high as one with a label.
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    return CSize(size.cx, size.cy);
}

// The label as shown: without its mnemonic marks.
CString Shown(const CString& text)
{
    return RibbonShownText(text);
}
} // namespace

CMFCRibbonButton::CMFCRibbonButton(UINT id, LPCWSTR text, int smallImage, int largeImage,
                                   BOOL alwaysShowDescription)
    : m_nSmallImageIndex(smallImage), m_nLargeImageIndex(largeImage), m_bAlwaysShowDescription(alwaysShowDescription)
{
    m_nID = id;
    // Named with its class because a virtual call in a constructor does not reach a derived
    // override anyway.
    CMFCRibbonButton::SetText(text ? text : u"");
}

CMFCRibbonButton::CMFCRibbonButton(UINT id, LPCWSTR text, HICON icon, BOOL alwaysShowDescription, HICON smallIcon,
                                   BOOL autoDestroy, BOOL alphaBlend)
    : m_hIcon(icon), m_hIconSmall(smallIcon), m_bAutoDestroyIcon(autoDestroy), m_bAlphaBlendIcon(alphaBlend),
      m_bAlwaysShowDescription(alwaysShowDescription)
{
    m_nID = id;
    CMFCRibbonButton::SetText(text ? text : u"");
}

CMFCRibbonButton::~CMFCRibbonButton()
{
    // The icons are destroyed only when the button was told to own them; otherwise the handles
    // stay the caller's.
    if (m_bAutoDestroyIcon) {
        if (m_hIcon)
            DestroyIcon(m_hIcon);
        if (m_hIconSmall)
            DestroyIcon(m_hIconSmall);
    }
}

void CMFCRibbonButton::SetText(LPCWSTR text)
{
    // "Label\nkeys": the part after the line break is the key tip.
    CString all = text ? text : u"";
    // "Paste\nV" gives the label "Paste" and the key tip "V". Text without a line break leaves the
    // earlier key tip in place.
    const int lineBreak = all.Find(u'\n');
    if (lineBreak >= 0) {
        m_strKeys = all.Mid(lineBreak + 1);
        all = all.Left(lineBreak);
    }
    m_strText = all;
    ComputeWordBreaks();
}

void CMFCRibbonButton::ComputeWordBreaks()
{
    m_arWordIndexes.clear();
    const CString shown = Shown(m_strText);
    // The indexes count in the shown text, not in m_strText, so they must be rebuilt whenever the
    // label changes. The first and last characters are skipped, which keeps both lines from being
    // empty: "Save As" yields 4.
    for (int i = 1; i + 1 < shown.GetLength(); ++i)
        if (shown[i] == u' ')
            m_arWordIndexes.push_back(i);
}

void CMFCRibbonButton::AddSubItem(CMFCRibbonBaseElement* item)
{
    if (!item)
        return;
    // The item takes the parents the button has at this moment.
    item->SetParents(m_pRibbonBar, m_pParent, m_pParentPanel);
    item->SetMenuMode(TRUE);
    m_arSubItems.emplace_back(item);
}

CSize CMFCRibbonButton::GetSmallImageSize() const
{
    return CSize(RibbonScale(16), RibbonScale(16));
}

CSize CMFCRibbonButton::GetLargeImageSize() const
{
    return CSize(RibbonScale(32), RibbonScale(32));
}

int CMFCRibbonButton::GetBottomLabelTop() const
{
    // At 96 DPI this is 3 + 32 + 2 = 37 pixels below the top. GetRegularSize adds up the same
    // margin, image and gap, so a change here must be made there too.
    return m_rect.top + RibbonScale(3) + GetLargeImageSize().cy + RibbonScale(2);
}

int CMFCRibbonButton::GetBottomLabelPitch(const TEXTMETRICW& metrics)
{
    // The lines sit closer than the font's own line height, which holds a wide leading: the room under the
    // second line is where the key tips show.
    return metrics.tmHeight - metrics.tmInternalLeading + RibbonScale(1);
}

int CMFCRibbonButton::GetSideLabelLeft() const
{
    return m_rect.left + RibbonScale(3) + GetSmallImageSize().cx + RibbonScale(3);
}

int CMFCRibbonButton::ArrowWidth() const
{
    // Zero without a menu, so callers can add it unconditionally.
    return HasMenu() ? RibbonScale(12) : 0;
}

int CMFCRibbonButton::BestWordBreak(HDC dc, CSize* lineOne, CSize* lineTwo) const
{
    // Finds the space whose wider line is narrowest, counting the arrow with the second line.
    // Without an arrow, breaks of 30/70 and 60/40 pixels compare as 70 and 60, so the second wins;
    // a tie keeps the earlier one. A label with no inner space returns -1, with the whole text as
    // line one and a line two of zero width.
    const CString shown = Shown(m_strText);
    *lineOne = TextSize(dc, shown);
    *lineTwo = CSize(0, lineOne->cy);
    int best = -1, bestWidth = lineOne->cx;
    for (int at : m_arWordIndexes) {
        const CSize first = TextSize(dc, shown.Left(at)), second = TextSize(dc, shown.Mid(at + 1));
        const int width = std::max<int>(first.cx, second.cx + ArrowWidth());
        // The first break is taken even if the arrow makes its second line wider than the unbroken
        // label, so a label that can break always does.
        if (best < 0 || width < bestWidth) {
            best = at;
            bestWidth = width;
            *lineOne = first;
            *lineTwo = second;
        }
    }
    return best;
}

CSize CMFCRibbonButton::GetRegularSize(HDC dc)
{
    if (!HasLargeImage() || m_bTextAlwaysOnRight)
        return GetIntermediateSize(dc);
    CSize one, two;
    BestWordBreak(dc, &one, &two);
    const CSize image = GetLargeImageSize();
    const CSize margin(RibbonScale(3), RibbonScale(3));
    // For an unbroken label two.cx is 0, which leaves just the arrow on the second line.
    const int textWidth = std::max<int>(one.cx, two.cx + ArrowWidth());
    const int width = std::max<int>(image.cx, textWidth) + 2 * margin.cx;
    // Two text lines are reserved even when the label fills only one.
    const int height = margin.cy + image.cy + RibbonScale(2) + 2 * one.cy + margin.cy;
    // The height never falls below three small rows, 3 * (16 + 6) = 66 pixels at 96 DPI. With
    // 12-pixel text lines the sum above is 64, so 66 is used.
    return CSize(width, std::max(height, 3 * (GetSmallImageSize().cy + 2 * margin.cy)));
}

CSize CMFCRibbonButton::GetIntermediateSize(HDC dc)
{
    const CSize margin(RibbonScale(3), RibbonScale(3));
    const CSize text = TextSize(dc, Shown(m_strText));
    const CSize image = GetSmallImageSize();
    int width = margin.cx + image.cx + margin.cx;
    if (!m_strText.IsEmpty())
        width += text.cx + margin.cx;
    // At 96 DPI a 40-pixel label with a menu comes to 3 + 16 + 3 + 40 + 3 + 12 = 77 pixels.
    width += ArrowWidth();
    return CSize(width, std::max<int>(image.cy, text.cy) + 2 * margin.cy);
}

CSize CMFCRibbonButton::GetCompactSize(HDC dc)
{
    const CSize margin(RibbonScale(3), RibbonScale(3));
    const CSize image = GetSmallImageSize();
    // Measured for its height alone, so compact and intermediate buttons come out equally high.
    const CSize text = TextSize(dc, u"");
    return CSize(2 * margin.cx + image.cx + ArrowWidth(), std::max<int>(image.cy, text.cy) + 2 * margin.cy);
}

void CMFCRibbonButton::OnAfterChangeRect(HDC)
{
    // Cleared first, so that a button that no longer qualifies does not keep the split of its
    // earlier rectangle.
    m_bSplit = FALSE;
    if (!HasMenu() || !m_bIsDefaultCommand || m_nID == 0 || m_rect.IsRectEmpty())
        return;
    // A command and a menu: the menu part is the arrow (side by side) or the label under a large image.
    CRect command = m_rect, menu = m_rect;
    // The same test as in OnDraw; the two must match, or the parts would not lie where the image
    // and label are drawn.
    const BOOL stacked = IsLargeMode() && HasLargeImage() && !m_bTextAlwaysOnRight;
    if (stacked)
        command.bottom = menu.top = GetBottomLabelTop();
    else
        command.right = menu.left = m_rect.right - ArrowWidth() - RibbonScale(2);
    // The two parts share an edge but no point, since PtInRect leaves out the right and bottom
    // edges. Side by side at 96 DPI, a right edge of 100 puts the boundary at 100 - 12 - 2 = 86.
    SetSplit(command, menu, stacked);
}

const CMFCToolBarImages* CMFCRibbonButton::ImageSet(BOOL large) const
{
    // The image indexes count within one category's lists. A quick access copy carries the
    // category it came from, which goes before its parent.
    const CMFCRibbonCategory* category = m_pImageCategory ? m_pImageCategory : m_pParent;
    if (!category)
        return nullptr;
    return large ? &category->GetLargeImages() : &category->GetSmallImages();
}

void CMFCRibbonButton::DrawImage(HDC dc, RibbonImageType type, CRect rectImage)
{
    if (rectImage.IsRectEmpty())
        return;
    const BOOL large = type == RibbonImageLarge;
    const CSize size = large ? GetLargeImageSize() : GetSmallImageSize();
    // A small image falls back to the large icon, which DrawIconEx then scales down. A large image
    // has no such fallback to the small icon.
    HICON icon = large ? m_hIcon : (m_hIconSmall ? m_hIconSmall : m_hIcon);
    if (icon) {
        DrawIconEx(dc, rectImage.left, rectImage.top, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
        return;
    }
    const int index = large ? m_nLargeImageIndex : m_nSmallImageIndex;
    const CMFCToolBarImages* images = ImageSet(large);
    if (images && images->Draw(dc, index, rectImage.TopLeft()))
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    // Reached when there is no icon and the image list drew nothing. The default image appears
    // only if the manager declines to draw its own.
    if (manager && !manager->OnDrawRibbonButtonImage(dc, this, CRect(rectImage.TopLeft(), size), large))
        manager->OnDrawDefaultRibbonImage(dc, CRect(rectImage.TopLeft(), size), m_bIsDisabled, m_bIsPressed,
                                          m_bIsHighlighted);
}

void CMFCRibbonButton::DrawDropDownArrow(HDC dc, const CRect& rect, BOOL)
{
    CMenuImages::Draw(dc, CMenuImages::IdArrowDown, rect,
                      m_bIsDisabled ? CMenuImages::ImageGray : CMenuImages::ImageBlack);
}

void CMFCRibbonButton::DrawBottomText(HDC dc, BOOL)
{
    CSize one, two;
    const int at = BestWordBreak(dc, &one, &two);
    const CString shown = Shown(m_strText);
    CRect line = m_rect;
    line.top = GetBottomLabelTop();
    line.bottom = line.top + one.cy;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The second line starts one pitch down, not one full line height, so the two line rectangles
    // can overlap.
    const int secondTop = line.top + GetBottomLabelPitch(metrics);
    if (at < 0) {
        DrawTextW(dc, shown.GetString(), shown.GetLength(), &line, kLabelFormat | DT_CENTER);
        // With no second line to follow, the arrow is centred alone beneath the label.
        if (HasMenu()) {
            CRect arrow(m_rect.CenterPoint().x - ArrowWidth() / 2, secondTop, 0, secondTop + one.cy);
            arrow.right = arrow.left + ArrowWidth();
            DrawDropDownArrow(dc, arrow, TRUE);
        }
        return;
    }
    const CString first = shown.Left(at), second = shown.Mid(at + 1);
    DrawTextW(dc, first.GetString(), first.GetLength(), &line, kLabelFormat | DT_CENTER);
    // Text and arrow are centred as one block: 30 pixels of text and a 12-pixel arrow start 21
    // left of the centre, and the arrow begins 9 right of it.
    const int width = two.cx + ArrowWidth();
    CRect next(m_rect.CenterPoint().x - width / 2, secondTop, 0, secondTop + two.cy);
    next.right = next.left + two.cx;
    DrawTextW(dc, second.GetString(), second.GetLength(), &next, kLabelFormat | DT_LEFT);
    if (HasMenu())
        DrawDropDownArrow(dc, CRect(next.right, next.top, next.right + ArrowWidth(), next.bottom), TRUE);
}

void CMFCRibbonButton::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty() || !m_bIsVisible)
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    COLORREF text = manager ? manager->OnFillRibbonButton(dc, this) : COLORREF(-1);
    // COLORREF(-1) stands for no colour chosen, whether the manager returned it or there is no
    // manager.
    if (text == COLORREF(-1))
        text = m_bIsDisabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    const COLORREF oldText = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const CSize margin(RibbonScale(3), RibbonScale(3));
    const CString shown = Shown(m_strText);
    if (IsLargeMode() && HasLargeImage() && !m_bTextAlwaysOnRight) {
        const CSize image = GetLargeImageSize();
        DrawImage(dc, RibbonImageLarge,
                  CRect(CPoint(m_rect.CenterPoint().x - image.cx / 2, m_rect.top + margin.cy), image));
        DrawBottomText(dc, FALSE);
    } else {
        const CSize image = GetSmallImageSize();
        CRect imageRect(CPoint(m_rect.left + margin.cx, m_rect.CenterPoint().y - image.cy / 2), image);
        DrawImage(dc, RibbonImageSmall, imageRect);
        CRect label = m_rect;
        label.left = GetSideLabelLeft();
        label.right -= ArrowWidth();
        if (!m_bCompactMode && !shown.IsEmpty())
            DrawTextW(dc, shown.GetString(), shown.GetLength(), &label, kLabelFormat | DT_VCENTER | DT_LEFT);
        if (HasMenu())
            DrawDropDownArrow(dc, CRect(m_rect.right - ArrowWidth() - RibbonScale(1), m_rect.top, m_rect.right,
                                        m_rect.bottom),
                              FALSE);
    }
    // The device context belongs to the caller, so its mode and colour are put back before the
    // border is drawn.
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    if (manager)
        manager->OnDrawRibbonButtonBorder(dc, this);
}

CString CMFCRibbonButton::GetToolTipText() const
{
    if (!m_strToolTip.IsEmpty())
        return m_strToolTip;
    return CMFCRibbonBaseElement::GetToolTipText();
}

void CMFCRibbonButton::OnMouseMove(CPoint point)
{
    if (!m_bSplit)
        return;
    const BOOL onMenu = m_rectMenu.PtInRect(point);
    // Relies on m_bIsHighlighted being current before the call: when it is off, both parts lose
    // their highlight.
    SetPartsHighlighted(m_bIsHighlighted && !onMenu, m_bIsHighlighted && onMenu);
}

CMFCRibbonBaseElement* CMFCRibbonButton::CreateQuickAccessCopy() const
{
    // m_strText no longer holds the key tip, so the keys are copied separately below.
    auto* copy = new CMFCRibbonButton(m_nID, m_strText.GetString(), m_nSmallImageIndex, -1, FALSE);
    // The handle is shared, not duplicated.
    copy->m_hIconSmall = m_hIconSmall ? m_hIconSmall : m_hIcon;
    copy->m_pImageCategory = m_pImageCategory ? m_pImageCategory : m_pParent;
    copy->m_strToolTip = GetToolTipText();
    copy->m_strKeys = m_strKeys;
    // The sub-items are not copied; the flag alone records that there is a menu.
    copy->m_bHasMenu = HasMenu();
    copy->m_bIsDisabled = m_bIsDisabled;
    return copy;
}
