/*
 * Carries the display, confirmation, clock and note font settings from their stores into member
 * fields, from there into the controls, and back again. OnInitDialog fills the fields through
 * LoadOptions before it sets the controls; OnKillActive reads the boxes into the fields;
 * SaveOptions then writes the fields, so it sees a click once OnKillActive has run. The log and
 * password buttons bypass this path and act when clicked. A password change runs as decrypt, then
 * encrypt, with the old password kept in memory until the outcome is known.
 */
#include "ui/options/COptionsAdvancedPage.h"

#include "core/crypto/CryptoHelpers.h"
#include "core/dates/DateTimeTexts.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/CPrepareLogsData.h"
#include "core/log/CoreOptions.h"
#include "core/log/ProgramLogPath.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/ShellLaunch.h"
#include "core/paths/SyncSupport.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FontDialog.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "platform/base/LocaleData.h"
#include "platform/window/WindowMessages.h"
#include "ui/options/IOptionsHost.h"
#include "ui/options/OptionsSettings.h"
#include "ui/wizards/CDatabasePasswordGet.h"
#include "ui/wizards/CDatabasePasswordSet.h"

#include <functional>

namespace {

int g_rekeyFault = 0;

// Overwrites the characters before letting the text go, because emptying a string need not clear
// the memory it used. The size is counted in bytes: 8 characters of UTF-16 are 16.
void Wipe(CString& text)
{
    if (!text.IsEmpty())
        SecureWipe(text.GetBuffer(), size_t(text.GetLength()) * sizeof(char16_t));
    text.Empty();
}

// A step of a password change, which the test hook can make fail before it runs.
HRESULT RekeyStep(int step, const std::function<HRESULT()>& run)
{
    return g_rekeyFault == step ? E_FAIL : run();
}

} // namespace

void COptionsAdvancedPage::SetRekeyFaultForTesting(int step)
{
    g_rekeyFault = step;
}

COptionsAdvancedPage::COptionsAdvancedPage(IOptionsHost& host) : COptionsPage(kTemplateId, host) {}

// Does not clamp to the nearer limit: 6 and 72 are kept, while 5 and 73 both become 10.
int COptionsAdvancedPage::TakeFontSize(int points)
{
    return points < 6 || points > 72 ? 10 : points;
}

void COptionsAdvancedPage::LoadOptions()
{
    const CGlobalOptionsData& options = m_host.GetOptions();
    m_localeIs24Hour = platform::GetUserLocaleData()->clock24;
    // A 24-hour locale forces the setting on whatever is stored. OnInitDialog disables the box in
    // that case, and SaveOptions then stores the forced value.
    m_use24Hour = optionsettings::TwentyFourHourClock() || m_localeIs24Hour;
    m_dimPast = optionsettings::DimPastItems();
    m_overdueToday = options.m_overdueTasksToday != 0;
    m_standardSelection = optionsettings::StandardSelection() != 0;
    m_categoryColors = optionsettings::ListCategoryColours();
    m_folderColors = optionsettings::ListFolderColours();
    m_askMove = options.m_askBeforeMoving != 0;
    m_askDelete = options.m_askBeforeDeleting != 0;
    m_seriesModify = optionsettings::SeriesModifiedByDefault();
    m_seriesDelete = optionsettings::SeriesDeletedByDefault();
    m_noteFontFace = options.m_noteFontName.IsEmpty() ? CString(u"Segoe UI") : options.m_noteFontName;
    m_noteFontSize = options.m_noteFontSize;
}

BOOL COptionsAdvancedPage::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    LoadOptions();
    ApplyHeadingFont({1140, 1141, 1022, 1024, 1026, 1142, 1025, 1231});
    const std::pair<int, BOOL> boxes[] = {{k24Hour, m_use24Hour},           {kDimPast, m_dimPast},
                                          {kOverdueToday, m_overdueToday},  {kStandardSelection, m_standardSelection},
                                          {kCategoryColors, m_categoryColors}, {kFolderColors, m_folderColors},
                                          {kAskMove, m_askMove},            {kAskDelete, m_askDelete},
                                          {kSeriesModify, m_seriesModify},  {kSeriesDelete, m_seriesDelete}};
    for (const auto& [id, checked] : boxes)
        SetChecked(id, checked);
    EnableControl(k24Hour, !m_localeIs24Hour);
    EnableControl(kViewSyncLog, FileExists(GetFullSyncLogName()));
    EnablePasswordButtons();
    ShowFontLabel();
    // Set last: until then SaveOptions returns without writing, so a page that was never opened
    // cannot store its field defaults.
    m_bInitialized = TRUE;
    return TRUE;
}

void COptionsAdvancedPage::EnablePasswordButtons()
{
    CItemObjMan& items = m_host.GetItemManager();
    // IsReadOnly is asked only on an open connection. ChangePassword and OnRemovePassword call
    // this method again, because Remove also depends on whether a key exists at that moment.
    const bool writable = items.IsConnected() && !items.GetDbManager().IsReadOnly();
    EnableControl(kSetPassword, writable);
    EnableControl(kRemovePassword, writable && items.GetDbManager().HasCryptKey());
}

void COptionsAdvancedPage::ShowFontLabel()
{
    CString label;
    label.Format(u"  %d pt. %s", m_noteFontSize, m_noteFontFace.GetString());
    SetDlgItemText(kFontLabel, label);
}

void COptionsAdvancedPage::SetNoteFont(const CString& face, int points)
{
    // A LOGFONTW face name has room for 32 characters with its terminator, which leaves 31 for the
    // name.
    m_noteFontFace = face.Left(31);
    m_noteFontSize = TakeFontSize(points);
    if (GetSafeHwnd())
        ShowFontLabel();
}

BOOL COptionsAdvancedPage::OnKillActive()
{
    // SaveOptions reads these fields and not the boxes, so a new box needs a line here as well as
    // in the table in OnInitDialog.
    m_use24Hour = IsChecked(k24Hour);
    m_dimPast = IsChecked(kDimPast);
    m_overdueToday = IsChecked(kOverdueToday);
    m_standardSelection = IsChecked(kStandardSelection);
    m_categoryColors = IsChecked(kCategoryColors);
    m_folderColors = IsChecked(kFolderColors);
    m_askMove = IsChecked(kAskMove);
    m_askDelete = IsChecked(kAskDelete);
    m_seriesModify = IsChecked(kSeriesModify);
    m_seriesDelete = IsChecked(kSeriesDelete);
    return COptionsPage::OnKillActive();
}

BOOL COptionsAdvancedPage::SaveOptions()
{
    if (!m_bInitialized)
        return TRUE;
    CGlobalOptionsData& options = m_host.GetOptions();
    // Each comparison must come before the setter of the same value; afterwards old and new would
    // be equal and the refresh flag would stay unset. The time formats are set up again just for a
    // real change.
    if ((m_use24Hour != FALSE) != optionsettings::TwentyFourHourClock()) {
        InitTimeFormats(m_use24Hour != FALSE);
        m_bViewsNeedRefresh = TRUE;
    }
    optionsettings::SetTwentyFourHourClock(m_use24Hour != FALSE);
    if ((m_dimPast != FALSE) != optionsettings::DimPastItems())
        m_bViewsNeedRefresh = TRUE;
    optionsettings::SetDimPastItems(m_dimPast != FALSE);
    WriteProfileInt(u"Common", u"MOT", m_overdueToday ? 1 : 0);
    if ((m_overdueToday != FALSE) != (options.m_overdueTasksToday != 0))
        m_bOverdueChanged = TRUE;
    options.m_overdueTasksToday = BYTE(m_overdueToday ? 1 : 0);
    if ((m_folderColors != FALSE) != optionsettings::ListFolderColours() ||
        (m_categoryColors != FALSE) != optionsettings::ListCategoryColours() ||
        (m_standardSelection != FALSE) != (optionsettings::StandardSelection() != 0))
        m_bViewsNeedRefresh = TRUE;
    optionsettings::SetListFolderColours(m_folderColors != FALSE);
    optionsettings::SetListCategoryColours(m_categoryColors != FALSE);
    optionsettings::SetStandardSelection(m_standardSelection ? 1 : 0);
    WriteProfileInt(u"Common", u"ASQM", m_askMove ? 1 : 0);
    options.m_askBeforeMoving = BYTE(m_askMove ? 1 : 0);
    WriteProfileInt(u"Common", u"ASQD", m_askDelete ? 1 : 0);
    options.m_askBeforeDeleting = BYTE(m_askDelete ? 1 : 0);
    optionsettings::SetSeriesModifiedByDefault(m_seriesModify != FALSE);
    optionsettings::SetSeriesDeletedByDefault(m_seriesDelete != FALSE);
    WriteProfileString(u"Edit", u"NFN", m_noteFontFace);
    WriteProfileInt(u"Edit", u"NFT", m_noteFontSize);
    options.m_noteFontName = m_noteFontFace;
    options.m_noteFontSize = BYTE(m_noteFontSize);
    ChangeCoreOptions([&](CCoreOptions& core) { core.use24HourClock = m_use24Hour ? 1 : 0; });
    options.PublishCoreOptions();
    return TRUE;
}

void COptionsAdvancedPage::OnFont()
{
    LOGFONTW font{};
    HDC dc = ::GetDC(m_hWnd);
    font.lfHeight = FontPointsToHeight(dc, m_noteFontSize, 6);
    ::ReleaseDC(m_hWnd, dc);
    font.lfWeight = FW_NORMAL;
    const CString face = m_noteFontFace.Left(31);
    // copy_n writes no terminator; the zeroed structure supplies it, because at most 31 of the 32
    // places are filled.
    std::copy_n(face.GetString(), face.GetLength(), font.lfFaceName);
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = m_hWnd;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    choose.nSizeMin = 8;
    choose.nSizeMax = 72;
    if (!ChooseFontW(&choose))
        return;
    // A negative lfHeight is a character height in pixels, so the sign is turned to get points: at
    // 96 dpi, -13 gives 13 * 72 / 96 = 9.75, which MulDiv rounds to 10.
    SetNoteFont(CString(font.lfFaceName), -MulDiv(font.lfHeight, 72, GetScreenDpiY()));
}

void COptionsAdvancedPage::OnViewLog(const CString& path)
{
    if (FileExists(path)) {
        OpenTextFile(path);
        return;
    }
    const CString text = u"The file does not exist.\n\n" + path;
    QLOG_LINE(text, 2);
    WarningMessageBox(text, m_hWnd);
}

void COptionsAdvancedPage::OnOpenFolder()
{
    const CString folder = GetProgramDataFolder(CString(u"qrvn_logs"), CString());
    if (DirectoryExists(folder)) {
        ShellOpen(folder);
        return;
    }
    const CString text = u"The folder does not exist.\n\n" + folder;
    QLOG_LINE(text, 2);
    WarningMessageBox(text, m_hWnd);
}

void COptionsAdvancedPage::OnPrepareLogs(bool shiftHeld)
{
    CPrepareLogsData job;
    job.m_nMode = preparelogs::kAllLogs;
    job.m_bBugReport = 0;
    job.m_bSettings = shiftHeld ? 0 : 1;
    QLOG_LINE(CString(u"Preparing logs..."), 0);
    // The worker gets a pointer to the local job, and the archive path is read from it once the
    // call returns.
    const HRESULT hr = RunWorkerWithProgress(m_hWnd, u"Preparing logs...", PrepareLogsWorker, &job, BYTE('O'), FALSE);
    if (hr != 0)
        QLOG_ERROR(hr, CString());
    // A failure has been logged but does not end the method: the path decides. It is stored even
    // when empty, so the archive of an earlier run is not left standing.
    m_lastArchive = job.m_strArchive;
    if (job.m_strArchive.IsEmpty())
        return;
    CString folder, name;
    SplitFilePath(job.m_strArchive, folder, name);
    if (DirectoryExists(folder)) {
        ShellOpen(folder);
        return;
    }
    WarningMessageBox(u"The folder does not exist.\n\n" + folder, m_hWnd);
}

BOOL COptionsAdvancedPage::CheckCurrentPassword()
{
    CDatabasePasswordGet prompt(false, this);
    if (prompt.DoModal() != IDOK) {
        Wipe(prompt.m_password);
        return FALSE;
    }
    // The comparison has to precede the wipe, which empties the typed text. Its result is kept so
    // that the text is gone before the message box waits for the user.
    const bool matches = prompt.m_password == m_host.GetItemManager().GetDbManager().GetCryptKeyPassword();
    Wipe(prompt.m_password);
    if (!matches) {
        WarningMessageBox(u"The password you have typed is incorrect.", m_hWnd);
        return FALSE;
    }
    return TRUE;
}

// Leaves both strings to the caller to wipe. An empty old password means that the database has no
// key yet, and the decrypt step and the restore are skipped.
void COptionsAdvancedPage::ChangePassword(CString& oldPassword, CString& newPassword)
{
    CItemObjMan& items = m_host.GetItemManager();
    CWaitCursor wait;
    QLOG_LINE(CString(u"Set password"), 0);
    const bool hadPassword = !oldPassword.IsEmpty();
    if (hadPassword) {
        // The old key is removed first. If that fails the method ends here, before EncryptDatabase
        // is called with the new password.
        const HRESULT removed = RekeyStep(1, [&] { return items.DecryptDatabase(); });
        if (FAILED(removed)) {
            QLOG_ERROR(removed, CString());
            ShowErrorCodeMessage(removed, m_hWnd);
            return;
        }
    }
    const HRESULT set = RekeyStep(2, [&] { return items.EncryptDatabase(newPassword); });
    if (SUCCEEDED(set)) {
        QLOG_LINE(CString(u"Success"), 0);
        EnablePasswordButtons();
        return;
    }
    QLOG_ERROR(set, CString());
    ShowErrorCodeMessage(set, m_hWnd);
    // The restore does not go through RekeyStep, so fault 2 makes the new password fail and still
    // lets this call do its real work. Without an old password nothing was decrypted and there is
    // nothing to put back.
    if (hadPassword) {
        // The database was decrypted for the change: it is protected by its old password again.
        const HRESULT restored = items.EncryptDatabase(oldPassword);
        if (FAILED(restored)) {
            QLOG_ERROR(restored, CString());
            WarningMessageBox(u"The database password could not be set again: the database is not encrypted now.", m_hWnd);
        }
    }
    // After a failure the database may have lost its key, which decides whether Remove is enabled.
    EnablePasswordButtons();
}

void COptionsAdvancedPage::OnSetPassword()
{
    QLOG_LINE(CString(u"Set password..."), 0);
    CItemObjMan& items = m_host.GetItemManager();
    CString oldPassword;
    if (items.GetDbManager().HasCryptKey()) {
        if (!CheckCurrentPassword())
            return;
        // Copied now, because ChangePassword decrypts the database and may need the old text
        // afterwards to restore it.
        oldPassword = items.GetDbManager().GetCryptKeyPassword();
    }
    CDatabasePasswordSet prompt(&items.GetDbManager(), this);
    if (prompt.DoModal() != IDOK) {
        Wipe(prompt.m_password);
        Wipe(oldPassword);
        return;
    }
    ChangePassword(oldPassword, prompt.m_password);
    Wipe(prompt.m_password);
    Wipe(oldPassword);
}

void COptionsAdvancedPage::OnRemovePassword()
{
    QLOG_LINE(CString(u"Remove password..."), 0);
    CItemObjMan& items = m_host.GetItemManager();
    if (!items.GetDbManager().HasCryptKey() || !CheckCurrentPassword())
        return;
    CWaitCursor wait;
    const HRESULT hr = items.DecryptDatabase();
    if (FAILED(hr)) {
        QLOG_ERROR(hr, CString());
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    ::SetFocus(::GetDlgItem(m_hWnd, kSetPassword));
    // Runs after the focus went to the Set button: a button disabled while it holds the focus
    // would leave the keyboard without a working control.
    EnablePasswordButtons();
}

BOOL COptionsAdvancedPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kFont: OnFont(); break;
        case kViewLog:
            // Flushed first so that the viewer shows the latest lines too.
            GetAppLog()->Flush();
            OnViewLog(GetProgramLogPath());
            break;
        case kViewSyncLog: OnViewLog(GetFullSyncLogName()); break;
        case kOpenFolder: OnOpenFolder(); break;
        case kPrepareLogs: OnPrepareLogs((GetKeyState(VK_SHIFT) & 0x8000) != 0); break;
        case kSetPassword: OnSetPassword(); break;
        case kRemovePassword: OnRemovePassword(); break;
        default: break;
        }
    }
    return COptionsPage::OnCommand(wParam, lParam);
}
