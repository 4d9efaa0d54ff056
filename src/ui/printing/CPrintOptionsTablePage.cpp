#include "ui/printing/CPrintOptionsTablePage.h"

#include "core/paths/Profile.h"
#include "ui/printing/PrintTableSection.h"

namespace {
// The plural caption of the list's item type; empty for a kind without one.
CString ItemTypePlural(int tableKind)
{
    switch (tableKind) {
    case 52: return u"Notes";
    case 58:
    case 59:
    case 60: return u"Contacts";
    case 63: return u"Events";
    case 67: return u"Tasks";
    case 75: return u"Deleted Items";
    default: return CString();
    }
}
} // namespace

CPrintOptionsTablePage::CPrintOptionsTablePage(int style, int sourceKind)
    : CPrintOptionsBasePage(style, sourceKind, kTemplateId), m_nTableKind(PrintTableKindOfSource(sourceKind))
{
}

CString CPrintOptionsTablePage::GetSettingsSection(int style)
{
    return GetPrintTableSection(style, m_nTableKind);
}

BOOL CPrintOptionsTablePage::OnInitDialog()
{
    CPrintOptionsBasePage::OnInitDialog();
    const CString plural = ItemTypePlural(m_nTableKind);
    if (!plural.IsEmpty())
        ::SetWindowTextW(::GetDlgItem(m_hWnd, kOptionsCaption), (u"Options (" + plural + u")").GetString());
    return TRUE;
}

BOOL CPrintOptionsTablePage::LoadPage()
{
    if (!CPrintOptionsBasePage::LoadPage())
        return FALSE;
    const CString section = GetSettingsSection(m_nStyle);
    const bool following = IsCalendarSource() || GetProfileInt(section, u"TCS", 1) != 0;
    SetChecked(kFollowingColumns, following);
    SetChecked(kCurrentColumns, !following);
    if (IsCalendarSource())
        ::EnableWindow(::GetDlgItem(m_hWnd, kCurrentColumns), FALSE);
    SetChecked(kFitColumns, GetProfileInt(section, u"FCP", 1) != 0);
    return TRUE;
}

BOOL CPrintOptionsTablePage::SavePage()
{
    if (!CPrintOptionsBasePage::SavePage())
        return FALSE;
    const CString section = GetSettingsSection(m_nStyle);
    const int following = IsCalendarSource() || IsChecked(kFollowingColumns) ? 1 : 0;
    if (StoreChanged(section, u"TCS", following, 1))
        m_bLayoutChanged = TRUE;
    WriteProfileInt(section, u"FCP", IsChecked(kFitColumns) ? 1 : 0);
    return TRUE;
}
