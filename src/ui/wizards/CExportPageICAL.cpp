/*
 * Collects the source folder and the .ics file for events or tasks, one page serving both kinds.
 * OnSetActive words the labels after the item kind set on the first page, so they follow a changed
 * choice when the user goes back and forth. OnWizardFinish passes the path to the sheet once the
 * source and the file are accepted.
 */
#include "ui/wizards/CExportPageICAL.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/ShellLaunch.h"
#include "ui/wizards/CExportSheet.h"
#include "ui/wizards/WizardTools.h"

CExportPageICAL::CExportPageICAL(CExportSheet& sheet) : CExportTargetPage(CExportSheet::kICalendarPage, sheet) {}

BOOL CExportPageICAL::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    ProposeSource();
    const bool tasks = m_sheet.m_run.itemKind == 6;
    CString text;
    text.Format(u"Export %s to an iCalendar file (.ics)", tasks ? u"tasks" : u"events");
    SetItemText(kTitle, text);
    text.Format(u"Source %s folder:", tasks ? u"Tasks" : u"Calendar");
    SetItemText(kFolderLabel, text);
    FocusItem(kFile);
    return CExportTargetPage::OnSetActive();
}

bool CExportPageICAL::OnButton(int id)
{
    if (id == kSelectFolder) {
        SelectSource();
        return true;
    }
    if (id != kBrowse)
        return false;
    CString path = wizard::TrimBlanks(ItemText(kFile));
    // "export.ics" is suggested when nothing is typed; an empty result leaves the edit alone.
    const CString chosen = PromptSaveAsFileName(path, SheetWindow(), -1, -1, path.IsEmpty() ? CString(u"export.ics") : path);
    if (!chosen.IsEmpty())
        SetItemText(kFile, chosen);
    return true;
}

BOOL CExportPageICAL::OnWizardFinish()
{
    if (!CheckSource())
        return FALSE;
    CString path;
    if (!CheckTargetFile(kFile, u"ics", path))
        return FALSE;
    // Set before SaveSettings, which writes the path from m_run.
    m_sheet.m_run.path = path;
    m_sheet.SaveSettings();
    return CExportTargetPage::OnWizardFinish();
}
