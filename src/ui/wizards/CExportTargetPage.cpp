/*
 * Gives the export pages their common handling of the source folder and the checks of a target
 * file. ProposeSource and SelectSource change the sheet's folderUid together with the name shown,
 * and CheckSource later relies on that uid alone. CheckTargetFile completes the typed name, asks
 * about replacing a file and then tries whether the place can be written, so that a failure shows
 * up while the page is still open.
 */
#include "ui/wizards/CExportTargetPage.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/files/CFile.h"
#include "platform/files/FileMove.h"
#include "platform/files/FileSystem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/wizards/CExportSheet.h"
#include "ui/wizards/WizardTools.h"

#include <vector>

namespace {

// Tested against the last part of the path, not its folders.
constexpr const char16_t* kRefusedInName = u"<>\"#%{}|\\^~`";

// 0 when a file of the folder can be made there (a probe file is made and removed again), else the
// system's error.
DWORD ProbeFolderForWriting(const CString& folder)
{
    if (!DirectoryExists(folder))
        return ERROR_PATH_NOT_FOUND;
    // The extra 64 units hold the separator, the temporary name and the final null.
    std::vector<char16_t> probe(size_t(folder.GetLength()) + 64, 0);
    // With 0 as its number GetTempFileNameW really creates the file, which is what tests the
    // folder. The fallback code keeps a failure from returning 0, which means success here.
    if (GetTempFileNameW(folder, u"qrv", 0, probe.data()) == 0)
        return GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
    DeleteFileW(probe.data());
    return 0;
}

// 0 when the file (existing or not) could be written; nothing is made, emptied or changed.
DWORD ProbeTargetFile(const CString& path)
{
    if (FileExists(path)) {
        CFile file;
        CFileException error;
        // A system code that is not positive is replaced for the same reason: 0 would read as
        // writable.
        if (!file.Open(path, CFile::modeWrite | CFile::modeNoTruncate | CFile::shareExclusive, &error))
            return error.m_lOsError > 0 ? DWORD(error.m_lOsError) : ERROR_ACCESS_DENIED;
        file.Close();
        return 0;
    }
    CString folder, name;
    SplitFilePath(path, folder, name);
    // An empty folder part is taken as the root.
    return ProbeFolderForWriting(folder.IsEmpty() ? CString(u"/") : folder);
}

} // namespace

BOOL CExportTargetPage::OnInitDialog()
{
    CWizardPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    return TRUE;
}

// The id of the first page (CExportSheet::kDataSourcePage).
LRESULT CExportTargetPage::OnWizardBack() { return 30911; }

void CExportTargetPage::ProposeSource()
{
    const int uid = m_sheet.ProposedFolder(m_sheet.m_run.itemKind);
    const CDbTreeFolderElem* folder = uid ? m_sheet.Folders().FindByUid(uid) : nullptr;
    if (!folder)
        return;
    m_sheet.m_run.folderUid = uid;
    SetItemText(kSourceFolder, folder->GetName());
}

void CExportTargetPage::SelectSource()
{
    // The picker works on a copy, so the sheet keeps its folder when nothing is picked.
    int uid = m_sheet.m_run.folderUid;
    if (!wizard::PickFolder(CWnd::FromHandle(SheetWindow()), m_sheet.m_pItems, m_sheet.m_run.itemKind, uid))
        return;
    const CDbTreeFolderElem* folder = m_sheet.Folders().FindByUid(uid);
    if (!folder) {
        CString line;
        line.Format(u"The chosen folder %d is not in the folder tree", uid);
        QLOG_LINE(line, 3);
        SetItemText(kSourceFolder, CString());
        m_sheet.m_run.folderUid = 0;
        Warn(u"Unable to select a folder.");
        return;
    }
    m_sheet.m_run.folderUid = uid;
    SetItemText(kSourceFolder, folder->GetName());
}

bool CExportTargetPage::CheckSource()
{
    if (m_sheet.m_run.folderUid != 0)
        return true;
    Warn(u"Please select a source folder.", kSelectFolder);
    return false;
}

// The order matters: the name is completed first, because the question about replacing and the
// write test must see the final path. "report" with "ics" becomes "report.ics" and then that name
// in the documents folder. The path parameter is set only on success.
bool CExportTargetPage::CheckTargetFile(int editId, const CString& extension, CString& path)
{
    CString text = wizard::TrimBlanks(ItemText(editId));
    if (text.IsEmpty() || text.Right(1) == u"/") {
        Warn(u"Please enter a file name.", editId);
        return false;
    }
    const int slash = text.ReverseFind(u'/');
    const int dot = text.ReverseFind(u'.');
    // Refuses a name that is nothing but an extension, such as ".ics" or "/data/.ics".
    if (dot == 0 || (dot >= 0 && dot == slash + 1)) {
        Warn(u"Please enter a file name.", editId);
        return false;
    }
    // A dot before the last slash belongs to a folder, so "/a.b/report" still gets the extension.
    // "notes.txt" becomes "notes.txt.ics", "report." becomes "report.ics" without a second dot,
    // and "A.ICS" stays as it is.
    if (dot < 0 || dot < slash || text.Mid(dot + 1).CompareNoCase(extension) != 0) {
        if (text.Right(1) != u".")
            text += u'.';
        text += extension;
        SetItemText(editId, text);
    }
    // Text with a slash in it keeps its folder as typed.
    if (text.Find(u'/') < 0)
        text = wizard::DocumentsFolder() + u"/" + text;
    const CString name = text.Mid(text.ReverseFind(u'/') + 1);
    if (name.FindOneOf(kRefusedInName) >= 0) {
        Warn(u"Either the file name or URL you typed is invalid.", editId);
        return false;
    }
    SetItemText(editId, text);
    if (FileExists(text)) {
        CString question;
        question.Format(u"%s already exists!\nDo you want to replace it?", text.GetString());
        if (ShowMessageBox(SheetWindow(), question, u"Select Export File", MB_YESNOCANCEL | MB_ICONWARNING) != IDYES) {
            FocusItem(editId);
            return false;
        }
    }
    // Tried after the user has agreed to replace the file; the focus is set before the error is
    // shown.
    if (const DWORD error = ProbeTargetFile(text)) {
        CString line;
        line.Format(u"%u %s", unsigned(error), text.GetString());
        QLOG_LINE(line, 3);
        FocusItem(editId);
        ShowErrorCodeMessage(HRESULT(error), SheetWindow());
        return false;
    }
    path = text;
    return true;
}
