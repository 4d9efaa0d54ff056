/*
 * Replaces the user's database with a chosen backup and then reopens the session. OnOK validates
 * the path, asks for confirmation, and collects the old password and the target path while the
 * session is still open, because both can come from it. It then disconnects, runs the restore, and
 * reopens with the password that goes with the file now in place. RestoreFromFile supplies the
 * password prompt and the worker run as callbacks and passes m_restoredPassword along to receive
 * the backup's password for the reopening.
 */
#include "ui/wizards/CRestoreDlgEmbed.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "dbman/CDbManager.h"
#include "dbtools/RestoreFromFile.h"
#include "itemman/CItemObjMan.h"
#include "itemman/CThreadRestore.h"
#include "platform/files/CFile.h"
#include "platform/files/FileMove.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/wizards/BackupFiles.h"
#include "ui/wizards/CDatabasePasswordGet.h"
#include "ui/wizards/WizardTools.h"

CRestoreDlgEmbed::CRestoreDlgEmbed(CItemObjMan& items, CWnd* parent) : CDialog(kTemplateId, parent), m_items(items)
{
    // Window classes must exist before a dialog template that uses them is created.
    wizard::RegisterControlClasses();
    QLOG_LINE(u"The restore dialog", 0);
}

BOOL CRestoreDlgEmbed::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    ::SendMessageW(::GetDlgItem(m_hWnd, kPath), EM_LIMITTEXT, 255, 0);
    SetDlgItemText(kPath, backupfiles::LastBackupOf(m_items.GetDbManager().GetDatabasePath()));
    return TRUE;
}

BOOL CRestoreDlgEmbed::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
        Browse();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRestoreDlgEmbed::Browse()
{
    CString text;
    GetDlgItem(kPath)->GetWindowText(text);
    CString folder, name;
    if (!text.IsEmpty()) {
        QLOG_LINE(u"The restore starts at " + text, 0);
        SplitFilePath(text, folder, name);
    } else {
        folder = GetProfileString(backupfiles::kSection, u"Folder", u"");
    }
    // A missing folder is dropped so that the default backup folder takes over below.
    if (!folder.IsEmpty() && !DirectoryExists(folder)) {
        QLOG_LINE(u"No such folder: " + folder, 2);
        folder.Empty();
    }
    if (folder.IsEmpty())
        folder = backupfiles::DefaultBackupFolder();
    folder.TrimRight(u'/');
    if (backupfiles::BrowseForBackupFile(m_hWnd, folder, CString(), 0x806, text))
        SetDlgItemText(kPath, text);
}

CString CRestoreDlgEmbed::DatabasePath() const
{
    CDbManager& db = m_items.GetDbManager();
    // While connected, the open database is the one to replace, whatever the profile says.
    if (m_items.IsConnected())
        return db.GetDatabasePath();
    CString path = GetProfileString(u"Database", u"R3", u"");
    if (!path.IsEmpty()) {
        if (FileExists(path)) {
            QLOG_LINE(u"The configured database: " + path, 0);
            return path;
        }
        // A path that can take a file is good for the restored one.
        CFile probe;
        CFileException error;
        // modeCreate would truncate an existing file, so this probe is reached only when
        // FileExists has said no. The empty file it makes is deleted again at once.
        if (probe.Open(path, CFile::modeCreate | CFile::modeReadWrite, &error)) {
            probe.Close();
            DeleteFileW(path);
            return path;
        }
        // A code of 0 would turn into S_OK, so anything not positive is logged as 5, access
        // denied.
        QLOG_ERROR(HRESULT_FROM_WIN32(DWORD(error.m_lOsError > 0 ? error.m_lOsError : 5)), path);
    }
    path = GetDefaultDatabasePath(GetDefaultDataFolder());
    QLOG_LINE(u"The default database path: " + path, 2);
    return path;
}

void CRestoreDlgEmbed::OnOK()
{
    CString typed;
    GetDlgItem(kPath)->GetWindowText(typed);
    const CString path = backupfiles::TrimPath(typed);
    // The trimmed path goes back into the edit, so the user sees what will be used.
    if (path != typed)
        SetDlgItemText(kPath, path);
    if (path.IsEmpty() || path.Right(1) == u"/") {
        GotoDlgCtrl(GetDlgItem(kPath));
        WarningMessageBox(u"Please enter a file name.", m_hWnd);
        return;
    }
    if (!FileExists(path)) {
        WarningMessageBox(u"Backup file does not exist.", m_hWnd);
        return;
    }
    CDbManager& db = m_items.GetDbManager();
    // Must be read before Disconnect; it is used only if the restore fails and the old database is
    // reopened.
    const CString previousPassword = m_items.IsConnected() && db.HasCryptKey() ? db.GetCryptKeyPassword() : CString();
    if (ShowMessageBox(m_hWnd,
                       u"Do you really want to restore your data from the selected backup copy?\n\nRestoring data "
                       u"overwrites the existing data. It does not merge.",
                       nullptr, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Also before Disconnect: without a session the answer would come from the profile or the
    // default path.
    const CString databasePath = DatabasePath();
    if (databasePath.IsEmpty()) {
        QLOG_ERROR(E_UNEXPECTED, u"No database path for the restore");
        ShowWarningCodeMessage(E_UNEXPECTED, m_hWnd);
        return;
    }
    // Keeps the dialog from taking clicks while the restore runs.
    EnableWindow(FALSE);
    // The database file is replaced under a closed session.
    if (m_items.IsConnected())
        m_items.Disconnect();
    const int restored = RestoreFromFile(path, databasePath);
    EnableWindow(TRUE);
    const HRESULT reopened = m_items.OpenDatabase(CString(), restored ? m_restoredPassword : previousPassword, FALSE);
    // 0 and 1 (S_OK and S_FALSE) both count as opened; any other result ends the session.
    if (reopened != 0 && reopened != 1) {
        QLOG_ERROR(reopened, u"The database could not be opened again");
        m_items.Disconnect();
    }
    SetFocus();
    // Reports the restore alone; a failed reopening is only logged.
    EndDialog(restored ? IDOK : IDABORT);
}

int CRestoreDlgEmbed::RestoreFromFile(const CString& backupFile, const CString& databasePath)
{
    const BackupPasswordPrompt askPassword = [this](CString& password) {
        CDatabasePasswordGet prompt(true, this);
        if (prompt.DoModal() != IDOK)
            return false;
        password = prompt.m_password;
        return true;
    };
    const RestoreJobRunner runJob = [this](const CString& backup, const CString& database, const CString& target,
                                           const CString& password) -> HRESULT {
        CThreadRestore worker;
        if (!worker.SetParams(backup, database, target, password))
            return E_OUTOFMEMORY;
        ProgressRun run;
        run.beginLine = u"Restore begin";
        run.endLine = u"Restore end";
        return RunThreadWithProgress(m_hWnd, u"Restoring database...", worker, run);
    };
    // Cleared first so a password from an earlier try cannot be used for the reopening.
    m_restoredPassword.Empty();
    return RunRestoreFromFile(backupFile, databasePath, askPassword, runJob, m_restoredPassword);
}
