/*
 * Supports the backup dialogs with path handling, profile entries and a file dialog.
 * RememberBackup writes two entries under a key derived from the database path, and LastBackupOf
 * reads the second one back through the same key. BrowseForBackupFile uses its text argument both
 * as the proposal and as the result.
 */
#include "ui/wizards/BackupFiles.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/windowing/MessageBoxes.h"
#include "itemman/CThreadBackup.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/FileSystem.h"
#include "ui/wizards/WizardTools.h"

#include <algorithm>
#include <vector>

namespace backupfiles {

namespace {
constexpr int kAlreadyExists = 183;
}

CString DefaultBackupFolder()
{
    CString folder = GetDefaultDataFolder();
    AppendPath(folder, u"Backup");
    const int made = SHCreateDirectoryExW(nullptr, folder, nullptr);
    // SHCreateDirectoryExW returns a Win32 error, not an HRESULT, hence the conversion for the
    // log. The path is returned even when creation failed, so callers can't take the folder's
    // existence for granted.
    if (made != 0 && made != kAlreadyExists)
        QLOG_ERROR(HRESULT_FROM_WIN32(DWORD(made)), folder);
    return folder;
}

CString LastBackupOf(const CString& databasePath)
{
    return GetProfileString(kSection, BackupDatabaseKey(databasePath) + u"-b", u"");
}

void RememberBackup(const CString& databasePath, const CString& backupPath)
{
    const CString key = BackupDatabaseKey(databasePath);
    WriteProfileString(kSection, key, databasePath);
    WriteProfileString(kSection, key + u"-b", backupPath);
}

CString TrimPath(const CString& text)
{
    CString trimmed = text;
    trimmed.Trim(u"\" \t");
    return trimmed;
}

bool BrowseForBackupFile(HWND owner, const CString& initialFolder, const CString& defaultExtension, DWORD flags, CString& text)
{
    // The dialog expects pairs of label and pattern, each ended by a null, with one more null
    // closing the list; the literal's own terminator is that last one.
    static constexpr char16_t kFilter[] = u"Quorvane Backup (*.fbk)\0*.fbk\0All Files (*.*)\0*.*\0";
    CString proposed = text;
    CString folder = initialFolder;
    // A trailing "/" marks a folder even if it does not exist. In that case the next check clears
    // it, and the dialog chooses its own starting place.
    if (!proposed.IsEmpty() && (DirectoryExists(proposed) || proposed.Right(1) == u"/")) {
        folder = proposed;
        proposed.Empty();
    }
    if (!folder.IsEmpty() && !DirectoryExists(folder))
        folder.Empty();
    // Leaves room for a path longer than the proposal: 300 characters give max(260, 301) + 1024 =
    // 1325. The zero fill also terminates the copied text.
    std::vector<char16_t> buffer(size_t(std::max(260, proposed.GetLength() + 1)) + 1024, 0);
    std::copy(proposed.GetString(), proposed.GetString() + proposed.GetLength(), buffer.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(buffer.size());
    ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetString();
    ofn.lpstrDefExt = defaultExtension.IsEmpty() ? nullptr : defaultExtension.GetString();
    ofn.Flags = flags;
    if (GetOpenFileNameW(&ofn)) {
        text = CString(buffer.data());
        return true;
    }
    // A cancelled dialog reports 0 here, so cancelling is silent. Other failures are logged, but
    // only two of them are also shown; in either case text keeps its old value.
    if (const DWORD failure = CommDlgExtendedError()) {
        QLOG_ERROR(HRESULT(failure), u"The file dialog failed");
        if (failure == CDERR_DIALOGFAILURE)
            ShowErrorCodeMessage(HRESULT(14), owner);
        else if (failure == FNERR_INVALIDFILENAME)
            ShowErrorCodeMessage(HRESULT(123), owner);
    }
    return false;
}

} // namespace backupfiles
