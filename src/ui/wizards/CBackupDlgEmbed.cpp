/*
 * Proposes a backup path, checks what the user makes of it and runs one backup on a worker thread.
 * OnInitDialog fills the edit from ProposePath, Browse may replace the text, and OnOK validates it
 * before calling RunBackup. The dialog closes with IDOK only after a backup that returned 0, so a
 * caller can take IDOK as proof of success. The item manager is held by reference and must outlive
 * the dialog.
 */
#include "ui/wizards/CBackupDlgEmbed.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "core/windowing/WaitWithMessageLoop.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "itemman/CThreadBackup.h"
#include "platform/base/SystemInfo.h"
#include "platform/dates/Clock.h"
#include "platform/window/MessageCore.h"
#include "ui/controls/CProgressDlg.h"
#include "ui/wizards/BackupFiles.h"
#include "ui/wizards/WizardTools.h"

CBackupDlgEmbed::CBackupDlgEmbed(CItemObjMan& items, const CString& defaultFolder, CWnd* parent)
    : CDialog(kTemplateId, parent), m_items(items), m_defaultFolder(defaultFolder)
{
    // Done in the constructor because the classes must exist before the dialog's controls are
    // created from the template.
    wizard::RegisterControlClasses();
}

BOOL CBackupDlgEmbed::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    ::SendMessageW(::GetDlgItem(m_hWnd, kPath), EM_LIMITTEXT, 255, 0);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    SetDlgItemText(kPath, ProposePath(local));
    return TRUE;
}

// The folder is picked in order of preference: the last backup's, the one given to the
// constructor, then the default backup folder. Each step runs only if the earlier ones left the
// folder empty.
CString CBackupDlgEmbed::ProposePath(const SYSTEMTIME& local) const
{
    CString folder;
    if (GetProfileInt(backupfiles::kSection, u"ULP", 0) != 0) {
        const CString last = backupfiles::LastBackupOf(m_items.GetDbManager().GetDatabasePath());
        if (!last.IsEmpty()) {
            QLOG_LINE(u"The last backup: " + last, 0);
            CString name;
            SplitFilePath(last, folder, name);
            if (!folder.IsEmpty() && !DirectoryExists(folder)) {
                QLOG_LINE(u"The folder of the last backup is gone: " + folder, 2);
                // Emptied so that the fallbacks below take over from a folder that has been
                // deleted or is not reachable.
                folder.Empty();
            }
        }
    }
    if (folder.IsEmpty())
        folder = m_defaultFolder;
    if (folder.IsEmpty())
        folder = backupfiles::DefaultBackupFolder();
    char16_t user[256] = {};
    DWORD size = 256;
    CString login;
    if (GetUserNameW(user, &size) && user[0])
        login = user;
    else {
        QLOG_LINE(u"The user name cannot be read", 2);
        login = u"Unknown";
    }
    login.MakeLower();
    CString name;
    // Zero padding keeps the numbers at a fixed width, so one login's files sort by time: month 3,
    // day 7 at 9:05 gives "03-07-0905". Two proposals within the same minute are equal, and OnOK
    // refuses the second once the first file exists.
    name.Format(u"qrvn-%s-(%04d-%02d-%02d-%02d%02d).fbk", login.GetString(), int(local.wYear), int(local.wMonth),
                int(local.wDay), int(local.wHour), int(local.wMinute));
    AppendPath(folder, name);
    return folder;
}

BOOL CBackupDlgEmbed::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
        Browse();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Starts where the database lies unless the edit names a folder.
void CBackupDlgEmbed::Browse()
{
    CString text;
    GetDlgItem(kPath)->GetWindowText(text);
    CString folder, name;
    SplitFilePath(m_items.GetDbManager().GetDatabasePath(), folder, name);
    // The edit's text goes in as the proposal and is replaced only when the user confirms a
    // choice.
    if (backupfiles::BrowseForBackupFile(m_hWnd, folder, u"fbk", 0x8806, text))
        SetDlgItemText(kPath, text);
}

// Each failed check returns with the dialog still open, so the user can correct the path and try
// again.
void CBackupDlgEmbed::OnOK()
{
    CString typed;
    GetDlgItem(kPath)->GetWindowText(typed);
    const CString path = backupfiles::TrimPath(typed);
    // Writes the trimmed path back so that the edit shows the path really used.
    if (path != typed)
        SetDlgItemText(kPath, path);
    if (path.IsEmpty() || path.Right(1) == u"/") {
        GotoDlgCtrl(GetDlgItem(kPath));
        WarningMessageBox(u"Please enter a file name.", m_hWnd);
        return;
    }
    if (FileExists(path)) {
        WarningMessageBox(u"Backup file already exists.", m_hWnd);
        return;
    }
    CString folder, name;
    SplitFilePath(path, folder, name);
    // A bare file name has no folder part and skips this check.
    if (!folder.IsEmpty() && !DirectoryExists(folder)) {
        QLOG_LINE(u"The backup folder does not exist: " + folder, 2);
        WarningMessageBox(u"The backup folder does not exist: " + folder, m_hWnd);
        return;
    }
    const HRESULT result = RunBackup(path);
    if (result != 0) {
        ShowErrorCodeMessage(result, m_hWnd);
        return;
    }
    // Reached only after success, so a failed attempt does not replace the remembered backup.
    backupfiles::RememberBackup(m_items.GetDbManager().GetDatabasePath(), path);
    EndDialog(IDOK);
}

HRESULT CBackupDlgEmbed::RunBackup(const CString& path)
{
    // The wait below dispatches messages, so without this the user could press OK again or close
    // the dialog while the worker is still running.
    EnableWindow(FALSE);
    CProgressDlg progress;
    // The backup goes on without a progress window; the handle checks further down cover that
    // case.
    if (!progress.CreateAndShow(this, u"Backing up database..."))
        QLOG_ERROR(HRESULT(1), u"The progress window");
    CThreadBackup backup(&m_items);
    // Stays the result when the worker cannot be set up or started.
    HRESULT result = E_FAIL;
    if (backup.Init() && backup.BackUpNow(path)) {
        QLOG_LINE(u"Backup begin", 0);
        const HANDLE thread = backup.GetThreadHandle();
        // Waits on the thread without a time limit but keeps dispatching messages, so the windows
        // go on painting.
        WaitWithMessageLoop(&thread, 1, INFINITE, QS_ALLINPUT);
        QLOG_LINE(u"Backup end", 0);
        backup.Stop();
        result = backup.GetLastResult();
    }
    if (result == 0 && progress.GetSafeHwnd()) {
        progress.Stop();
        // With no handles to wait for, this is a plain pause that leaves the finished progress
        // visible for a moment. A failure skips it and reports at once.
        WaitWithMessageLoop(nullptr, 0, GetWorkerCompletionPause(), QS_ALLINPUT);
    }
    if (progress.GetSafeHwnd())
        progress.DestroyWindow();
    // Every path through the method reaches this line; an early return added above would leave the
    // dialog disabled. Disabling also cost it the focus, which the next line takes back.
    EnableWindow(TRUE);
    SetFocus();
    return result;
}
