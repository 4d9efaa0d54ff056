/*
 * Does the file and folder work behind the wizard pages: cleaning typed paths, testing a file
 * before its import and running the choosers. The choosers take the caller's text or uid as the
 * starting value and overwrite it only on success, so a cancelled dialog leaves it as it was. No
 * state is kept here between calls.
 */
#include "ui/wizards/WizardTools.h"

#include "controls/CommonControls.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CDbTreeFolderElem.h"
#include "platform/files/CFile.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "ui/controls/CFolderSelectDlg.h"

#include <algorithm>
#include <vector>

namespace wizard {

namespace {
constexpr const char16_t* kBlanks = u" \t\r\n";
}

void RegisterControlClasses()
{
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
}

CString TrimBlanks(const CString& text)
{
    CString trimmed = text;
    trimmed.Trim(kBlanks);
    return trimmed;
}

CString TrimBlanksAndQuotes(const CString& text)
{
    CString trimmed = TrimBlanks(text);
    // Blanks are not trimmed a second time, so those just inside the quotes stay.
    trimmed.Trim(u'"');
    return trimmed;
}

DWORD ProbeFileForImport(const CString& path)
{
    CFile file;
    CFileException error;
    if (file.Open(path, CFile::modeRead | CFile::shareExclusive, &error)) {
        file.Close();
        return 0;
    }
    // The open has failed here, and 0 would tell the caller it succeeded; without a positive
    // system code the answer is therefore ERROR_ACCESS_DENIED.
    const DWORD code = error.m_lOsError > 0 ? DWORD(error.m_lOsError) : ERROR_ACCESS_DENIED;
    QLOG_ERROR(HRESULT_FROM_WIN32(code), path);
    return code;
}

bool BrowseForImportFile(HWND page, HWND sheet, const CString& filter, const CString& extension, CString& text)
{
    // The dialog wants zero-separated strings, so the copy includes the terminator and each '|'
    // becomes a zero: "CSV|*.csv|" ends in the two zeros that close the list.
    std::vector<char16_t> filterList(filter.GetString(), filter.GetString() + filter.GetLength() + 1);
    for (char16_t& c : filterList)
        if (c == u'|')
            c = 0;
    CString proposed = TrimBlanks(text);
    CString folder;
    // A trailing separator counts as a folder even when nothing exists there; the check below then
    // drops it, and the dialog opens with neither a name nor a folder.
    if (!proposed.IsEmpty() && (proposed.Right(1) == u"/" || DirectoryExists(proposed))) {
        folder = proposed;
        proposed.Empty();
    }
    if (!folder.IsEmpty() && !DirectoryExists(folder))
        folder.Empty();
    // Paths longer than the dialog's classic buffer are taken whole.
    std::vector<char16_t> buffer(size_t(std::max(260, proposed.GetLength() + 1)) + 1024, 0);
    // The buffer is zero-filled and at least 1024 characters longer than the name, so the copy
    // stays terminated and a longer path can replace it.
    std::copy(proposed.GetString(), proposed.GetString() + proposed.GetLength(), buffer.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = page;
    ofn.lpstrFilter = filterList.data();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(buffer.size());
    ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetString();
    ofn.lpstrTitle = u"Browse";
    ofn.lpstrDefExt = extension.GetString();
    ofn.Flags = 0x5804; // hide read-only, path and file must exist, share aware
    if (GetOpenFileNameW(&ofn)) {
        text = CString(buffer.data());
        return true;
    }
    // A cancel also ends in a false return; only a nonzero code here means that the dialog itself
    // failed. Every failure is logged, but only two kinds are shown to the user.
    const DWORD failure = CommDlgExtendedError();
    if (failure != 0) {
        QLOG_ERROR(HRESULT(failure), u"The file dialog failed");
        if (failure == CDERR_DIALOGFAILURE)
            ShowErrorCodeMessage(HRESULT(14), sheet);
        else if (failure == FNERR_INVALIDFILENAME)
            ShowErrorCodeMessage(HRESULT(123), sheet);
    }
    return false;
}

bool BrowseForFolder(HWND owner, CString& text)
{
    const CString start = TrimBlanks(text);
    CString chosen;
    if (!BrowseForFolderW(owner, u"Select Folder", start.IsEmpty() ? nullptr : start.GetString(), chosen))
        return false;
    text = chosen;
    return true;
}

bool PickFolder(CWnd* parent, CItemObjMan* items, int folderType, int& uid)
{
    if (!items)
        return false;
    CFolderSelectDlg picker(*items, FALSE, FALSE, FALSE, FALSE, folderselect::kNoNewFolder, folderType, parent);
    // Set before DoModal so that the picker opens with this folder selected.
    picker.m_selectedFolder.m_uid = uid;
    if (picker.DoModal() != IDOK)
        return false;
    uid = picker.m_selectedFolder.m_uid;
    return true;
}

CString DocumentsFolder()
{
    CString folder(platform::Utf8ToUtf16(platform::GetDocumentsFolder()).c_str());
    // The result of the creation is not looked at: the path is returned either way.
    if (!DirectoryExists(folder))
        SHCreateDirectoryExW(nullptr, folder, nullptr);
    return folder;
}

} // namespace wizard
