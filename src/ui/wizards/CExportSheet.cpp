/*
 * Holds the pages of the export wizard and the state they share: the first page sets the format
 * and item kind, the target pages the folder and path, the range page the dates. The pages reach
 * all of it through the reference to the sheet they get on construction.
 */
#include "ui/wizards/CExportSheet.h"

#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/wizards/WizardTools.h"

// The pages are constructed before m_folders, so their constructors may keep the reference to the
// sheet but must not call into it.
CExportSheet::CExportSheet(CDbTreeFolderStorage& folders, int selectedFolderUid, CWnd* parent)
    : CPropertySheet(u"Export Wizard", parent), m_dataSourcePage(*this), m_iCalendarPage(*this), m_vCardPage(*this),
      m_csvPage(*this), m_csvRangePage(*this), m_folders(folders), m_selectedFolderUid(selectedFolderUid)
{
    wizard::RegisterControlClasses();
    SetWizardMode();
    m_run.itemKind = 0;
    AddPage(&m_dataSourcePage);
    AddPage(&m_iCalendarPage);
    AddPage(&m_vCardPage);
    AddPage(&m_csvPage);
    AddPage(&m_csvRangePage);
}

BOOL CExportSheet::OnInitDialog()
{
    BOOL result = CPropertySheet::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    return result;
}

void CExportSheet::SaveSettings()
{
    // The extension makes the profile key: "ics" gives "icse", which events and tasks share.
    const char16_t* extension = m_format == kICalendar ? u"ics" : m_format == kVCard ? u"vcf" : m_separator == ',' ? u"csv" : u"txt";
    WriteProfileInt(wizard::kExportSection, u"FE", m_choice);
    WriteProfileString(wizard::kExportSection, CString(extension) + u"e", m_run.path);
}

int CExportSheet::ProposedFolder(int itemKind)
{
    // The selected folder must be of type 2 to 6 and fit the item kind; otherwise the default
    // folder is used.
    if (const CDbTreeFolderElem* selected = m_selectedFolderUid ? m_folders.FindByUid(m_selectedFolderUid) : nullptr)
        if (selected->m_folderType >= 2 && selected->m_folderType <= 6 && selected->IsForItemType(itemKind))
            return selected->m_uid;
    const CDbTreeFolderElem* folder = m_folders.GetDefaultFolder(itemKind, false);
    return folder ? folder->m_uid : 0;
}
