/*
 * Fills, lays out and paints a row of section buttons from what its tab control supplies. Rebuild
 * asks the tab control for the sections and their pictures, appends the customize button, then
 * runs UpdateChecks and AdjustLayout. The index in m_buttonTabs ties a button to its tab.
 * CreateRow has to come first, since without a tab control Rebuild leaves the row empty.
 */
#include "ui/extensions/CVLMFCSectionBarToolBar.h"

#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"
#include "ui/extensions/CVLOutlookCustomizeButton.h"

IMPLEMENT_DYNAMIC(CVLMFCSectionBarToolBar, CVLMFCToolBar)

BOOL CVLMFCSectionBarToolBar::CreateRow(CVLMFCSectionBarTabCtrl* tabs)
{
    // Stored before the window is created, because the layout and the checks both read it; a null
    // tab control gives FALSE and no window.
    m_pTabCtrl = tabs;
    return tabs && Create(tabs, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kControlId);
}

void CVLMFCSectionBarToolBar::Rebuild(int glyphState)
{
    // Buttons, tab map and images go together: they share one index, so a leftover in one of them
    // would shift the others.
    RemoveAllButtons();
    m_buttonTabs.clear();
    m_Images.Clear();
    if (!m_pTabCtrl)
        return;
    m_Images.SetImageSize(m_pTabCtrl->GetSectionImageSize());
    m_Images.SetLocked(TRUE);
    for (const SectionButton& section : m_pTabCtrl->GetSectionButtons()) {
        // The count before the insertion serves as button index, image index and map key. The
        // third section, for example, gets 2 for all three.
        const int n = GetCount();
        auto* button = new CMFCToolBarButton(section.command, n, section.text.GetString());
        InsertButton(button);
        m_buttonTabs[n] = section.tab;
        HICON icon = m_pTabCtrl->GetSectionIcon(section.tab);
        // A section without a picture keeps its place in the strip with an empty one.
        m_Images.AddIcon(icon ? icon : CreateIconOfSize(m_Images.GetImageSize().cx, m_Images.GetImageSize().cy));
    }
    // Has to be the last insertion: GetCustomizeButton looks at the last button, and AdjustLayout
    // takes the count less one as the number of sections.
    InsertButton(new CVLOutlookCustomizeButton(glyphState));
    UpdateChecks();
    AdjustLayout();
}

void CVLMFCSectionBarToolBar::AdjustLayout()
{
    if (!m_hWnd || !m_pTabCtrl || GetCount() == 0)
        return;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const SectionRowLayout layout = m_pTabCtrl->LayOutSectionRow(client.Width());
    // With five sections the row holds six buttons, so this gives 5 and leaves out the customize
    // button.
    const int sections = GetCount() - 1;
    for (int i = 0; i < sections && i < int(layout.buttons.size()); ++i)
        m_arButtons[size_t(i)]->m_rect = layout.buttons[size_t(i)];
    CVLOutlookCustomizeButton* customize = GetCustomizeButton();
    customize->m_rect = layout.customize;
    std::vector<CMFCToolBarButton> hidden;
    // The menu also lists a separator (command 0) and the customize command itself; both are
    // dropped here, which leaves the section buttons that did not fit.
    for (const SectionMenuItem& item : m_pTabCtrl->GetCustomizeMenu(layout.overflow))
        if (item.command != 0 && item.command != customize->m_uiCustomizeCmdId)
            hidden.emplace_back(item.command, -1, item.text.GetString());
    customize->SetHiddenButtons(std::move(hidden));
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVLMFCSectionBarToolBar::UpdateChecks()
{
    const int active = m_pTabCtrl ? m_pTabCtrl->GetActiveTab() : -1;
    for (const auto& [index, tab] : m_buttonTabs) {
        UINT& style = m_arButtons[size_t(index)]->m_nStyle;
        style = tab == active ? (style | TBBS_CHECKED) : (style & ~TBBS_CHECKED);
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int CVLMFCSectionBarToolBar::GetButtonTab(int index) const
{
    // The customize button is not in the map, so it yields -1 and GetButtonTip gives it an empty
    // text.
    const auto found = m_buttonTabs.find(index);
    return found == m_buttonTabs.end() ? -1 : found->second;
}

CVLOutlookCustomizeButton* CVLMFCSectionBarToolBar::GetCustomizeButton() const
{
    return GetCount() ? dynamic_cast<CVLOutlookCustomizeButton*>(m_arButtons.back().get()) : nullptr;
}

CString CVLMFCSectionBarToolBar::GetButtonTip(int index) const
{
    if (index < 0 || index >= GetCount() || GetButtonTab(index) < 0)
        return CString();
    return m_arButtons[size_t(index)]->m_strText;
}

LRESULT CVLMFCSectionBarToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR: {
        POINT cursor{};
        GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        // HitTest works in client coordinates, hence the conversion above. Returning TRUE keeps
        // the default handling from setting the cursor again.
        if (HitTest(cursor) >= 0) {
            ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    // The row has no frame: no non-client area, nothing painted there.
    case WM_NCCALCSIZE: return 0;
    case WM_NCPAINT: return 0;
    default: break;
    }
    return CVLMFCToolBar::WindowProc(message, wParam, lParam);
}

void CVLMFCSectionBarToolBar::DoPaint(HDC dc)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // The row's own colour (the pane's section colour); the manager's bar until it has one.
    if (m_clrBackground != 0xFF000000 && m_clrBackground != 0xFFFFFFFF)
        FillSolid(dc, client, m_clrBackground);
    else if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnFillBarBackground(dc, this, client, client);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // Buttons in the overflow menu were given an empty rectangle by AdjustLayout and are skipped.
    for (int i = 0; i < GetCount(); ++i)
        if (!m_arButtons[size_t(i)]->m_rect.IsRectEmpty())
            m_arButtons[size_t(i)]->OnDraw(dc, this, IsButtonHighlighted(i));
    SelectObject(dc, old);
}
