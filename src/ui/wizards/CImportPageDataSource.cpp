/*
 * Lists the import sources and turns the chosen line into the sheet's source, item kind and next
 * page. The table kImportLines serves both ends: OnInitDialog adds its texts to the list box, and
 * OnWizardNext uses the selected index to read the same entry back, so the list box must keep the
 * order in which they were added. A double click takes the same way through a posted Next press.
 */
#include "ui/wizards/CImportPageDataSource.h"

#include "controls/ControlStyles.h"
#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/WizardTools.h"

#include <algorithm>

namespace {

struct SourceLine {
    const char16_t* text;
    int source;
    int itemKind; // 0: unchanged
    UINT nextPage;
};

// A row's position is its list index, the value kept in m_line and m_sourceLine and the one read
// from "FI", so reordering rows changes what a remembered index means. The row count must equal
// kLineCount, since missing rows would be zero-filled and have a null text.
constexpr SourceLine kImportLines[CImportPageDataSource::kLineCount] = {
    {u"Import data from Microsoft Outlook", importsource::kOutlook, 0, CImportSheet::kOutlookPage},
    {u"Import data from Plovander", importsource::kOlderProduct, 0, CImportSheet::kOlderProductPage},
    {u"Import data from an iCalendar file (.ics)", importsource::kICalendar, 0, CImportSheet::kICalendarPage},
    {u"Import contacts from vCard files (.vcf)", importsource::kVCard, 4, CImportSheet::kVCardPage},
    {u"Import contacts from a comma-separated values file (.csv)", importsource::kCsv, 4, CImportSheet::kCsvPage},
    {u"Import events from a comma-separated values file (.csv)", importsource::kCsv, 3, CImportSheet::kCsvPage},
    {u"Import notes from a comma-separated values file (.csv)", importsource::kCsv, 5, CImportSheet::kCsvPage},
    {u"Import tasks from a comma-separated values file (.csv)", importsource::kCsv, 6, CImportSheet::kCsvPage},
};

constexpr const char16_t* kGoogleQuestion =
    u"If you used Tollvane for Google to synchronize Plovander data with Google, and plan to use synchronization in "
    u"Quorvane, don't import your Plovander data file. Rather, we recommend that you open Options, add your Google "
    u"Account, and then receive your synchronized data from Google. Otherwise, you'll get two sets of data.\n\nDo you "
    u"want to continue?";

} // namespace

CImportPageDataSource::CImportPageDataSource(CImportSheet& sheet)
    : CWizardPage(CImportSheet::kDataSourcePage), m_sheet(sheet)
{
}

BOOL CImportPageDataSource::OnInitDialog()
{
    CWizardPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    HWND list = ::GetDlgItem(m_hWnd, kList);
    for (const SourceLine& line : kImportLines)
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text));
    SetItemText(1265, u"&Select file type to import from:");
    SetWizardButtons(PSWIZB_NEXT);
    // A remembered index outside the table is pulled to the nearest line: 12 becomes 7, -1 becomes
    // 0.
    m_line = std::clamp(int(GetProfileInt(wizard::kImportSection, u"FI", 0)), 0, kLineCount - 1);
    ::SendMessageW(list, LB_SETCURSEL, WPARAM(m_line), 0);
    return TRUE;
}

BOOL CImportPageDataSource::OnSetActive()
{
    SetWizardButtons(PSWIZB_NEXT);
    FocusItem(kList);
    return CWizardPage::OnSetActive();
}

LRESULT CImportPageDataSource::OnWizardNext()
{
    const LRESULT selected = ::SendMessageW(::GetDlgItem(m_hWnd, kList), LB_GETCURSEL, 0, 0);
    // Without a selection the index is LB_ERR; returning -1 keeps this page open.
    if (selected == LB_ERR || selected < 0 || selected >= kLineCount)
        return -1;
    const SourceLine& line = kImportLines[selected];
    if (line.source == importsource::kOlderProduct &&
        ShowMessageBox(SheetWindow(), kGoogleQuestion, nullptr, MB_YESNO | MB_ICONWARNING) != IDYES)
        return -1;
    m_line = int(selected);
    m_sheet.m_sourceLine = m_line;
    ImportWizardChoices& choices = m_sheet.m_choices;
    const int itemKind = line.itemKind ? line.itemKind : choices.itemKind;
    // Compared before the new values are stored. Going from CSV contacts (4) to CSV events (3)
    // resets the folder to 0, while choosing the same line again keeps it.
    if (choices.source != line.source || choices.itemKind != itemKind)
        choices.destinationFolder = 0;
    choices.source = line.source;
    choices.itemKind = itemKind;
    return LRESULT(line.nextPage);
}

// A double click on a line is Next.
bool CImportPageDataSource::OnControlCommand(int id, int code)
{
    // The Next press is posted, not sent, so the list box finishes this notification before the
    // sheet changes pages.
    if (id != kList || code != LBN_DBLCLK)
        return false;
    ::PostMessageW(SheetWindow(), PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    return true;
}
