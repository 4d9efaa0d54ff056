/*
 * Lays out, draws and hit-tests a group of ribbon elements, and draws the separator between them.
 * Reposition sets the level and, through LayOut, the rectangles, which MirrorLayout can then flip;
 * OnDraw, HitTest and Highlight work from whatever rectangles the last layout left.
 * RepositionAsMenu overwrites those same rectangles with a single column for a pop-up, so the last
 * layout call decides whose coordinates the panel is in. Text is measured in the device context
 * passed in, so the font must be selected there first.
 */
#include "featurepack/CMFCRibbonPanel.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

// A null name becomes an empty caption, for which LayOut measures no text. The default button gets
// command 0 and a menu: a press on it is meant to open the panel, not to run a command.
CMFCRibbonPanel::CMFCRibbonPanel(LPCWSTR name, HICON icon)
    : m_btnDefault(0, name ? name : u"", icon, FALSE, nullptr, FALSE, FALSE)
{
    m_strCaption = name ? name : u"";
    m_btnDefault.SetDefaultPanelButton(TRUE);
    m_btnDefault.SetHasMenu(TRUE);
    m_btnDefault.SetDefaultCommand(FALSE);
    // A collapsed panel shows a large image, its own or the default one.
    m_btnDefault.SetImageSize(CSize(RibbonScale(32), RibbonScale(32)));
}

CMFCRibbonPanel::~CMFCRibbonPanel() = default;

// The panel deletes the element through its unique_ptr, so it must come from new and be added once
// only. Null is ignored.
void CMFCRibbonPanel::Add(CMFCRibbonBaseElement* element)
{
    if (!element)
        return;
    element->SetParents(m_pRibbonBar, m_pParent, this);
    m_arElements.emplace_back(element);
}

void CMFCRibbonPanel::AddSeparator()
{
    Add(new CMFCRibbonSeparator());
}

// The first match in panel order wins, and a group is tested before its own buttons. The search
// goes one group deep and leaves out the default button; null means the id is not here.
CMFCRibbonBaseElement* CMFCRibbonPanel::FindByID(UINT id) const
{
    for (const auto& element : m_arElements) {
        if (element->GetID() == id)
            return element.get();
        // The buttons of a group (the font boxes, the format buttons) are the ribbon's elements too.
        if (const auto* group = dynamic_cast<const CMFCRibbonButtonsGroup*>(element.get()))
            for (int i = 0; i < group->GetCount(); ++i)
                if (group->GetButton(i)->GetID() == id)
                    return group->GetButton(i);
    }
    return nullptr;
}

// Add hands an element the bar and category known at that moment, and SetParentCategory only
// stores its pointer. This call passes both on to the elements already added, so set the category
// before it.
void CMFCRibbonPanel::SetParentRibbonBar(CMFCRibbonBar* bar)
{
    m_pRibbonBar = bar;
    m_btnDefault.SetParents(bar, m_pParent, this);
    for (const auto& element : m_arElements)
        element->SetParents(bar, m_pParent, this);
}

// Measures and places with the same code, so a width asked for in advance matches the later
// layout. With apply FALSE no rectangle changes, but the elements' compact and intermediate modes
// do: after measuring several levels, Reposition must run to set the modes of the level chosen.
// Rows are a third of rowsHeight, rounded down: 66 gives rows of 22.
int CMFCRibbonPanel::LayOut(HDC dc, int level, int rowsHeight, CPoint topLeft, BOOL apply)
{
    const int margin = RibbonScale(4), rowHeight = rowsHeight / 3;
    int x = topLeft.x + margin;
    const int top = topLeft.y + margin;
    if (level >= 3) {
        m_btnDefault.SetCompactMode(FALSE);
        m_btnDefault.SetIntermediateMode(FALSE);
        const CSize size = m_btnDefault.GetRegularSize(dc);
        if (apply)
            m_btnDefault.SetRect(CRect(x, top, x + size.cx, top + rowsHeight));
        return size.cx + 2 * margin;
    }
    std::vector<CMFCRibbonBaseElement*> column;
    int columnWidth = 0;
    // Closes the current column: its elements all get the width of the widest, so widths of 40, 60
    // and 50 make one column of 60. With an empty column it moves nothing.
    auto flush = [&] {
        for (size_t i = 0; i < column.size(); ++i)
            if (apply) {
                const int y = top + int(i) * rowHeight;
                column[i]->SetRect(CRect(x, y, x + columnWidth, y + rowHeight));
            }
        x += columnWidth;
        column.clear();
        columnWidth = 0;
    };
    for (const auto& owned : m_arElements) {
        CMFCRibbonBaseElement* element = owned.get();
        // A hidden element uses up no row; its empty rectangle keeps an old position from being
        // drawn or hit.
        if (!element->IsVisible()) {
            if (apply)
                element->SetRect(CRect());
            continue;
        }
        // Only level 0 lets an element stand large. The modes are set before GetSize is called, so
        // that the size is the one for this level.
        const BOOL large = element->CanBeLarge() && level == 0;
        element->SetCompactMode(!large && level == 2);
        element->SetIntermediateMode(!large && level < 2);
        // Large elements and separators take the full height, so a column begun before them is
        // closed first, even with one or two rows filled.
        if (large || element->IsKindOf(RUNTIME_CLASS(CMFCRibbonSeparator))) {
            flush();
            const CSize size = element->GetSize(dc);
            if (apply)
                element->SetRect(CRect(x, top, x + size.cx, top + rowsHeight));
            x += size.cx;
            continue;
        }
        const CSize size = element->GetSize(dc);
        columnWidth = std::max<int>(columnWidth, size.cx);
        column.push_back(element);
        if (column.size() == 3)
            flush();
    }
    flush();
    // A long caption can widen the panel beyond its columns. With a margin of 4, one column of 60
    // needs 68, but a caption of 80 makes it 88.
    SIZE caption{0, 0};
    if (!m_strCaption.IsEmpty())
        GetTextExtentPoint32W(dc, m_strCaption.GetString(), m_strCaption.GetLength(), &caption);
    return std::max<int>(x - topLeft.x + margin, caption.cx + 2 * margin);
}

int CMFCRibbonPanel::GetWidthAt(HDC dc, int level, int rowsHeight)
{
    return LayOut(dc, level, rowsHeight, CPoint(0, 0), FALSE);
}

// The extra height is the top margin of 4 and the 2 below the caption. At a scale of 1, rows of 66
// and a caption of 18 make 90: elements from 4 to 70, caption from 70 to 88. This matches
// GetCaptionRect only while captionHeight equals RibbonScale(18).
void CMFCRibbonPanel::Reposition(HDC dc, CPoint topLeft, int level, int rowsHeight, int captionHeight)
{
    m_nLevel = level;
    SetCollapsed(level >= 3);
    const int width = LayOut(dc, level, rowsHeight, topLeft, TRUE);
    m_rect = CRect(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + rowsHeight + captionHeight + RibbonScale(6));
    // Either the default button or the elements keep a rectangle, not both, so the part not shown
    // cannot be hit.
    if (level >= 3) {
        CRect button = m_btnDefault.GetRect();
        button.bottom = m_rect.bottom - RibbonScale(2);
        m_btnDefault.SetRect(button);
        for (const auto& element : m_arElements)
            element->SetRect(CRect());
    } else {
        m_btnDefault.SetRect(CRect());
    }
    // Runs last, when each element has its final rectangle, because elements arrange their inside
    // from it.
    for (const auto& element : m_arElements)
        element->OnAfterChangeRect(dc);
}

namespace {

// Left and right swap roles: in a width of 500, 10 to 60 becomes 440 to 490. An empty rectangle
// must stay empty, as it marks something not shown.
CRect Mirrored(const CRect& rect, int width)
{
    return rect.IsRectEmpty() ? rect : CRect(width - rect.right, rect.top, width - rect.left, rect.bottom);
}

} // namespace

// A group returns before OnAfterChangeRect: its buttons have just been mirrored singly, and each
// of them gets the call instead.
void CMFCRibbonPanel::MirrorElement(HDC dc, CMFCRibbonBaseElement& element, int width)
{
    element.SetRect(Mirrored(element.GetRect(), width));
    if (auto* group = dynamic_cast<CMFCRibbonButtonsGroup*>(&element)) {
        for (int i = 0; i < group->GetCount(); ++i)
            MirrorElement(dc, *group->GetButton(i), width);
        return;
    }
    element.OnAfterChangeRect(dc);
}

// Call it once after each Reposition; a second call with the same width would flip everything
// back.
void CMFCRibbonPanel::MirrorLayout(HDC dc, int width)
{
    m_rect = Mirrored(m_rect, width);
    if (m_bOwnCaptionRect)
        m_rectCaption = Mirrored(m_rectCaption, width);
    MirrorElement(dc, m_btnDefault, width);
    for (const auto& element : m_arElements)
        MirrorElement(dc, *element, width);
}

// Two passes, because every row gets the width of the widest element and that is known only after
// the first. The level and the collapsed flag are left alone, while m_rect now describes the
// pop-up's column.
CSize CMFCRibbonPanel::RepositionAsMenu(HDC dc, CPoint topLeft)
{
    int width = 0, y = topLeft.y;
    std::vector<int> heights;
    for (const auto& element : m_arElements) {
        element->SetCompactMode(FALSE);
        element->SetIntermediateMode(TRUE);
        width = std::max<int>(width, element->GetSize(dc).cx);
    }
    for (const auto& element : m_arElements) {
        if (!element->IsVisible()) {
            element->SetRect(CRect());
            continue;
        }
        const int height = element->IsKindOf(RUNTIME_CLASS(CMFCRibbonSeparator)) ? RibbonScale(5)
                                                                                  : element->GetSize(dc).cy;
        element->SetRect(CRect(topLeft.x, y, topLeft.x + width, y + height));
        element->OnAfterChangeRect(dc);
        y += height;
    }
    m_rect = CRect(topLeft.x, topLeft.y, topLeft.x + width, y);
    return CSize(width, y - topLeft.y);
}

void CMFCRibbonPanel::DrawMenu(HDC dc)
{
    for (const auto& element : m_arElements)
        element->OnDraw(dc);
}

std::vector<CMFCRibbonBaseElement*> CMFCRibbonPanel::GetMenuElements() const
{
    std::vector<CMFCRibbonBaseElement*> elements;
    for (const auto& element : m_arElements)
        elements.push_back(element.get());
    return elements;
}

// The text colour is put back afterwards, but the background mode is the caller's to set. The
// separator's rectangle straddles the label's lower edge: with a bottom of 30 it runs from 28 to
// 31, and the line falls on row 29.
void CMFCRibbonPanel::DrawMenuLabel(HDC dc, const CRect& rect, const CString& text)
{
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    // The colour of a plain item of the menu, asked of an item that is neither highlighted nor disabled.
    CMFCRibbonButton plain(0, u"");
    const COLORREF color = manager ? manager->OnFillRibbonMainPanelButton(dc, &plain) : GetSysColor(COLOR_MENUTEXT);
    const COLORREF old = SetTextColor(dc, color);
    CRect label = rect;
    label.left += RibbonScale(8);
    DrawTextW(dc, text.GetString(), text.GetLength(), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, old);
    // The line under the label is the menu's own separator.
    CMFCRibbonSeparator line(TRUE);
    line.SetRect(CRect(rect.left + RibbonScale(4), rect.bottom - RibbonScale(2), rect.right - RibbonScale(2),
                       rect.bottom + RibbonScale(1)));
    line.OnDraw(dc);
}

// Counted up from the panel's bottom edge, so it needs no layout of its own. While collapsed, top
// and bottom coincide and the rectangle is empty.
CRect CMFCRibbonPanel::GetCaptionRect() const
{
    const int captionHeight = m_bCollapsed ? 0 : RibbonScale(18);
    return CRect(m_rect.left, m_rect.bottom - captionHeight - RibbonScale(2), m_rect.right, m_rect.bottom - RibbonScale(2));
}

// The manager paints the panel's background first, then the elements go over it, and the caption
// comes last. Without a manager the elements are still drawn.
void CMFCRibbonPanel::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty())
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    CRect rect = m_rect;
    const CRect caption = GetCaptionRect();
    if (manager)
        manager->OnDrawRibbonPanel(dc, this, rect, caption);
    if (m_bCollapsed) {
        m_btnDefault.OnDraw(dc);
        return;
    }
    // Only what the update region holds: moving between buttons repaints those two alone.
    for (const auto& element : m_arElements) {
        const CRect rect = element->GetRect();
        if (RectVisible(dc, &rect))
            element->OnDraw(dc);
    }
    if (manager)
        manager->OnDrawRibbonPanelCaption(dc, this, caption);
}

// A panel shown from a menu skips the test against m_rect and leaves the decision to its elements.
// While collapsed, only the default button can be hit.
CMFCRibbonBaseElement* CMFCRibbonPanel::HitTest(CPoint point)
{
    if (!m_rect.PtInRect(point) && !IsShownFromMenu())
        return nullptr;
    if (m_bCollapsed)
        return m_btnDefault.GetRect().PtInRect(point) ? &m_btnDefault : nullptr;
    for (const auto& element : m_arElements)
        if (CMFCRibbonBaseElement* hit = element->HitTest(point))
            return hit;
    return nullptr;
}

void CMFCRibbonPanel::RedrawElement(CMFCRibbonBaseElement* element)
{
    if (element)
        element->Redraw();
}

// Leaving is Highlight(FALSE, ...), which makes the target null and so clears the old element.
// Mouse moves within the same element are still passed on to it, though the result is FALSE.
BOOL CMFCRibbonPanel::Highlight(BOOL highlight, CPoint point)
{
    CMFCRibbonBaseElement* hit = highlight ? HighlightTarget(point) : nullptr;
    const BOOL panelChanged = IsHighlighted() != highlight;
    SetHighlighted(highlight);
    if (hit == m_pHighlighted && !panelChanged) {
        if (hit)
            hit->OnMouseMove(point);
        return FALSE;
    }
    CMFCRibbonBaseElement* old = m_pHighlighted;
    m_pHighlighted = hit;
    // The old element is switched off and redrawn before the new one is lit, so two are not shown
    // highlighted together.
    if (old && old != hit) {
        old->SetHighlighted(FALSE);
        RedrawElement(old);
    }
    if (hit) {
        hit->SetHighlighted(TRUE);
        hit->OnMouseMove(point);
        RedrawElement(hit);
    }
    if (panelChanged)
        OnPanelHighlightChanged();
    return TRUE;
}

CMFCRibbonBaseElement* CMFCRibbonPanel::HighlightTarget(CPoint point)
{
    return HitTest(point);
}

// UpdateWindow paints at once instead of waiting for the queue. With no bar or no window for the
// category there is nothing to repaint.
void CMFCRibbonPanel::OnPanelHighlightChanged()
{
    // The whole panel: its caption changes colour with it.
    HWND window = m_pRibbonBar ? m_pRibbonBar->GetCategoryWindow(m_pParent) : nullptr;
    if (window) {
        InvalidateRect(window, &m_rect, TRUE);
        UpdateWindow(window);
    }
}

// Resets the state without repainting, unlike Highlight; a caller that needs the change on screen
// must redraw.
void CMFCRibbonPanel::ClearHighlight()
{
    if (m_pHighlighted)
        m_pHighlighted->SetHighlighted(FALSE);
    m_pHighlighted = nullptr;
    SetHighlighted(FALSE);
}

// Compares the pointer only and does not touch the element, which may already be partly destroyed.
void CMFCRibbonPanel::ForgetElement(const CMFCRibbonBaseElement* element)
{
    if (m_pHighlighted == element)
        m_pHighlighted = nullptr;
}

void CMFCRibbonSeparator::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty())
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (!manager)
        return;
    // A one-pixel line through the middle of the element's room.
    CRect line = m_rect;
    // The line keeps a small gap at both ends and sits in the middle: a horizontal separator from
    // 10 to 15 draws row 12. The last argument to the manager is TRUE for an upright line.
    if (m_bHorizontal) {
        line.DeflateRect(RibbonScale(2), 0);
        line.top = m_rect.CenterPoint().y;
        line.bottom = line.top + 1;
    } else {
        line.DeflateRect(0, RibbonScale(2));
        line.left = m_rect.CenterPoint().x;
        line.right = line.left + 1;
    }
    manager->OnDrawSeparator(dc, m_pRibbonBar, line, !m_bHorizontal);
}
