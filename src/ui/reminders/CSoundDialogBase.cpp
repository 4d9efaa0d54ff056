/*
 * Edits a sound record held by reference: opening copies it into the controls, clicks re-apply the
 * enable rule, and OK writes it back through the virtual StoreChoice. The recent files live twice,
 * in m_recent (oldest first) and in the combo box (newest first), so each change must touch both
 * or a row selects the wrong path. Playing a choice uses the dialog's own player, which is stopped
 * when the kind, the repeat check or the selected row changes and when OK succeeds.
 */
#include "ui/reminders/CSoundDialogBase.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ShellLaunch.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/DialogManager.h"
#include "platform/files/FileDialogs.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/CSymbolicIcons.h"

#include <algorithm>

namespace {

constexpr const char16_t* kRecentSection = u"RecentSounds";

CString FileNameOf(const CString& path)
{
    // The later of both separators wins, and a missing one gives -1: in "C:\a/b.wav" they stand at
    // 2 and 4, so the name starts at 5.
    const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

bool IsPlayableFile(const CString& path) { return !path.IsEmpty() && FileExists(path) && !DirectoryExists(path); }

} // namespace

CSoundDialogBase::CSoundDialogBase(UINT templateId, CSoundSettings& settings, BOOL soundEnabled, CWnd* parent)
    : CDialogSpecial(templateId, parent), m_settings(settings), m_soundEnabled(soundEnabled)
{
    // The templates name the button, combo, edit and up-down classes, which exist once registered.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&init);
    RegisterButtonClass();
}

BOOL CSoundDialogBase::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    // The controls exist only after the base's start-up, and the list and spin calls below need
    // them attached.
    m_files.SubclassDlgItem(kFiles, this);
    m_minutesSpin.SubclassDlgItem(kMinutesSpin, this);
    m_secondsSpin.SubclassDlgItem(kSecondsSpin, this);
    // A kind other than beep or file selects the "no sound" radio. The radios are set before
    // ApplyEnableRule, which reads them.
    const int kind = m_settings.GetKind();
    ::CheckRadioButton(m_hWnd, kNoSound, kFile, kind == soundflag::kBeep ? kBeep : kind == soundflag::kFile ? kFile : kNoSound);
    ::CheckDlgButton(m_hWnd, kRepeat, (m_settings.m_flags & soundflag::kRepeat) ? BST_CHECKED : BST_UNCHECKED);
    LoadRecentFiles();
    // Comes after the load, so a file already in the list is selected instead of entered twice. An
    // empty or missing one leaves the combo without a selection.
    AddRecentFile(m_settings.m_file);
    m_minutesSpin.SetRange32(0, 99);
    m_minutesSpin.SetPos32(m_settings.m_repeatMinutes);
    m_secondsSpin.SetRange32(0, 59);
    m_secondsSpin.SetPos32(m_settings.m_repeatSeconds);
    SetFieldNumber(kMinutes, m_settings.m_repeatMinutes);
    SetFieldNumber(kSeconds, m_settings.m_repeatSeconds);
    ApplyEnableRule();
    if (!m_soundEnabled) {
        HWND icon = ::GetDlgItem(m_hWnd, kWarningIcon);
        RECT rect{};
        ::GetClientRect(icon, &rect);
        HICON warning = nullptr;
        const int side = std::max(1, int(std::min(rect.right, rect.bottom)));
        if (SUCCEEDED(CSymbolicIcons::Instance().GetIcon(u"dialog-warning", side, RGB(196, 122, 0), &warning)))
            ::SendMessageW(icon, STM_SETICON, WPARAM(warning), 0);
        ::ShowWindow(icon, SW_SHOW);
        ::ShowWindow(::GetDlgItem(m_hWnd, kWarningText), SW_SHOW);
    }
    return TRUE;
}

void CSoundDialogBase::LoadRecentFiles()
{
    m_recent.clear();
    m_files.ResetContent();
    for (int i = 1; i <= kMaxRecent; ++i) {
        CString name;
        name.Format(u"Item%d", i);
        const CString path = GetProfileString(kRecentSection, name.GetString(), u"");
        // The first empty entry ends the list, while a file that is gone is only skipped; later
        // entries still load.
        if (path.IsEmpty())
            break;
        if (!IsPlayableFile(path))
            continue;
        m_recent.push_back(path);
        // Inserting at the top turns the stored order around, which gives the newest-first rows.
        m_files.InsertString(0, FileNameOf(path).GetString());
    }
}

void CSoundDialogBase::AddRecentFile(const CString& path)
{
    if (!IsPlayableFile(path))
        return;
    for (size_t i = 0; i < m_recent.size(); ++i)
        if (m_recent[i].CompareNoCase(path) == 0) {
            // Row and index run in opposite directions: with 3 files, index 0 is row 2. A known
            // file keeps its place in the order.
            m_files.SetCurSel(int(m_recent.size() - 1 - i));
            return;
        }
    // At 15 files the oldest makes room: the first in the vector, the last row in the combo.
    if (int(m_recent.size()) >= kMaxRecent) {
        m_recent.erase(m_recent.begin());
        m_files.DeleteString(UINT(m_files.GetCount() - 1));
    }
    m_recent.push_back(path);
    m_files.InsertString(0, FileNameOf(path).GetString());
    m_files.SetCurSel(0);
    ApplyEnableRule();
}

CString CSoundDialogBase::SelectedFile() const
{
    const int selected = m_files.GetCurSel();
    // Without a selection the combo reports a negative index, and callers get an empty path to
    // test for.
    if (selected < 0 || selected >= int(m_recent.size()))
        return CString();
    return m_recent[m_recent.size() - 1 - size_t(selected)];
}

bool CSoundDialogBase::IsChecked(UINT id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void CSoundDialogBase::Enable(UINT id, bool on)
{
    if (HWND control = ::GetDlgItem(m_hWnd, int(id)))
        ::EnableWindow(control, on);
}

void CSoundDialogBase::ApplyEnableRule()
{
    const bool file = IsChecked(kFile);
    const bool silent = IsChecked(kNoSound);
    for (UINT id : {kFiles, kBrowse, kPlay})
        Enable(id, file);
    Enable(kRepeat, !silent);
    // Unchecking, not just disabling, keeps StoreChoice from saving a repeat flag with "no sound".
    if (silent)
        ::CheckDlgButton(m_hWnd, kRepeat, BST_UNCHECKED);
    const bool repeat = !silent && IsChecked(kRepeat);
    for (UINT id : {kMinutes, kMinutesSpin, kMinutesLabel, kSeconds, kSecondsSpin, kSecondsLabel})
        Enable(id, repeat);
    m_player.Stop();
}

int CSoundDialogBase::FieldNumber(UINT id) const
{
    HWND field = ::GetDlgItem(m_hWnd, int(id));
    if (!field)
        return 0;
    const CString text = CWnd::FromHandle(field)->GetWindowText();
    int value = 0;
    // Reads leading digits only: "12a" gives 12, an empty field or "-5" gives 0. The 100000 bound
    // is tested before each step, so the value stays below 1000000 and cannot overflow.
    for (int i = 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && value < 100000; ++i)
        value = value * 10 + (text[i] - u'0');
    return value;
}

void CSoundDialogBase::ClampField(UINT id, int maximum)
{
    if (FieldNumber(id) > maximum)
        SetFieldNumber(id, maximum);
}

void CSoundDialogBase::SetFieldNumber(UINT id, int value)
{
    CString text;
    text.Format(u"%d", value);
    ::SetDlgItemTextW(m_hWnd, int(id), text.GetString());
}

int CSoundDialogBase::RepeatPauseMs() const
{
    if (!IsChecked(kRepeat))
        return 0;
    // Limits again what ClampField limits when focus leaves the field, since Enter can press OK
    // without that. 1:30 gives 90000 ms. StoreChoice repeats these limits and the one-second
    // minimum, so change both together.
    const int minutes = std::min(FieldNumber(kMinutes), 99);
    int seconds = std::min(FieldNumber(kSeconds), 59);
    if (minutes == 0 && seconds == 0)
        seconds = 1;
    return minutes * 60000 + seconds * 1000;
}

void CSoundDialogBase::PlaySelection()
{
    const CString file = SelectedFile();
    // The player would beep for an empty path, so nothing is played without a selection.
    if (file.IsEmpty())
        return;
    m_player.Play(file, RepeatPauseMs());
}

void CSoundDialogBase::Browse()
{
    const CString filter = u"All supported types|*.wav;*.mid;*.rmi|Microsoft Waveform Audio Files (*.wav)|*.wav|"
                           u"MIDI Files (*.mid;*.rmi)|*.mid;*.rmi|All Files (*.*)|*.*||";
    const CString path = PromptOpenFileName(m_hWnd, u"Open Audio File", filter, u"wav",
                                            OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    if (!path.IsEmpty())
        AddRecentFile(path);
}

void CSoundDialogBase::SaveRecentFiles() const
{
    for (int i = 1; i <= kMaxRecent; ++i) {
        CString name;
        name.Format(u"Item%d", i);
        // Slots past the end are written empty: 4 files fill Item1 to Item4 and clear the rest,
        // which ends the next load there and removes older entries.
        const CString value = size_t(i) <= m_recent.size() ? m_recent[size_t(i - 1)] : CString();
        WriteProfileString(kRecentSection, name.GetString(), value.GetString());
    }
}

bool CSoundDialogBase::StoreChoice()
{
    // Built from nothing, so flags other than kind and repeat are lost here; an override must add
    // its own after this call.
    WORD flags = 0;
    if (IsChecked(kBeep)) {
        flags = soundflag::kBeep;
    } else if (IsChecked(kFile)) {
        const CString file = SelectedFile();
        // Tested before anything is written, so a refused OK leaves the record as it was.
        if (file.IsEmpty()) {
            MessageBeep(MB_ICONEXCLAMATION);
            m_files.SetFocus();
            WarningMessageBox(u"Please specify a sound file name.", m_hWnd);
            return false;
        }
        m_settings.m_file = file;
        SaveRecentFiles();
        flags = soundflag::kFile;
    }
    // Without repeating, the record keeps its earlier minutes and seconds.
    if (IsChecked(kRepeat)) {
        const int minutes = std::min(FieldNumber(kMinutes), 99);
        int seconds = std::min(FieldNumber(kSeconds), 59);
        if (minutes == 0 && seconds == 0)
            seconds = 1;
        m_settings.m_repeatMinutes = BYTE(minutes);
        m_settings.m_repeatSeconds = BYTE(seconds);
        flags |= soundflag::kRepeat;
    }
    m_settings.m_flags = flags;
    return true;
}

void CSoundDialogBase::OnOK()
{
    // A refused choice returns before the base can close the dialog.
    if (!StoreChoice())
        return;
    m_player.Stop();
    CDialogSpecial::OnOK();
}

BOOL CSoundDialogBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kNoSound:
    case kBeep:
    case kFile:
    case kRepeat:
        if (code == BN_CLICKED)
            ApplyEnableRule();
        break;
    case kBrowse:
        if (code == BN_CLICKED) {
            Browse();
            return TRUE;
        }
        break;
    case kPlay:
        if (code == BN_CLICKED) {
            PlaySelection();
            return TRUE;
        }
        break;
    case kFiles:
        if (code == CBN_SELCHANGE)
            m_player.Stop();
        break;
    case kMinutes:
        if (code == EN_KILLFOCUS)
            ClampField(kMinutes, 99);
        break;
    case kSeconds:
        if (code == EN_KILLFOCUS)
            ClampField(kSeconds, 59);
        break;
    default:
        break;
    }
    return CDialogSpecial::OnCommand(wParam, lParam);
}
