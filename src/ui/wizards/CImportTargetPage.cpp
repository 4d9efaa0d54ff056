/*
 * Gives the import pages one shared way to name a source file and a destination folder. The
 * destination lives in the sheet's choices as a folder id, 0 for none, and the edit merely shows
 * that folder's name. ProposeDestination checks or fills it, SelectDestination replaces it through
 * the picker, and Back returns to the data source page.
 */
#include "ui/wizards/CImportTargetPage.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/wizards/CImportSheet.h"
#include "ui/wizards/WizardTools.h"

LRESULT CImportTargetPage::OnWizardBack() { return CImportSheet::kDataSourcePage; }

void CImportTargetPage::ProposeDestination(int folderType)
{
    int& destination = m_sheet.m_choices.destinationFolder;
    if (destination == 0)
        if (const CDbTreeFolderElem* folder = m_sheet.DefaultFolder(folderType))
            destination = folder->m_uid;
    const CDbTreeFolderElem* folder = destination ? m_sheet.Folders().FindByUid(destination) : nullptr;
    // A destination of another type, perhaps set on another page, is cleared here and not replaced
    // by the default; the edit is emptied with it.
    if (!folder || folder->m_folderType != folderType || folder->m_secondId != 0 || folder->m_categoryUid != 0) {
        destination = 0;
        SetItemText(kDestination, CString());
        return;
    }
    SetItemText(kDestination, folder->GetName());
}

void CImportTargetPage::SelectDestination(int folderType)
{
    // A copy, so cancelling the picker leaves the shared destination alone.
    int uid = m_sheet.m_choices.destinationFolder;
    if (!wizard::PickFolder(CWnd::FromHandle(SheetWindow()), m_sheet.m_pItems, folderType, uid))
        return;
    const CDbTreeFolderElem* folder = m_sheet.Folders().FindByUid(uid);
    if (!folder) {
        CString line;
        line.Format(u"The chosen folder %d is not in the folder tree", uid);
        QLOG_LINE(line, 3);
        SetItemText(kDestination, CString());
        m_sheet.m_choices.destinationFolder = 0;
        Warn(u"Unable to select a folder.");
        return;
    }
    // The kind also names the CSV profile key in SaveSettings.
    m_sheet.m_choices.itemKind = folderType;
    m_sheet.m_choices.destinationFolder = uid;
    SetItemText(kDestination, folder->GetName());
}

void CImportTargetPage::BrowseFile(const CString& filter, const CString& extension)
{
    CString text = ItemText(kFile);
    if (wizard::BrowseForImportFile(m_hWnd, SheetWindow(), filter, extension, text))
        SetItemText(kFile, text);
}

bool CImportTargetPage::CheckFileToRead(const CString& path)
{
    if (path.IsEmpty()) {
        Warn(u"Please select a file.", kFile);
        return false;
    }
    if (!FileExists(path)) {
        Warn(u"Unable to find this file. Verify the path and file name are correct.", kFile);
        return false;
    }
    // The probe's code is 0 when nothing stops the import.
    if (const DWORD error = wizard::ProbeFileForImport(path)) {
        FocusItem(kFile);
        ShowErrorCodeMessage(HRESULT(error), SheetWindow());
        return false;
    }
    return true;
}
