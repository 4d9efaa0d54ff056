/*
 * Collects the .ics file, two reading options and a target calendar, and finishes the wizard with
 * them. OnInitDialog shows the options held in the sheet's choices, and OnSetActive renews the
 * proposed path and destination on each visit. Path and options go back to the choices only in
 * OnWizardFinish, once its checks have passed.
 */
#include "ui/wizards/CImportPageICAL.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CFolderInfo.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/WizardTools.h"

CImportPageICAL::CImportPageICAL(CImportSheet& sheet) : CImportTargetPage(CImportSheet::kICalendarPage, sheet) {}

BOOL CImportPageICAL::OnInitDialog()
{
    CImportTargetPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    SetChecked(kImportReminders, m_sheet.m_choices.importReminders != 0);
    SetChecked(kCalculateAge, m_sheet.m_choices.calculateAge != 0);
    ProposeDestination(foldertype::kEvents);
    return TRUE;
}

BOOL CImportPageICAL::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    // A path left by another page or an earlier visit must not count as chosen; Finish stores the
    // checked one.
    m_sheet.m_choices.sourcePath.Empty();
    SetItemText(kFile, GetProfileString(wizard::kImportSection, u"ics", u""));
    // Back on the data source may have emptied the destination: the default is proposed again.
    ProposeDestination(foldertype::kEvents);
    FocusItem(kFile);
    return CImportTargetPage::OnSetActive();
}

bool CImportPageICAL::OnButton(int id)
{
    if (id == kBrowse)
        BrowseFile(u"iCalendar File (*.ics)|*.ics|All Files (*.*)|*.*||", u"ics");
    else if (id == kSelectFolder)
        SelectDestination(foldertype::kEvents);
    else
        return false;
    return true;
}

BOOL CImportPageICAL::OnWizardFinish()
{
    const CString path = wizard::TrimBlanksAndQuotes(ItemText(kFile));
    if (!CheckFileToRead(path))
        return FALSE;
    if (m_sheet.m_choices.destinationFolder == 0) {
        Warn(u"Please select a destination folder.", kSelectFolder);
        return FALSE;
    }
    ImportWizardChoices& choices = m_sheet.m_choices;
    // Stored after both checks and before SaveSettings, so a refused Finish changes none of these
    // three values and the sheet saves with the new ones in place.
    choices.sourcePath = path;
    choices.importReminders = IsChecked(kImportReminders) ? 1 : 0;
    choices.calculateAge = IsChecked(kCalculateAge) ? 1 : 0;
    m_sheet.SaveSettings();
    return CImportTargetPage::OnWizardFinish();
}
