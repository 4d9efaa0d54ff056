/*
 * Owns the wizard's pages and the choices they share, and remembers the finished source in the
 * profile. Each page is given the sheet itself, so what one page sets another can read. Stored
 * options are loaded while the sheet is built and opened, and SaveSettings runs once a page's
 * checks at Finish have passed.
 */
#include "ui/wizards/CImportSheet.h"

#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/wizards/WizardTools.h"

#include <algorithm>

CImportSheet::CImportSheet(CDbTreeFolderStorage& folders, CWnd* parent)
    : CPropertySheet(u"Import Wizard", parent), m_dataSourcePage(*this), m_outlookPage(*this),
      m_outlookFoldersPage(*this), m_olderProductPage(*this),
      m_iCalendarPage(*this), m_vCardPage(*this), m_csvPage(*this), m_mappingPage(*this), m_folders(folders)
{
    wizard::RegisterControlClasses();
    SetWizardMode();
    // The older product's page starts its per-item-type choice from the stored one.
    m_choices.perItemType = int(GetProfileInt(wizard::kImportSection, u"ITN", 0)) ? 1 : 0;
    // Added first, so the wizard opens here.
    AddPage(&m_dataSourcePage);
    AddPage(&m_outlookPage);
    AddPage(&m_outlookFoldersPage);
    AddPage(&m_olderProductPage);
    AddPage(&m_iCalendarPage);
    AddPage(&m_vCardPage);
    AddPage(&m_csvPage);
    AddPage(&m_mappingPage);
}

BOOL CImportSheet::OnInitDialog()
{
    BOOL result = CPropertySheet::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // An out-of-range stored value is pulled to the nearest end: 7 becomes 2 and -1 becomes 0.
    m_choices.dateOrder = std::clamp(int(GetProfileInt(wizard::kImportSection, u"ILDF", 0)), 0, 2);
    return result;
}

void CImportSheet::SaveSettings()
{
    CString key;
    CString path = m_choices.sourcePath;
    switch (m_choices.source) {
    case importsource::kOutlook:
        key = u"pst";
        // The list can hold several files, but only the first is remembered.
        if (m_choices.outlookFiles.GetSize() > 0)
            path = m_choices.outlookFiles[0].m_path;
        break;
    case importsource::kOlderProduct: key = u"pv0"; break;
    case importsource::kICalendar: key = u"ics"; break;
    case importsource::kVCard: key = u"vcf"; break;
    // Each item kind keeps its own path: kind 2 is stored under "csv-2".
    case importsource::kCsv: key.Format(u"csv-%d", m_choices.itemKind); break;
    default: return;
    }
    WriteProfileString(wizard::kImportSection, key, path);
    WriteProfileInt(wizard::kImportSection, u"FI", m_sourceLine);
}

const CDbTreeFolderElem* CImportSheet::DefaultFolder(int folderType) { return m_folders.GetDefaultFolder(folderType, true); }
