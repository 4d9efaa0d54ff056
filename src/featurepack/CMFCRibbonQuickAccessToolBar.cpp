#include "featurepack/CMFCRibbonQuickAccessToolBar.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CMenuImages.h"

#include <algorithm>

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
    if (index >= 0 && index < GetCount())
        m_arButtons.erase(m_arButtons.begin() + index);
}

void CMFCRibbonButtonsGroup::SetParentsOfButtons(CMFCRibbonBar* bar)
{
    m_pRibbonBar = bar;
    for (const auto& button : m_arButtons)
        button->SetParents(bar, button->GetParentCategory(), button->GetParentPanel());
}

CSize CMFCRibbonButtonsGroup::GetRegularSize(HDC dc)
{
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
            button->SetRect(CRect());
            continue;
        }
        const CSize size = button->GetSize(dc);
        const int top = m_rect.top + (m_rect.Height() - size.cy) / 2;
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

CMFCRibbonQuickAccessCustomizeButton::CMFCRibbonQuickAccessCustomizeButton()
    : CMFCRibbonButton(0, u"Customize Quick Access Toolbar")
{
    m_bHasMenu = TRUE;
    m_bIsDefaultCommand = FALSE;
}

CSize CMFCRibbonQuickAccessCustomizeButton::GetRegularSize(HDC dc)
{
    const CSize compact = CMFCRibbonButton::GetCompactSize(dc);
    return CSize(RibbonScale(13), compact.cy);
}

void CMFCRibbonQuickAccessCustomizeButton::OnDraw(HDC dc)
{
    if (m_rect.IsRectEmpty())
        return;
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    COLORREF text = manager ? manager->OnFillRibbonButton(dc, this) : COLORREF(-1);
    // The arrow in the tool bar's text colour: it sits on the caption or the bar, not on the button.
    if (text == COLORREF(-1) && manager)
        text = manager->GetRibbonQuickAccessToolBarTextColor(FALSE);
    CRect arrow = m_rect;
    arrow.top += RibbonScale(2);
    if (text == COLORREF(-1))
        CMenuImages::Draw(dc, CMenuImages::IdArrowDown, arrow, CMenuImages::ImageBlack);
    else
        CMenuImages::DrawInColor(dc, CMenuImages::IdArrowDown, arrow, text);
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnDrawRibbonButtonBorder(dc, this);
}

void CMFCRibbonQuickAccessCustomizeButton::OnLButtonDown(CPoint)
{
    if (m_pRibbonBar)
        m_pRibbonBar->ShowQuickAccessCustomizeMenu();
}

CMFCRibbonQuickAccessToolBar::CMFCRibbonQuickAccessToolBar() : CMFCRibbonButtonsGroup(TRUE)
{
    AddButton(new CMFCRibbonQuickAccessCustomizeButton());
}

CMFCRibbonQuickAccessCustomizeButton* CMFCRibbonQuickAccessToolBar::GetCustomizeButton() const
{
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
    if (element.GetID() == 0 || FindCommand(element.GetID()))
        return FALSE;
    CMFCRibbonBaseElement* copy = element.CreateQuickAccessCopy();
    if (!copy)
        return FALSE;
    copy->SetParents(m_pRibbonBar, nullptr, nullptr);
    copy->SetParentGroup(this);
    copy->SetQATMode(TRUE);
    copy->SetCompactMode(TRUE);
    m_arButtons.emplace(m_arButtons.end() - 1, copy);
    return TRUE;
}

BOOL CMFCRibbonQuickAccessToolBar::RemoveCommand(UINT command)
{
    for (int i = 0; i + 1 < GetCount(); ++i)
        if (GetButton(i)->GetID() == command) {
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
    const COLORREF old = text == COLORREF(-1) ? GetTextColor(dc) : SetTextColor(dc, text);
    CRect rect = m_rect;
    DrawTextW(dc, m_strText.GetString(), m_strText.GetLength(), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, old);
}
