/*
 * Collects the older product's data file and the import options, then hands them on through the
 * sheet's shared choices. Opening the page sets its check boxes from those choices; each
 * activation clears the shared source path and refills the edit from the profile. Finish tests the
 * path for empty, missing and unreadable in that order, and only a path that passes reaches the
 * choices, the profile and the base page's finish.
 */
#include "ui/wizards/CImportPagePVRA.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "core/paths/RegistryHelpers.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/WizardTools.h"

namespace {
constexpr const char16_t* kOlderProductFilter = u"Plovander Data File (*.pv0)|*.pv0|All Files (*.*)|*.*||";
// The Win32 code for a file held open by another process.
constexpr DWORD kSharingViolation = 32;
} // namespace

CImportPagePVRA::CImportPagePVRA(CImportSheet& sheet) : CImportTargetPage(CImportSheet::kOlderProductPage, sheet) {}

BOOL CImportPagePVRA::OnInitDialog()
{
    CImportTargetPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    ImportWizardChoices& choices = m_sheet.m_choices;
    // The page opens on default folders, so the shared choice is reset to match the button checked
    // next; the other three keep what the sheet holds.
    choices.newFolders = 0;
    SetChecked(kDefaultFolders, true);
    SetChecked(kHiddenEventsApart, choices.hiddenEventsApart != 0);
    SetChecked(kHiddenTasksApart, choices.hiddenTasksApart != 0);
    SetChecked(kPerItemType, choices.perItemType != 0);
    return TRUE;
}

BOOL CImportPagePVRA::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    m_sheet.m_choices.sourcePath.Empty();
    SetItemText(kFile, GetProfileString(wizard::kImportSection, u"pv0", u""));
    FocusItem(kFile);
    return CImportTargetPage::OnSetActive();
}

bool CImportPagePVRA::OnButton(int id)
{
    if (id != kBrowse)
        return false;
    Browse();
    return true;
}

// With nothing typed, the dialog starts where the older product kept its last data file.
void CImportPagePVRA::Browse()
{
    CString text = wizard::TrimBlanks(ItemText(kFile));
    if (text.IsEmpty()) {
        // Consulted only for an empty edit; a folder that no longer exists leaves the text empty.
        const CString last = RegReadString(HKEY_CURRENT_USER, u"SOFTWARE\\Velmoor Software\\Plovander\\Common", u"L0", u"");
        CString folder, name;
        if (!last.IsEmpty())
            SplitFilePath(last, folder, name);
        if (!folder.IsEmpty() && DirectoryExists(folder))
            text = folder + u"/";
    }
    if (wizard::BrowseForImportFile(m_hWnd, SheetWindow(), kOlderProductFilter, u"pv0", text))
        SetItemText(kFile, text);
}

BOOL CImportPagePVRA::OnWizardFinish()
{
    const CString path = wizard::TrimBlanksAndQuotes(ItemText(kFile));
    if (path.IsEmpty()) {
        Warn(u"Please select a file.", kFile);
        return FALSE;
    }
    if (!FileExists(path)) {
        Warn(u"Unable to find this file. Verify the path and file name are correct.", kFile);
        return FALSE;
    }
    // Zero lets the import go on. These checks match the base page's CheckFileToRead except that
    // code 32 gets its own message.
    if (const DWORD error = wizard::ProbeFileForImport(path)) {
        FocusItem(kFile);
        if (error == kSharingViolation)
            WarningMessageBoxWithLogs(u"Unable to open this file because it is being used by another program. Close other "
                                      u"programs (Plovander, etc.) and try again.",
                                      SheetWindow());
        else
            ShowErrorCodeMessage(HRESULT(error), SheetWindow());
        return FALSE;
    }
    ImportWizardChoices& choices = m_sheet.m_choices;
    choices.sourcePath = path;
    choices.newFolders = IsChecked(kNewFolders) ? 1 : 0;
    choices.perItemType = IsChecked(kPerItemType) ? 1 : 0;
    choices.hiddenEventsApart = IsChecked(kHiddenEventsApart) ? 1 : 0;
    choices.hiddenTasksApart = IsChecked(kHiddenTasksApart) ? 1 : 0;
    // Writes the path from the choices to the profile, so the source path must be set first.
    m_sheet.SaveSettings();
    return CImportTargetPage::OnWizardFinish();
}
