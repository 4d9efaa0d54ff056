/*
 * Runs the table style's option page around a column table that is created in code at the spot of
 * a template control. OnInitDialog makes that table before the base class runs, so LoadPage finds
 * it ready to fill, and SavePage writes its columns and the two choices back. Loading and saving
 * use the section that GetSettingsSection derives from the style and the table kind fixed in the
 * constructor. Clicks reach OnCommand, which switches the table and its button on or off or opens
 * the column chooser.
 */
#include "ui/printing/CPrintOptionsTablePage.h"

#include "core/paths/Profile.h"
#include "ui/printing/PrintTableSection.h"
#include "ui/tables/CFieldChooserDlg.h"
#include "ui/views/CPrintingSettings.h"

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

CPrintOptionsTablePage::~CPrintOptionsTablePage() = default;

CString CPrintOptionsTablePage::GetSettingsSection(int style)
{
    return GetPrintTableSection(style, m_nTableKind);
}

BOOL CPrintOptionsTablePage::OnInitDialog()
{
    CreateColumnTable(); // before the page loads its settings into it
    CPrintOptionsBasePage::OnInitDialog();
    const CString plural = ItemTypePlural(m_nTableKind);
    // Kind 67 gives "Options (Tasks)"; a kind without a plural keeps the template's caption.
    if (!plural.IsEmpty())
        ::SetWindowTextW(::GetDlgItem(m_hWnd, kOptionsCaption), (u"Options (" + plural + u")").GetString());
    return TRUE;
}

void CPrintOptionsTablePage::CreateColumnTable()
{
    // The template holds the table's place; the page makes the table there and owns it.
    HWND place = ::GetDlgItem(m_hWnd, kColumnTable);
    if (!place)
        return;
    // The place is read in screen coordinates and mapped to the page's client area, since a child
    // window is positioned relative to its parent.
    RECT rect{};
    ::GetWindowRect(place, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    // The neighbour must be read while the placeholder still exists; it gives the new table its
    // tab position below.
    HWND before = ::GetWindow(place, GW_HWNDPREV);
    ::DestroyWindow(place);
    m_columns = std::make_unique<CPrintColumnsTable>(m_nTableKind);
    if (!m_columns->CreateEx(WS_EX_CLIENTEDGE, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect,
                             this, kColumnTable)) {
        // A failed creation leaves m_columns null, and the other methods test for that, so the
        // page still works without the table.
        m_columns.reset();
        return;
    }
    // In the tab order where the template put it.
    ::SetWindowPos(m_columns->m_hWnd, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_columns->SetPrintStyleKey(GetPrintStyleProfileKey(m_nStyle));
    m_columns->RefreshFonts();
}

void CPrintOptionsTablePage::ApplyColumnChoice()
{
    const BOOL following = IsChecked(kFollowingColumns);
    if (m_columns && m_columns->m_hWnd) {
        ::EnableWindow(m_columns->m_hWnd, following);
        m_columns->UpdateColors();
        ::InvalidateRect(m_columns->m_hWnd, nullptr, TRUE);
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, kColumnsButton), following);
}

void CPrintOptionsTablePage::ChooseColumns()
{
    if (!m_columns || !m_columns->m_hWnd)
        return;
    CFieldChooserDlg chooser(FALSE, m_columns.get(), this);
    // The chooser starts from the table's present layout in its own m_columns, which goes back to
    // the table only after IDOK.
    m_columns->GetColumnLayout(chooser.m_columns);
    const INT_PTR answer = m_runColumnChooser ? m_runColumnChooser(chooser) : chooser.DoModal();
    if (answer != IDOK)
        return;
    m_columns->SetColumnLayout(m_columns->FitToWidth(chooser.m_columns));
    // Set on every IDOK, even when the same columns come back.
    m_bLayoutChanged = TRUE;
}

BOOL CPrintOptionsTablePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kCurrentColumns:
        case kFollowingColumns: ApplyColumnChoice(); break;
        // The button is dealt with completely here, while the two column choices go on to the base
        // class afterwards.
        case kColumnsButton: ChooseColumns(); return TRUE;
        default: break;
        }
    }
    return CPrintOptionsBasePage::OnCommand(wParam, lParam);
}

BOOL CPrintOptionsTablePage::LoadPage()
{
    if (!CPrintOptionsBasePage::LoadPage())
        return FALSE;
    const CString section = GetSettingsSection(m_nStyle);
    // A missing "TCS" counts as 1; for a calendar source the stored value is not read at all.
    const bool following = IsCalendarSource() || GetProfileInt(section, u"TCS", 1) != 0;
    SetChecked(kFollowingColumns, following);
    SetChecked(kCurrentColumns, !following);
    if (IsCalendarSource())
        ::EnableWindow(::GetDlgItem(m_hWnd, kCurrentColumns), FALSE);
    SetChecked(kFitColumns, GetProfileInt(section, u"FCP", 1) != 0);
    if (m_columns && m_columns->m_hWnd)
        m_columns->LoadSettings(0);
    // Comes after the check marks are set, because the enabled state is derived from them.
    ApplyColumnChoice();
    return TRUE;
}

BOOL CPrintOptionsTablePage::SavePage()
{
    if (!CPrintOptionsBasePage::SavePage())
        return FALSE;
    const CString section = GetSettingsSection(m_nStyle);
    if (m_columns && m_columns->m_hWnd)
        m_columns->SaveColumns();
    const int following = IsCalendarSource() || IsChecked(kFollowingColumns) ? 1 : 0;
    // The default of 1 matches the one LoadPage reads with.
    if (StoreChanged(section, u"TCS", following, 1))
        m_bLayoutChanged = TRUE;
    WriteProfileInt(section, u"FCP", IsChecked(kFitColumns) ? 1 : 0);
    return TRUE;
}
