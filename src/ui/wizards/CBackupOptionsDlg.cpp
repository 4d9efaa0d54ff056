/*
 * Edits the automatic backup's schedule and folder and stores them in the backup section of the
 * profile. OnInitDialog loads and clamps the stored values, OnCommand reacts to the controls, and
 * SaveOptions validates everything before it writes. Two flags steer this: m_filling marks text
 * set by the code itself, and m_modified makes BackUpNow ask about saving first. An immediate
 * backup is left to CBackupDlgEmbed, which starts from the folder last loaded or saved, not from
 * the edit's current text.
 */
#include "ui/wizards/CBackupOptionsDlg.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/ShellLaunch.h"
#include "core/windowing/MessageBoxes.h"
#include "controls/MessageBoxWindow.h"
#include "framework/ControlMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "platform/files/FileSystem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/wizards/BackupFiles.h"
#include "ui/wizards/CBackupDlgEmbed.h"
#include "ui/wizards/WizardTools.h"

#include <algorithm>

namespace {
constexpr int kMinutesPerDay = 1440;
constexpr int kAlreadyExistsCode = 183;
// The controls that are usable only while automatic backup is checked; EnableSchedule switches
// them together.
constexpr int kScheduleControls[] = {1044, 1397, 1048, 1046, 1053, 1052};
} // namespace

CBackupOptionsDlg::CBackupOptionsDlg(CItemObjMan& items, CWnd* parent) : CDialog(kTemplateId, parent), m_items(items)
{
    wizard::RegisterControlClasses();
}

// Returns -1 for an empty text or a character that is not a digit, which fails every range check
// here.
int CBackupOptionsDlg::ItemNumber(int id) const
{
    CString text;
    GetDlgItem(id)->GetWindowText(text);
    text.Trim();
    if (text.IsEmpty())
        return -1;
    int value = 0;
    // Stopping at 1000 prevents overflow and still leaves a number above both limits: "12345" is
    // read as 1, 12, 123, 1234 and ends there.
    for (int i = 0; i < text.GetLength() && value < 1000; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i] - u'0');
    }
    return value;
}

void CBackupOptionsDlg::SetItemNumber(int id, int value)
{
    CString text;
    text.Format(u"%d", value);
    SetDlgItemText(id, text);
}

BOOL CBackupOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // The control must be attached before the colours and the time are set through m_time below.
    m_time.SubclassDlgItem(kTime, this);
    // The themed combo takes the theme's field colours while dark or custom colours paint the dialogs.
    const MessageBoxColors themed = MessageBoxThemeColors();
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (themed.background != CLR_NONE && themed.text != CLR_NONE && manager && manager->m_bOEW && manager->m_bOEC)
        m_time.SetColors(&manager->m_controlColors);
    // The profile keeps the period in minutes while the dialog shows days: 2880 appears as 2.
    // Clamping to 1440..43200 keeps the division below within 1..30.
    const int period = std::clamp(int(GetProfileInt(backupfiles::kSection, u"Period", kMinutesPerDay)), kMinutesPerDay, 30 * kMinutesPerDay);
    // Minutes since midnight: the default 1080 is 18:00, and 1439 is 23:59.
    const int time = std::clamp(int(GetProfileInt(backupfiles::kSection, u"Time", 1080)), 0, 1439);
    const int copies = std::clamp(int(GetProfileInt(backupfiles::kSection, u"Limit", 3)), 1, 15);
    m_folder = GetProfileString(backupfiles::kSection, u"Folder", u"");
    for (int id : {kDays, kCopies})
        ::SendMessageW(::GetDlgItem(m_hWnd, id), EM_LIMITTEXT, 2, 0);
    // Setting an edit's text sends EN_CHANGE at once; the flag keeps OnCommand from taking that
    // for the user's typing.
    m_filling = true;
    SetItemNumber(kDays, period / kMinutesPerDay);
    SetItemNumber(kCopies, copies);
    // 30 December 1899 is day zero of COleDateTime, so the value carries a time of day only.
    m_time.SetTime(COleDateTime(1899, 12, 30, time / 60, time % 60, 0));
    // Only the edit shows the default folder; m_folder stays empty until a save, and
    // CBackupDlgEmbed then finds the default by itself.
    SetDlgItemText(kFolder, m_folder.IsEmpty() ? backupfiles::DefaultBackupFolder() : m_folder);
    ::SendMessageW(::GetDlgItem(m_hWnd, kAutomatic), BM_SETCHECK,
                   GetProfileInt(backupfiles::kSection, u"BA", 1) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    m_filling = false;
    // Needed here because setting the check by message sends no click notification that would do
    // it.
    EnableSchedule();
    m_modified = false;
    return TRUE;
}

bool CBackupOptionsDlg::IsAutomatic() const
{
    return ::SendMessageW(::GetDlgItem(m_hWnd, kAutomatic), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CBackupOptionsDlg::EnableSchedule()
{
    const BOOL on = IsAutomatic() ? TRUE : FALSE;
    for (int id : kScheduleControls)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on);
}

BOOL CBackupOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // BN_CLICKED is 0, as is the code of a menu command; a nonzero lParam, the control's window,
    // tells a real button click apart.
    if (code == BN_CLICKED && lParam) {
        switch (id) {
        case kAutomatic: EnableSchedule(); return TRUE;
        case kBrowse: {
            CString folder;
            GetDlgItem(kFolder)->GetWindowText(folder);
            if (wizard::BrowseForFolder(m_hWnd, folder)) {
                SetDlgItemText(kFolder, folder);
                m_modified = true;
            }
            return TRUE;
        }
        case kBackUpNow: BackUpNow(); return TRUE;
        case kViewLog: ViewLog(); return TRUE;
        default: break;
        }
    }
    // Text written while m_filling is set falls through to the base class and does not count as a
    // change.
    if (id == kFolder && code == EN_CHANGE && !m_filling) {
        m_modified = true;
        return TRUE;
    }
    // Leaving a number above its range puts the highest value in.
    if (code == EN_KILLFOCUS && (id == kDays || id == kCopies)) {
        const int highest = id == kDays ? 30 : 15;
        // Numbers that are too low and unreadable text (-1) are left as typed, for SaveOptions to
        // report.
        if (ItemNumber(id) > highest)
            SetItemNumber(id, highest);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// All checks come before the first write, so a refused value leaves the stored options as they
// were. False means the user has been told and the dialog should stay open.
bool CBackupOptionsDlg::SaveOptions()
{
    const bool automatic = IsAutomatic();
    int days = ItemNumber(kDays);
    int copies = ItemNumber(kCopies);
    int minutes = 0;
    if (automatic) {
        if (days < 1 || days > 30) {
            GotoDlgCtrl(GetDlgItem(kDays));
            WarningMessageBox(u"Please enter an integer between 1 and 30.", m_hWnd);
            return false;
        }
        if (copies < 1 || copies > 15) {
            GotoDlgCtrl(GetDlgItem(kCopies));
            WarningMessageBox(u"Please enter an integer between 1 and 15.", m_hWnd);
            return false;
        }
        COleDateTime time;
        if (!m_time.GetTime(time) || time.GetStatus() != COleDateTime::valid) {
            GotoDlgCtrl(&m_time);
            WarningMessageBox(u"Please specify a valid time.", m_hWnd);
            return false;
        }
        // Half past six in the evening becomes 18 * 60 + 30 = 1110, the form OnInitDialog reads
        // back.
        minutes = time.GetHour() * 60 + time.GetMinute();
    } else {
        days = std::clamp(days, 1, 30);
        copies = std::clamp(copies, 1, 15);
    }
    CString typed;
    GetDlgItem(kFolder)->GetWindowText(typed);
    const CString folder = backupfiles::TrimPath(typed);
    if (folder != typed) {
        // Writing back the trimmed text is not an edit by the user, so the change notification is
        // held off.
        m_filling = true;
        SetDlgItemText(kFolder, folder);
        m_filling = false;
    }
    if (folder.IsEmpty()) {
        WarningMessageBox(u"Invalid backup folder: ", m_hWnd);
        return false;
    }
    // A missing folder is created now, so that a path that cannot be made is reported while the
    // user can still change it.
    if (!DirectoryExists(folder)) {
        const int made = SHCreateDirectoryExW(m_hWnd, folder, nullptr);
        if (made != 0 && made != kAlreadyExistsCode) {
            QLOG_ERROR(HRESULT_FROM_WIN32(DWORD(made)), folder);
            GotoDlgCtrl(GetDlgItem(kFolder));
            WarningMessageBox(u"Invalid backup folder: " + folder, m_hWnd);
            return false;
        }
    }
    WriteProfileInt(backupfiles::kSection, u"BA", automatic ? 1 : 0);
    // With automatic backup off the stored schedule is left untouched, so it comes back when the
    // box is checked again. The folder is stored either way.
    if (automatic) {
        WriteProfileInt(backupfiles::kSection, u"Period", days * kMinutesPerDay);
        WriteProfileInt(backupfiles::kSection, u"Time", minutes);
        WriteProfileInt(backupfiles::kSection, u"Limit", std::clamp(copies, 1, 15));
    }
    WriteProfileString(backupfiles::kSection, u"Folder", folder);
    // Kept in step with the profile because BackUpNow reads the member.
    m_folder = folder;
    m_modified = false;
    return true;
}

void CBackupOptionsDlg::OnOK()
{
    // Pressing Enter can leave the focus in a number edit. Moving it to the button sends
    // EN_KILLFOCUS first, so a typed 45 days is capped to 30 before SaveOptions reads it.
    GotoDlgCtrl(GetDlgItem(IDOK));
    if (SaveOptions())
        EndDialog(IDOK);
}

void CBackupOptionsDlg::BackUpNow()
{
    if (m_modified) {
        const int answer = ShowMessageBox(m_hWnd, u"Do you want to save changes you've made in Backup Options?", nullptr,
                                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        // A refused save stops here, with the faulty value still on screen. Answering No goes on
        // with the folder that was last loaded or saved.
        if (answer == IDYES && !SaveOptions())
            return;
        // After a No this keeps the question from coming up again until something else marks a
        // change.
        m_modified = false;
    }
    CBackupDlgEmbed backup(m_items, backupfiles::TrimPath(m_folder), this);
    // A cancelled backup returns to the options, which stay open.
    if (backup.DoModal() != IDOK)
        return;
    InfoMessageBox(u"Backup successfully completed.", m_hWnd);
    // Closes the options as well, without saving: a Yes above has already stored them.
    EndDialog(IDCANCEL);
}

void CBackupOptionsDlg::ViewLog()
{
    const CString path = GetPerUserTextFilePath(u"qrvn_logs", CString(), u"qrvn_log_%s", u"backup");
    // With no log file there is nothing to open, so the warning names the path that was looked
    // for.
    if (FileExists(path)) {
        OpenTextFile(path);
        return;
    }
    QLOG_LINE(u"No backup log: " + path, 2);
    WarningMessageBox(u"The file does not exist.\n\n" + path, m_hWnd);
}
