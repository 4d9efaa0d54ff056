/*
 * Edits the program-wide options: startup, tray, reminders, spelling, ribbon tooltips and colour
 * theme. LoadOptions fills the fields, OnInitDialog shows them in the controls, OnKillActive reads
 * the controls back and SaveOptions stores the fields, so a save without a preceding OnKillActive
 * misses the user's edits. The theme takes another path: a choice is stored and applied at once,
 * and the pairs of start and applied values let RevertColorTheme undo it. The default sound is
 * likewise stored as soon as its own dialog is confirmed.
 */
#include "ui/options/COptionsGeneralPage.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/FileAssociations.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "core/paths/PathHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowMessages.h"
#include "platform/kernel/Sync.h"
#include "spelling/CSpellChecker.h"
#include "ui/common/CSoundSettings.h"
#include "ui/common/UiSettings.h"
#include "ui/options/AutostartEntry.h"
#include "ui/options/IOptionsHost.h"
#include "ui/options/OptionsSettings.h"
#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/CSoundOptionsDlg.h"
#include "ui/richedit/CAddDictionariesDlg.h"

#include <array>

namespace {

// Stored section numbers in the order of the start section combo's texts in OnInitDialog;
// reordering one without the other changes what a choice means. Entry 1, the calendar, is stored
// as 3.
constexpr std::array<int, 6> kSections{255, 3, 4, 5, 6, 2};
// Stored view numbers in the order of the view combo's texts: entry 5, the agenda, is 15 and entry
// 6, the list, is 11.
constexpr std::array<int, 7> kViews{0, 1, 2, 3, 4, 15, 11};
// Position of section 3 in kSections; the two must move together.
constexpr int kCalendarEntry = 1;

// The first write of the save, through the registry itself so that its failure keeps its code.
LONG WriteFirstValue(LPCWSTR section, LPCWSTR entry, DWORD value)
{
    // Returns the Win32 error instead of showing it, which lets SaveOptions tell a denied access
    // from other failures. The key is created if it does not exist yet.
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, GetProfileRegistryPath() + u"\\" + section, 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    // A REG_DWORD is stored with its low byte first, so 1 becomes 01 00 00 00.
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    result = RegSetValueExW(key, entry, 0, REG_DWORD, bytes, sizeof bytes);
    RegCloseKey(key);
    return result;
}

CSoundSettings StoredDefaultSound()
{
    CSoundSettings sound;
    sound.m_file = GetProfileString(u"Sound", u"", u"");
    sound.m_flags = WORD(GetProfileInt(u"Sound", u"SF", 2));
    // The interval is kept as total seconds and split here: 90 gives 1 minute and 30 seconds, and
    // the default of 30 gives 0 and 30. StoreDefaultSound joins the two parts again.
    const UINT repeat = GetProfileInt(u"Sound", u"SO", 30);
    sound.m_repeatMinutes = BYTE(repeat / 60);
    sound.m_repeatSeconds = BYTE(repeat % 60);
    return sound;
}

void StoreDefaultSound(const CSoundSettings& sound)
{
    WriteProfileString(u"Sound", u"", sound.m_file);
    WriteProfileInt(u"Sound", u"SF", sound.m_flags);
    WriteProfileInt(u"Sound", u"SO", sound.m_repeatMinutes * 60 + sound.m_repeatSeconds);
}

} // namespace

COptionsGeneralPage::COptionsGeneralPage(IOptionsHost& host) : COptionsPage(kTemplateId, host) {}

// An entry outside the table, such as -1, gives 255, the same value as "Latest opened section".
int COptionsGeneralPage::SectionOfEntry(int entry)
{
    return entry >= 0 && entry < int(kSections.size()) ? kSections[size_t(entry)] : 255;
}

// Reverse lookup for loading. A stored number that is not in the table falls back to entry 0, so
// the combo still gets a valid selection.
int COptionsGeneralPage::EntryOfSection(int section)
{
    for (size_t i = 0; i < kSections.size(); ++i)
        if (kSections[i] == section)
            return int(i);
    return 0;
}

// Out of range gives 0, the number of "Last opened view".
int COptionsGeneralPage::ViewOfEntry(int entry)
{
    return entry >= 0 && entry < int(kViews.size()) ? kViews[size_t(entry)] : 0;
}

int COptionsGeneralPage::EntryOfView(int view)
{
    for (size_t i = 0; i < kViews.size(); ++i)
        if (kViews[i] == view)
            return int(i);
    return 0;
}

void COptionsGeneralPage::LoadOptions()
{
    const CString program = m_host.GetProgramPath();
    // Autostart can be offered only if the program file exists; otherwise OnInitDialog disables
    // the box and shows it unchecked.
    m_startWithSystemAvailable = !program.IsEmpty() && FileExists(program);
    m_startWithSystem = m_startWithSystemAvailable && autostart::IsSet(program);
    const CGlobalOptionsData& options = m_host.GetOptions();
    m_showMainWindow = optionsettings::ShowMainWindowAtStart();
    m_sectionEntry = EntryOfSection(optionsettings::StartSection());
    m_viewEntry = EntryOfView(optionsettings::StartCalendarView());
    m_emptyDeleted = options.m_emptyDeletedOnExit != 0;
    m_spellAsYouType = options.m_spellChecking != 0;
    m_minimizeToTray = options.m_minimizeToTray != 0;
    m_closeToTray = options.m_closeToTray != 0;
    // The combo has three entries, so a stored value of 7, for example, is shown as entry 2.
    m_ribbonTips = std::clamp(int(options.m_ribbonTooltips), 0, 2);
    m_showReminders = m_host.GetReminderManager().IsEnabled();
    m_playSound = m_host.GetReminderManager().IsSoundEnabled();
    // The start values stay as they were when the page opened, while the applied ones follow each
    // choice. Comparing the two shows whether there is anything to undo.
    m_startColor = m_appliedColor = COLORREF(uisettings::ThemeBaseColour());
    // The setting has the opposite sense of the check box: stored 0 means checked. Each read and
    // write on this page inverts it.
    m_startMainWindowOnly = m_appliedMainWindowOnly = optionsettings::ThemeForMainWindowOnly() == 0;
}

void COptionsGeneralPage::FillCombo(int id, std::initializer_list<const char16_t*> entries, int selected)
{
    HWND combo = ::GetDlgItem(m_hWnd, id);
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const char16_t* entry : entries)
        ::SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(entry));
    ::SendMessageW(combo, CB_SETCURSEL, WPARAM(selected), 0);
}

BOOL COptionsGeneralPage::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    // The fields must be loaded first, as the combos and check boxes below take their state from
    // them.
    LoadOptions();
    ApplyHeadingFont({1024, 1023, 1231, 1026, 1140, 1022, 1025});
    FillCombo(kStartSection, {u"Latest opened section", u"Calendar section", u"Contacts section", u"Notes section",
                              u"Tasks section", u"Folders section"}, m_sectionEntry);
    FillCombo(kStartView, {u"Last opened view", u"Day view", u"Workweek view", u"Week view", u"Month view",
                           u"Agenda view", u"List view"}, m_viewEntry);
    FillCombo(kRibbonTips, {u"Show feature description in ribbon tooltips", u"Don't show feature description in ribbon tooltips",
                            u"Don't show ribbon tooltips"}, m_ribbonTips);
    SetChecked(kStartWithSystem, m_startWithSystem);
    EnableControl(kStartWithSystem, m_startWithSystemAvailable);
    SetChecked(kShowMainWindow, m_showMainWindow);
    SetChecked(kEmptyDeleted, m_emptyDeleted);
    SetChecked(kSpellAsYouType, m_spellAsYouType);
    SetChecked(kMinimizeToTray, m_minimizeToTray);
    SetChecked(kCloseToTray, m_closeToTray);
    SetChecked(kShowReminders, m_showReminders);
    SetChecked(kPlaySound, m_playSound);
    EnableControl(kPlaySound, m_showReminders);
    SetChecked(kMainWindowOnly, m_startMainWindowOnly);
    // Needs the start section combo to be filled and selected already, since it reads the
    // selection from the control.
    ShowViewCombo();
    FillDictionaryList();
    CItemObjMan& items = m_host.GetItemManager();
    EnableControl(kDownloadDictionaries, !(items.IsConnected() && items.GetDbManager().IsReadOnly()));
    SetDlgItemText(kDefaultSound, StoredDefaultSound().DescribeWithFileCheck(FALSE));
    const bool highContrast = IsHighContrastColors();
    // The combo must be attached before it is filled and before ChosenThemeColor can read from it.
    m_theme.SubclassDlgItem(kTheme, this);
    m_theme.Fill(!highContrast);
    m_theme.SelectTheme(m_startColor);
    EnableControl(kTheme, !highContrast);
    // The restriction to the main window is offered only for a theme colour other than white;
    // OnThemeChosen keeps to the same rule.
    EnableControl(kMainWindowOnly, m_startColor != 0xFFFFFF);
    // Set last: SaveOptions and RevertColorTheme do nothing before this, so a page that was never
    // shown cannot overwrite settings with unloaded fields.
    m_bInitialized = TRUE;
    return TRUE;
}

void COptionsGeneralPage::FillDictionaryList()
{
    HWND combo = ::GetDlgItem(m_hWnd, kLanguage);
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    ::SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(u"(no dictionary)"));
    int selected = 0;
    if (CSpellChecker* spelling = m_host.GetSpellChecker()) {
        // The list is used by reference, so the lock is held for the whole loop to keep it from
        // changing underneath.
        CSingleLock lock(&spelling->GetLock(), TRUE);
        const CString current = spelling->GetCurrentDisplayName();
        const CArray<CSpellChecker::tagDictFileInfo>& installed = spelling->GetInstalledDictionaries();
        for (int i = 0; i < installed.GetSize(); ++i) {
            const CString name = installed[i].displayName;
            ::SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(name.GetString()));
            // Entry 0 is "(no dictionary)", which shifts the installed ones by one: the dictionary
            // at index 2 is entry 3. OnKillActive takes the one off again. Without a spell checker
            // or a current dictionary, entry 0 stays selected.
            if (!current.IsEmpty() && name == current)
                selected = i + 1;
        }
    }
    ::SendMessageW(combo, CB_SETCURSEL, WPARAM(selected), 0);
}

void COptionsGeneralPage::ShowViewCombo()
{
    // Reads the control and not m_sectionEntry, which is not updated until OnKillActive. No
    // selection gives -1 and hides the view combo.
    const int entry = int(::SendMessageW(::GetDlgItem(m_hWnd, kStartSection), CB_GETCURSEL, 0, 0));
    ::ShowWindow(::GetDlgItem(m_hWnd, kStartView), entry == kCalendarEntry ? SW_SHOW : SW_HIDE);
}

BOOL COptionsGeneralPage::OnKillActive()
{
    // A combo without a selection reports -1, which counts as its first entry here.
    auto selection = [&](int id) { return std::max(0, int(::SendMessageW(::GetDlgItem(m_hWnd, id), CB_GETCURSEL, 0, 0))); };
    m_startWithSystem = IsChecked(kStartWithSystem);
    m_showMainWindow = IsChecked(kShowMainWindow);
    m_sectionEntry = selection(kStartSection);
    m_viewEntry = selection(kStartView);
    m_emptyDeleted = IsChecked(kEmptyDeleted);
    m_spellAsYouType = IsChecked(kSpellAsYouType);
    // Turns the entry into an index of the installed dictionaries: entry 3 gives 2, and "(no
    // dictionary)" gives -1. A combo without a selection would give -2, which the next line raises
    // to -1.
    m_dictionary = int(::SendMessageW(::GetDlgItem(m_hWnd, kLanguage), CB_GETCURSEL, 0, 0)) - 1;
    m_dictionary = std::max(-1, m_dictionary);
    m_minimizeToTray = IsChecked(kMinimizeToTray);
    m_closeToTray = IsChecked(kCloseToTray);
    m_ribbonTips = selection(kRibbonTips);
    m_showReminders = IsChecked(kShowReminders);
    m_playSound = IsChecked(kPlaySound);
    return COptionsPage::OnKillActive();
}

COLORREF COptionsGeneralPage::ChosenThemeColor() const
{
    const int selected = m_theme.GetSafeHwnd() ? m_theme.GetCurSel() : -1;
    // The colour travels as item data of the combo entry. Without a selection or an attached
    // control, the system window colour stands in.
    return selected < 0 ? GetSysColor(COLOR_WINDOW) : COLORREF(m_theme.GetItemData(selected));
}

void COptionsGeneralPage::OnThemeChosen()
{
    const COLORREF color = ChosenThemeColor();
    // CBN_SELENDOK also arrives when the same entry is picked again; this avoids applying the
    // theme anew for nothing.
    if (color == m_appliedColor)
        return;
    m_appliedColor = color;
    // Stored before ApplyThemeHere, and before the dialog is confirmed, which is why
    // RevertColorTheme has to write the old value back.
    uisettings::SetThemeBaseColour(int(color));
    EnableControl(kMainWindowOnly, color != 0xFFFFFF);
    ApplyThemeHere();
}

void COptionsGeneralPage::OnMainWindowOnly()
{
    m_appliedMainWindowOnly = IsChecked(kMainWindowOnly);
    optionsettings::SetThemeForMainWindowOnly(m_appliedMainWindowOnly ? 0 : 1);
    ApplyThemeHere();
}

void COptionsGeneralPage::RevertColorTheme()
{
    if (!m_bInitialized)
        return;
    // If neither value was changed on the page, the settings are left alone and the windows are
    // not recoloured.
    if (m_appliedColor == m_startColor && m_appliedMainWindowOnly == m_startMainWindowOnly)
        return;
    uisettings::SetThemeBaseColour(int(m_startColor));
    optionsettings::SetThemeForMainWindowOnly(m_startMainWindowOnly ? 0 : 1);
    // Brings the applied values back in line with the start values, so a second call finds nothing
    // to do.
    m_appliedColor = m_startColor;
    m_appliedMainWindowOnly = m_startMainWindowOnly;
    ApplyThemeHere();
}

void COptionsGeneralPage::ApplyThemeHere()
{
    m_host.ApplyColorTheme();
    // The dialog itself follows the new colours at once.
    if (HWND root = ::GetAncestor(m_hWnd, GA_ROOT); root && root != m_hWnd)
        ::SendMessageW(root, WM_SYSCOLORCHANGE, 0, 0);
}

BOOL COptionsGeneralPage::ThemeDiffersFromShown() const
{
    // Compares the stored settings with what this page last applied. It is true, for example, if
    // SaveOptions stored a colour that no OnThemeChosen had applied before.
    return COLORREF(uisettings::ThemeBaseColour()) != m_appliedColor ||
           (optionsettings::ThemeForMainWindowOnly() == 0) != (m_appliedMainWindowOnly != FALSE);
}

void COptionsGeneralPage::OnAssociations()
{
    QLOG_LINE(CString(u"Set program associations"), 0);
    AssociateFileTypes(u"Quorvane");
}

BOOL COptionsGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == CBN_SELENDOK && id == kTheme) {
        OnThemeChosen();
    } else if (code == CBN_SELENDOK && id == kStartSection) {
        ShowViewCombo();
    } else if (code == BN_CLICKED) {
        switch (id) {
        // The sound option only makes sense with reminders on; its check mark is kept while the
        // box is disabled.
        case kShowReminders: EnableControl(kPlaySound, IsChecked(kShowReminders)); break;
        case kMainWindowOnly: OnMainWindowOnly(); break;
        case kAssociations: OnAssociations(); break;
        case kSound: OnSound(); break;
        case kDownloadDictionaries: OnDownloadDictionaries(); break;
        default: break;
        }
    }
    // The base class gets each command, including those handled above.
    return COptionsPage::OnCommand(wParam, lParam);
}

void COptionsGeneralPage::OnSound()
{
    CSoundSettings sound = StoredDefaultSound();
    CSoundOptionsDlg dialog(sound, IsChecked(kPlaySound), this);
    // On Cancel, neither the stored sound nor the description on the page changes.
    if (dialog.DoModal() != IDOK)
        return;
    StoreDefaultSound(sound);
    SetDlgItemText(kDefaultSound, sound.DescribeWithFileCheck(FALSE));
}

void COptionsGeneralPage::OnDownloadDictionaries()
{
    // The refill starts from an empty combo and selects the spell checker's current dictionary.
    if (CAddDictionariesDlg::OpenFrom(*this, true))
        FillDictionaryList();
}

BOOL COptionsGeneralPage::SaveStartWithSystem()
{
    const CString program = m_host.GetProgramPath();
    // If the program file is missing, control goes on to the removal below even with the field
    // set.
    if (m_startWithSystem && m_startWithSystemAvailable) {
        const HRESULT hr = autostart::Write(program);
        if (FAILED(hr)) {
            QLOG_LINE(CString(u"Cannot write the autostart entry ") + CString(platform::Utf8ToUtf16(autostart::EntryPath()).c_str()), 3);
            QLOG_ERROR(hr, CString());
            // Field and check box are cleared so that the page shows what is really in effect.
            // SaveOptions passes the FALSE on to its caller, although the other options are stored
            // by then.
            m_startWithSystem = FALSE;
            SetChecked(kStartWithSystem, FALSE);
            CString text;
            // The width of 10 includes the 0x prefix, giving eight digits as in 0x80070005.
            text.Format(u"Cannot save the \"Load program on startup\" option. Error: %#010x", unsigned(hr));
            WarningMessageBox(text, m_hWnd);
            return FALSE;
        }
        optionsettings::SetStartWithSystem(true);
        return TRUE;
    }
    // The setting is cleared only once the entry is gone, so the two do not drift apart if the
    // removal fails.
    if (SUCCEEDED(autostart::Remove()))
        optionsettings::SetStartWithSystem(false);
    return TRUE;
}

BOOL COptionsGeneralPage::SaveOptions()
{
    if (!m_bInitialized)
        return TRUE;
    // This write doubles as a test of whether the registry can be written. If it fails, the save
    // ends before any other option or the shared options are touched.
    const LONG first = WriteFirstValue(u"Common", u"MMT", m_minimizeToTray ? 1 : 0);
    if (first != ERROR_SUCCESS) {
        QLOG_ERROR(HRESULT_FROM_WIN32(DWORD(first)), CString());
        // A denied access gets a code of its own for the message, while other errors are shown as
        // converted. The log gets the converted code in both cases.
        ShowWarningCodeMessage(first == ERROR_ACCESS_DENIED ? QRVN_E_REGISTRY_READ_ONLY : HRESULT_FROM_WIN32(DWORD(first)), m_hWnd);
        return FALSE;
    }
    CGlobalOptionsData& options = m_host.GetOptions();
    options.m_minimizeToTray = BYTE(m_minimizeToTray ? 1 : 0);
    WriteProfileInt(u"Common", u"MCT", m_closeToTray ? 1 : 0);
    options.m_closeToTray = BYTE(m_closeToTray ? 1 : 0);
    optionsettings::SetShowMainWindowAtStart(m_showMainWindow != FALSE);
    const int section = SectionOfEntry(m_sectionEntry);
    optionsettings::SetStartSection(section);
    // A view is kept only together with the calendar section (3). With another section 0 is
    // stored, so the combo shows "Last opened view" next time.
    optionsettings::SetStartCalendarView(section == 3 ? ViewOfEntry(m_viewEntry) : 0);
    WriteProfileInt(u"Common", u"ETM", m_emptyDeleted ? 1 : 0);
    options.m_emptyDeletedOnExit = BYTE(m_emptyDeleted ? 1 : 0);
    optionsettings::SetRemindersOn(m_showReminders != FALSE);
    optionsettings::SetReminderSoundOn(m_playSound != FALSE);
    CReminderManager& reminders = m_host.GetReminderManager();
    // The running reminder manager is told only of a real change. Switching the sound off also
    // ends sounds that are already playing.
    if ((m_playSound != FALSE) != reminders.IsSoundEnabled()) {
        reminders.SetSoundEnabled(m_playSound ? 1 : 0);
        if (!m_playSound)
            reminders.StopSounds();
    }
    uisettings::SetRibbonTips(m_ribbonTips);
    options.m_ribbonTooltips = BYTE(m_ribbonTips);

    // Theme and main window option are read from the controls here, as OnKillActive does not
    // collect them.
    const COLORREF theme = ChosenThemeColor();
    const BOOL mainWindowOnly = IsChecked(kMainWindowOnly);
    optionsettings::SetThemeForMainWindowOnly(mainWindowOnly ? 0 : 1);
    uisettings::SetThemeBaseColour(int(theme));
    // The flag is set if the colour saved was not applied yet, if the main window option differs
    // from its start value, or if the applied colour differs from the start colour. It is not
    // cleared here.
    if (theme != m_appliedColor || mainWindowOnly != m_startMainWindowOnly || m_appliedColor != m_startColor)
        m_bThemeChanged = TRUE;

    WriteProfileInt(u"Common", u"CST", m_spellAsYouType ? 1 : 0);
    options.m_spellChecking = BYTE(m_spellAsYouType ? 1 : 0);
    if (CSpellChecker* spelling = m_host.GetSpellChecker()) {
        CSingleLock lock(&spelling->GetLock(), TRUE);
        // With -1 no dictionary is wanted, so a negative result then brings no warning.
        if (spelling->SelectDictionary(m_dictionary) < 0 && m_dictionary >= 0)
            WarningMessageBox(u"Unable to load the selected language.", m_hWnd);
    }
    // Must follow the last change to the shared options above, so that they are published
    // together.
    options.PublishCoreOptions();
    // Comes last because it can still fail, and its result becomes that of the whole save.
    return SaveStartWithSystem();
}
