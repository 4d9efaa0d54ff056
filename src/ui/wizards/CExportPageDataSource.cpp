/*
 * Offers the export choices as a list and turns the selected line into the sheet's format, item
 * kind and next page. OnSetActive fills the list from kExportLines and OnWizardNext looks the
 * selection up in the same table, so the list index and the table index must agree. The target
 * pages read the item kind when they are activated, which is why it is stored before the next
 * page's id is returned.
 */
#include "ui/wizards/CExportPageDataSource.h"

#include "controls/ControlStyles.h"
#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/wizards/CExportSheet.h"
#include "ui/wizards/WizardTools.h"

#include <algorithm>

namespace {
// One line of the list with the values that Next copies into the sheet.
struct ExportLine {
    const char16_t* text;
    int format;
    int itemKind;
    UINT nextPage;
};

// The position of a row is also what SaveSettings stores as "FE", so reordering the rows changes
// the meaning of a stored choice. The events and tasks rows for iCalendar differ only in text and
// item kind (3 and 6).
constexpr ExportLine kExportLines[CExportPageDataSource::kLineCount] = {
    {u"Export contacts to vCard files (.vcf)", CExportSheet::kVCard, 4, CExportSheet::kVCardPage},
    {u"Export events to an iCalendar file (.ics)", CExportSheet::kICalendar, 3, CExportSheet::kICalendarPage},
    {u"Export tasks to an iCalendar file (.ics)", CExportSheet::kICalendar, 6, CExportSheet::kICalendarPage},
    {u"Export events to a Comma-Separated Values file (.csv)", CExportSheet::kCsv, 3, CExportSheet::kCsvPage},
};
} // namespace

CExportPageDataSource::CExportPageDataSource(CExportSheet& sheet) : CWizardPage(CExportSheet::kDataSourcePage), m_sheet(sheet) {}

BOOL CExportPageDataSource::OnSetActive()
{
    // The list is emptied first, as this runs again on each return to the page and the lines would
    // be added twice.
    HWND list = ::GetDlgItem(m_hWnd, kList);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const ExportLine& line : kExportLines)
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text));
    SetItemText(1265, u"&Create a file of type:");
    SetWizardButtons(PSWIZB_NEXT);
    m_line = std::clamp(int(GetProfileInt(wizard::kExportSection, u"FE", 0)), 0, kLineCount - 1);
    ::SendMessageW(list, LB_SETCURSEL, WPARAM(m_line), 0);
    FocusItem(kList);
    return CWizardPage::OnSetActive();
}

LRESULT CExportPageDataSource::OnWizardNext()
{
    const LRESULT selected = ::SendMessageW(::GetDlgItem(m_hWnd, kList), LB_GETCURSEL, 0, 0);
    if (selected < 0 || selected >= kLineCount)
        return -1;
    const ExportLine& line = kExportLines[selected];
    m_line = int(selected);
    m_sheet.m_choice = m_line;
    m_sheet.m_format = line.format;
    m_sheet.m_run.itemKind = line.itemKind;
    return LRESULT(line.nextPage);
}

bool CExportPageDataSource::OnControlCommand(int id, int code)
{
    if (id != kList || code != LBN_DBLCLK)
        return false;
    // The button press is posted, not sent, so that the list finishes handling the double click
    // before the page changes.
    if (::SendMessageW(::GetDlgItem(m_hWnd, kList), LB_GETCURSEL, 0, 0) < 0)
        MessageBeep(MB_ICONWARNING);
    else
        ::PostMessageW(SheetWindow(), PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    return true;
}
