/*
 * Lays out, draws and hit-tests a row of ribbon buttons, and on top of it the quick-access row,
 * whose last entry is the customize button. Layout is the shared state: a visible button with an
 * empty rectangle is one that found no room, and GetOverflowButtons reads just that. So
 * OnAfterChangeRect has to run before the overflow list or the pop-up panel is asked for. The
 * pop-up gets copies, while the originals stay on the bar. Before an element of the bar or of an
 * old pop-up is dropped, the ribbon bar is told to forget it.
 */
#include "featurepack/CMFCRibbonQuickAccessToolBar.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CMenuImages.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

// Takes the button over and hands it the parents the group has at this moment; a ribbon bar set
// later reaches it through SetParentsOfButtons. It appends, so on a quick-access tool bar it would
// land behind the customize button; AddCopyOf inserts before that one instead.
void CMFCRibbonButtonsGroup::AddButton(CMFCRibbonBaseElement* button)
{
    if (!button)
        return;
    button->SetParents(m_pRibbonBar, m_pParent, m_pParentPanel);
    button->SetParentGroup(this);
    button->SetQATMode(m_bQuickAccess);
    button->SetCompactMode(TRUE);
    m_arButtons.emplace_back(button);
}

void CMFCRibbonButtonsGroup::RemoveButton(int index)
{
    // An index out of range is ignored. Pointers to the erased button are invalid afterwards,
    // which is why RemoveCommand calls ForgetElement first.
    if (index >= 0 && index < GetCount())
        m_arButtons.erase(m_arButtons.begin() + index);
}

void CMFCRibbonButtonsGroup::SetParentsOfButtons(CMFCRibbonBar* bar)
{
    m_pRibbonBar = bar;
    // Only the ribbon bar changes; each button is given back its own category and panel.
    for (const auto& button : m_arButtons)
        button->SetParents(bar, button->GetParentCategory(), button->GetParentPanel());
}

CSize CMFCRibbonButtonsGroup::GetRegularSize(HDC dc)
{
    // Widths add up without gaps and the tallest button sets the height: 22x22, 22x22 and 40x24
    // give 84x24.
    CSize size(0, 0);
    for (const auto& button : m_arButtons) {
        if (!button->IsVisible())
            continue;
        button->SetCompactMode(TRUE);
        const CSize one = button->GetSize(dc);
        size.cx += one.cx;
        size.cy = std::max(size.cy, one.cy);
    }
    return size;
}

void CMFCRibbonButtonsGroup::OnAfterChangeRect(HDC dc)
{
    int x = m_rect.left;
    for (const auto& button : m_arButtons) {
        if (!button->IsVisible()) {
            // An empty rectangle takes a hidden button out of the row, and x stays put so that the
            // next one closes the gap.
            button->SetRect(CRect());
            continue;
        }
        const CSize size = button->GetSize(dc);
        const int top = m_rect.top + (m_rect.Height() - size.cy) / 2;
        // A button that would pass the right edge gets no room, yet x still moves on by its width,
        // so the later ones stay out too. With the edge at 100, x at 90 and a width of 20, the end
        // is 110: the button is left out and x becomes 110.
        button->SetRect(x + size.cx <= m_rect.right ? CRect(x, top, x + size.cx, top + size.cy) : CRect());
        button->OnAfterChangeRect(dc);
        x += size.cx;
    }
}

void CMFCRibbonButtonsGroup::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty())
        return;
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnDrawRibbonButtonsGroup(dc, this, m_rect);
    for (const auto& button : m_arButtons)
        button->OnDraw(dc);
}

CMFCRibbonBaseElement* CMFCRibbonButtonsGroup::HitTest(CPoint point)
{
    if (!m_rect.PtInRect(point))
        return nullptr;
    for (const auto& button : m_arButtons)
        if (CMFCRibbonBaseElement* hit = button->HitTest(point))
            return hit;
    return nullptr;
}

// Command 0 marks a button that runs no command of its own; AddCopyOf refuses that ID.
CMFCRibbonQuickAccessCustomizeButton::CMFCRibbonQuickAccessCustomizeButton()
    : CMFCRibbonButton(0, u"Customize Quick Access Toolbar")
{
    m_bHasMenu = TRUE;
    m_bIsDefaultCommand = FALSE;
}

CSize CMFCRibbonQuickAccessCustomizeButton::GetRegularSize(HDC dc)
{
    // The base class is named on purpose: this class's GetCompactSize calls GetRegularSize, so an
    // unqualified call would recurse without end.
    const CSize compact = CMFCRibbonButton::GetCompactSize(dc);
    return CSize(RibbonScale(13), compact.cy);
}

void CMFCRibbonQuickAccessCustomizeButton::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty())
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    // COLORREF(-1) stands for "no colour given". The text colour is looked for in turn from the
    // button's fill, the tool bar's text colour and the system's button text.
    COLORREF text = manager ? manager->OnFillRibbonButton(dc, this) : COLORREF(-1);
    // The arrow in the tool bar's text colour: it sits on the caption or the bar, not on the button.
    if (text == COLORREF(-1) && manager)
        text = manager->GetRibbonQuickAccessToolBarTextColor(FALSE);
    CRect arrow = m_rect;
    arrow.top += RibbonScale(2);
    if (text == COLORREF(-1))
        text = GetSysColor(COLOR_BTNTEXT);
    if (m_bOverflow) {
        // A chevron over the arrow: more buttons wait behind it.
        CRect chevron(arrow.left, m_rect.top, arrow.right, m_rect.top + m_rect.Height() / 2);
        // Two right arrows side by side make the chevron. Their boxes overlap around the middle:
        // at scale 1 a button from 0 to 13 has its centre at 6, so they span 0 to 7 and 5 to 13.
        CRect first = chevron, second = chevron;
        first.right = chevron.CenterPoint().x + RibbonScale(1);
        second.left = chevron.CenterPoint().x - RibbonScale(1);
        CMenuImages::DrawInColor(dc, CMenuImages::IdArrowRight, first, text);
        CMenuImages::DrawInColor(dc, CMenuImages::IdArrowRight, second, text);
        arrow.top = chevron.bottom - RibbonScale(2);
    }
    CMenuImages::DrawInColor(dc, CMenuImages::IdArrowDown, arrow, text);
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnDrawRibbonButtonBorder(dc, this);
}

// Works on the press, as OnLButtonUp is empty for this button. The ribbon bar shows the menu, so
// without one the press does nothing.
void CMFCRibbonQuickAccessCustomizeButton::OnLButtonDown(CPoint)
{
    if (!m_pRibbonBar)
        return;
    // From the overflow pop-up: the menu opens once the pop-up is gone.
    if (m_bInOverflowPopup)
        ::PostMessageW(m_pRibbonBar->GetSafeHwnd(), kRibbonQuickAccessCustomize, 0, 0);
    else
        m_pRibbonBar->ShowQuickAccessCustomizeMenu();
}

CMFCRibbonQuickAccessToolBar::CMFCRibbonQuickAccessToolBar() : CMFCRibbonButtonsGroup(TRUE)
{
    // Added first, and kept last because AddCopyOf inserts before it. GetCustomizeButton and the
    // loops running to i + 1 < GetCount() rely on that.
    AddButton(new CMFCRibbonQuickAccessCustomizeButton());
}

CMFCRibbonQuickAccessToolBar::~CMFCRibbonQuickAccessToolBar() = default;

namespace {
// The overflow pop-up: the buttons side by side, as on the tool bar.
class COverflowPanel : public CMFCRibbonPanel {
public:
    CSize RepositionMenu(HDC dc, CPoint topLeft) override
    {
        // Two passes: the first finds the tallest element, the second gives every element that
        // height. Widths of 22, 22 and 13 from x = 4 end at 26, 48 and 61, and the size returned
        // is 57 wide, without the offset.
        int x = topLeft.x, height = 0;
        for (int i = 0; i < GetCount(); ++i)
            height = std::max<int>(height, GetElement(i)->GetSize(dc).cy);
        for (int i = 0; i < GetCount(); ++i) {
            CMFCRibbonBaseElement* element = GetElement(i);
            const CSize size = element->GetSize(dc);
            element->SetRect(CRect(x, topLeft.y, x + size.cx, topLeft.y + height));
            element->OnAfterChangeRect(dc);
            x += size.cx;
        }
        m_rect = CRect(topLeft.x, topLeft.y, x, topLeft.y + height);
        return m_rect.Size();
    }
};
} // namespace

void CMFCRibbonQuickAccessToolBar::OnAfterChangeRect(HDC dc)
{
    CMFCRibbonQuickAccessCustomizeButton* customize = GetCustomizeButton();
    const CSize custom = customize->GetSize(dc);
    // The customize button's width is set aside before any other is placed. On a bar from 0 to 100
    // with 13 set aside the limit is 87: of three buttons 30 wide, two end at 30 and 60, the third
    // would end at 90 and overflows.
    const int limit = m_rect.right - custom.cx;
    int x = m_rect.left;
    BOOL overflow = FALSE;
    for (int i = 0; i + 1 < GetCount(); ++i) {
        CMFCRibbonBaseElement* button = GetButton(i);
        if (!button->IsVisible()) {
            button->SetRect(CRect());
            continue;
        }
        const CSize size = button->GetSize(dc);
        const int top = m_rect.top + (m_rect.Height() - size.cy) / 2;
        // Once one has no room, the later ones wait behind the chevron too: the order stays.
        if (!overflow && x + size.cx <= limit) {
            button->SetRect(CRect(x, top, x + size.cx, top + size.cy));
            x += size.cx;
        } else {
            overflow = TRUE;
            button->SetRect(CRect());
        }
        button->OnAfterChangeRect(dc);
    }
    customize->SetOverflow(overflow);
    const int top = m_rect.top + (m_rect.Height() - custom.cy) / 2;
    // It follows the last placed button rather than the bar's right edge, at 60 to 73 in the
    // example above. A bar too narrow even for it leaves it empty.
    customize->SetRect(x + custom.cx <= m_rect.right ? CRect(x, top, x + custom.cx, top + custom.cy) : CRect());
    customize->OnAfterChangeRect(dc);
}

// Hidden buttons have empty rectangles too, so visibility is checked as well. The pointers still
// belong to the tool bar.
std::vector<CMFCRibbonBaseElement*> CMFCRibbonQuickAccessToolBar::GetOverflowButtons() const
{
    std::vector<CMFCRibbonBaseElement*> buttons;
    for (int i = 0; i + 1 < GetCount(); ++i)
        if (GetButton(i)->IsVisible() && GetButton(i)->GetRect().IsRectEmpty())
            buttons.push_back(GetButton(i));
    return buttons;
}

CMFCRibbonPanel* CMFCRibbonQuickAccessToolBar::MakeOverflowPanel()
{
    // The ribbon bar must forget the old pop-up's elements while they still exist, as the
    // assignment below destroys that panel.
    if (m_pOverflow && m_pRibbonBar)
        for (int i = 0; i < m_pOverflow->GetCount(); ++i)
            m_pRibbonBar->ForgetElement(m_pOverflow->GetElement(i));
    m_pOverflow = std::make_unique<COverflowPanel>();
    m_pOverflow->SetParentRibbonBar(m_pRibbonBar);
    // A button that yields no copy is left out of the pop-up.
    for (CMFCRibbonBaseElement* button : GetOverflowButtons())
        if (CMFCRibbonBaseElement* copy = button->CreateQuickAccessCopy()) {
            m_pOverflow->Add(copy);
            copy->SetQATMode(TRUE);
            copy->SetCompactMode(TRUE);
        }
    auto* customize = new CMFCRibbonQuickAccessCustomizeButton();
    customize->SetInOverflowPopup(TRUE);
    m_pOverflow->Add(customize);
    return m_pOverflow.get();
}

CMFCRibbonQuickAccessCustomizeButton* CMFCRibbonQuickAccessToolBar::GetCustomizeButton() const
{
    // The cast is unchecked and holds only while the customize button is the last entry.
    return static_cast<CMFCRibbonQuickAccessCustomizeButton*>(m_arButtons.back().get());
}

CMFCRibbonBaseElement* CMFCRibbonQuickAccessToolBar::FindCommand(UINT command) const
{
    for (int i = 0; i + 1 < GetCount(); ++i)
        if (GetButton(i)->GetID() == command)
            return GetButton(i);
    return nullptr;
}

BOOL CMFCRibbonQuickAccessToolBar::AddCopyOf(const CMFCRibbonBaseElement& element)
{
    // Each command is on the bar at most once, and elements without an ID are refused.
    if (element.GetID() == 0 || FindCommand(element.GetID()))
        return FALSE;
    CMFCRibbonBaseElement* copy = element.CreateQuickAccessCopy();
    if (!copy)
        return FALSE;
    copy->SetParents(m_pRibbonBar, nullptr, nullptr);
    copy->SetParentGroup(this);
    copy->SetQATMode(TRUE);
    copy->SetCompactMode(TRUE);
    // Inserting at end() - 1 turns A, B, customize into A, B, copy, customize. The copy gets its
    // place at the next OnAfterChangeRect.
    m_arButtons.emplace(m_arButtons.end() - 1, copy);
    return TRUE;
}

BOOL CMFCRibbonQuickAccessToolBar::RemoveCommand(UINT command)
{
    for (int i = 0; i + 1 < GetCount(); ++i)
        if (GetButton(i)->GetID() == command) {
            // Forget first, then erase: the other way round the pointer passed on would already be
            // dead.
            if (m_pRibbonBar)
                m_pRibbonBar->ForgetElement(GetButton(i));
            RemoveButton(i);
            return TRUE;
        }
    return FALSE;
}

std::vector<UINT> CMFCRibbonQuickAccessToolBar::GetCommands() const
{
    std::vector<UINT> commands;
    for (int i = 0; i + 1 < GetCount(); ++i)
        commands.push_back(GetButton(i)->GetID());
    return commands;
}

void CMFCRibbonContextCaption::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty())
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    const COLORREF text = manager ? manager->OnDrawRibbonCategoryCaption(dc, this) : COLORREF(-1);
    // Without a colour from the manager the current one is read instead of set, so the restore at
    // the end changes nothing.
    const COLORREF old = text == COLORREF(-1) ? GetTextColor(dc) : SetTextColor(dc, text);
    CRect rect = m_rect;
    DrawTextW(dc, m_strText.GetString(), m_strText.GetLength(), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, old);
}
