/*
 * Gathers either one card file or a folder of them, plus a contacts folder, into the sheet's
 * shared choices. The remembered path picks the starting mode, and from then on the two mode
 * buttons only enable and disable controls; the mode itself is read back from the buttons at
 * Finish. Finish checks the path of the chosen mode, then the destination, and refuses to go on
 * until both are given.
 */
#include "ui/wizards/CImportPageVCARD.h"

#include "controls/PropertySheetTypes.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CFolderInfo.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/WizardTools.h"

CImportPageVCARD::CImportPageVCARD(CImportSheet& sheet) : CImportTargetPage(CImportSheet::kVCardPage, sheet) {}

BOOL CImportPageVCARD::OnInitDialog()
{
    CImportTargetPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    ImportWizardChoices& choices = m_sheet.m_choices;
    SetChecked(kIncludeSubfolders, choices.includeSubfolders != 0);
    SetChecked(kKeepStructure, choices.keepFolderStructure != 0);
    const CString remembered = wizard::TrimBlanks(GetProfileString(wizard::kImportSection, u"vcf", u""));
    // At least one character must precede the extension: "a.vcf" has 5 and opens file mode, while
    // "D:/Cards" opens folder mode. A shorter value leaves the mode the sheet already holds.
    if (remembered.GetLength() > 4) {
        const bool file = remembered.Right(4).CompareNoCase(u".vcf") == 0;
        SetItemText(file ? kFile : kFolder, remembered);
        choices.folderMode = file ? 0 : 1;
    }
    SetChecked(kFileMode, choices.folderMode == 0);
    SetChecked(kFolderMode, choices.folderMode != 0);
    // Reads the subfolder check box, so it runs after that box has been set.
    EnableModeControls(choices.folderMode == 0);
    return TRUE;
}

BOOL CImportPageVCARD::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    m_sheet.m_choices.sourcePath.Empty();
    ProposeDestination(foldertype::kContacts);
    FocusItem(m_sheet.m_choices.folderMode ? kFolder : kFile);
    return CImportTargetPage::OnSetActive();
}

void CImportPageVCARD::EnableModeControls(bool fileMode)
{
    EnableItem(kFile, fileMode);
    EnableItem(kBrowse, fileMode);
    EnableItem(kFolder, !fileMode);
    EnableItem(kBrowseFolder, !fileMode);
    EnableItem(kIncludeSubfolders, !fileMode);
    // Needs folder mode and subfolders together; switching back to folder mode therefore reads the
    // box again.
    EnableItem(kKeepStructure, !fileMode && IsChecked(kIncludeSubfolders));
}

bool CImportPageVCARD::OnButton(int id)
{
    switch (id) {
    case kBrowse: BrowseFile(u"vCard File (*.vcf)|*.vcf||", u"vcf"); return true;
    case kBrowseFolder: {
        CString folder = ItemText(kFolder);
        if (wizard::BrowseForFolder(m_hWnd, folder))
            SetItemText(kFolder, folder);
        return true;
    }
    case kSelectFolder: SelectDestination(foldertype::kContacts); return true;
    case kFileMode: EnableModeControls(true); return true;
    case kFolderMode: EnableModeControls(false); return true;
    case kIncludeSubfolders: EnableItem(kKeepStructure, IsChecked(kIncludeSubfolders)); return true;
    default: return false;
    }
}

BOOL CImportPageVCARD::OnWizardFinish()
{
    ImportWizardChoices& choices = m_sheet.m_choices;
    const bool folderMode = IsChecked(kFolderMode);
    choices.folderMode = folderMode ? 1 : 0;
    // Only the edit of the chosen mode counts; text left in the other is ignored.
    const CString path = wizard::TrimBlanksAndQuotes(ItemText(folderMode ? kFolder : kFile));
    if (path.IsEmpty()) {
        CString text;
        text.Format(u"Please select a %s.", folderMode ? u"folder" : u"file");
        Warn(text, folderMode ? kFolder : kFile);
        return FALSE;
    }
    if (folderMode) {
        if (!DirectoryExists(path)) {
            Warn(u"Unable to find this folder. Verify the path is correct.", kFolder);
            return FALSE;
        }
        // File mode leaves these two choices as they were.
        choices.includeSubfolders = IsChecked(kIncludeSubfolders) ? 1 : 0;
        choices.keepFolderStructure = IsChecked(kKeepStructure) ? 1 : 0;
    } else if (!CheckFileToRead(path)) {
        return FALSE;
    }
    choices.sourcePath = path;
    // Zero means no folder is chosen, which ProposeDestination leaves when it finds no fitting
    // one.
    if (choices.destinationFolder == 0) {
        Warn(u"Please select a destination folder.", kSelectFolder);
        return FALSE;
    }
    m_sheet.SaveSettings();
    return CImportTargetPage::OnWizardFinish();
}
