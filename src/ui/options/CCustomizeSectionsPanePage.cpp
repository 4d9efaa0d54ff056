/*
 * Lets the user reorder five section names and choose whether their pane is shown. The list
 * control itself holds the working order: loading decodes the profile value into rows, the buttons
 * move rows, and saving maps the row texts back to kinds. Loading and saving both bypass the base
 * page's versions, which would read and write a font.
 */
#include "ui/options/CCustomizeSectionsPanePage.h"

#include "controls/ListViewStyles.h"
#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/SectionsOrder.h"

#include <array>

namespace {
constexpr const char16_t* kSectionNames[] = {u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Folders"};
} // namespace

CCustomizeSectionsPanePage::CCustomizeSectionsPanePage(BOOL paneShown)
    : CCustomizeViewBasePage(kTemplateId, 48), m_bPaneShown(paneShown)
{
}

const char16_t* CCustomizeSectionsPanePage::NameOf(int kind)
{
    // Kinds count from 1 and the array from 0; a kind outside 1 to 5 gives an empty text.
    return kind >= 1 && kind <= 5 ? kSectionNames[kind - 1] : u"";
}

std::array<int, 5> CCustomizeSectionsPanePage::OrderOf(UINT stored)
{
    return DecodeSectionsOrder(stored);
}

BOOL CCustomizeSectionsPanePage::LoadSettings()
{
    // The pane's order alone: this page has no font.
    m_list.SubclassDlgItem(kList, this);
    RECT client{};
    m_list.GetClientRect(&client);
    // The column leaves the width of a vertical scroll bar free.
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, client.right - ::GetSystemMetrics(SM_CXVSCROLL));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    Fill(OrderOf(GetProfileInt(u"Sections", u"Order", int(kDefaultSectionsOrder))));
    SetChecked(kShowPane, m_bPaneShown);
    return TRUE;
}

void CCustomizeSectionsPanePage::Fill(const std::array<int, 5>& kinds)
{
    m_list.DeleteAllItems();
    for (int i = 0; i < 5; ++i)
        m_list.InsertItem(i, NameOf(kinds[size_t(i)]));
    SelectRow(0);
}

int CCustomizeSectionsPanePage::Selected() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

void CCustomizeSectionsPanePage::SelectRow(int row)
{
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}

std::vector<CString> CCustomizeSectionsPanePage::GetOrder() const
{
    std::vector<CString> names;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        names.push_back(m_list.GetItemText(i, 0));
    return names;
}

void CCustomizeSectionsPanePage::MoveSelected(int step)
{
    const int row = Selected();
    const int target = row + step;
    // The row needs its own test: with nothing selected it is -1, and a step down would give
    // target 0, which looks valid.
    if (row < 0 || target < 0 || target >= m_list.GetItemCount())
        return;
    const CString text = m_list.GetItemText(row, 0);
    // Deleting first makes the target index right in both directions: moving B down in A, B, C
    // leaves A, C, and inserting at 2 gives A, C, B.
    m_list.DeleteItem(row);
    m_list.InsertItem(target, text);
    SelectRow(target);
    m_bChanged = TRUE;
}

void CCustomizeSectionsPanePage::ResetOrder()
{
    Fill({1, 2, 3, 4, 5});
    // A reset counts as a change even when the list already had the standard order.
    m_bChanged = TRUE;
}

BOOL CCustomizeSectionsPanePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kMoveUp: MoveSelected(-1); return TRUE;
        case kMoveDown: MoveSelected(1); return TRUE;
        case kReset: ResetOrder(); return TRUE;
        default: break;
        }
    }
    return CCustomizeViewBasePage::OnCommand(wParam, lParam);
}

BOOL CCustomizeSectionsPanePage::SaveSettings()
{
    const BOOL shown = IsChecked(kShowPane);
    // The check box is compared with the state given to the constructor, not with the stored "S"
    // value.
    if (shown != m_bPaneShown) {
        m_bVisibilityChanged = TRUE;
        m_bChanged = TRUE;
    }
    if (!m_bChanged)
        return TRUE;
    UINT order = 0;
    const std::vector<CString> names = GetOrder();
    for (size_t row = 0; row < 4 && row < names.size(); ++row) {
        UINT kind = 0;
        for (int k = 1; k <= 5; ++k)
            if (names[row] == NameOf(k))
                kind = UINT(k);
        // Each row takes one byte. With Tasks moved to the top the kinds are 4, 1, 2, 3, 5, which
        // gives 0x03020104; the last kind, 5, is not stored because it follows from the others.
        order |= kind << (8 * row);
    }
    WriteProfileInt(u"Sections", u"Order", int(order));
    WriteProfileInt(u"Sections", u"S", shown ? 1 : 0);
    return TRUE;
}
