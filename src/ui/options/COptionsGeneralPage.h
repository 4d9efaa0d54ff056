// COptionsGeneralPage: the first page of the options dialog (160): start-up and exit, the colour theme
// (previewed live while the page is open, undone by the dialog's Cancel), spelling, the file
// associations, the main window's tray behaviour and ribbon tooltips, and the reminder switches.
// "Load program on startup" is the desktop's autostart entry (AutostartEntry.h); the other settings
// live in the profile and, where the program reads them while it runs, in the global options too.
#pragma once

#include "ui/controls/CCustomComboBoxThemePicker.h"
#include "ui/options/COptionsPage.h"

class QRVN_UIOPTIONS_EXPORT COptionsGeneralPage : public COptionsPage {
public:
    static constexpr UINT kTemplateId = 160;
    static constexpr int kStartWithSystem = 1122, kShowMainWindow = 1550, kStartSection = 1007, kStartView = 1000;
    static constexpr int kEmptyDeleted = 1551, kTheme = 1485, kMainWindowOnly = 1859, kSpellAsYouType = 1553;
    static constexpr int kLanguage = 1849, kMinimizeToTray = 1548, kCloseToTray = 1549, kRibbonTips = 1006;
    static constexpr int kShowReminders = 1552, kPlaySound = 1554, kDefaultSound = 1141;
    static constexpr int kAssociations = 1033, kSound = 1285, kDownloadDictionaries = 1286;

    explicit COptionsGeneralPage(IOptionsHost& host);

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL SaveOptions() override;
    void LoadOptions();
    // The dialog's Cancel: the theme as it was when the page opened, when the preview changed it.
    void RevertColorTheme();
    void FillDictionaryList();
    // Whether the stored theme differs from the one last shown (the dialog's OK then applies it).
    BOOL ThemeDiffersFromShown() const;

    // The section numbers of the "Startup in" entries, and the view numbers of the view entries.
    static int SectionOfEntry(int entry);
    static int EntryOfSection(int section); // an unknown section shows the first entry
    static int ViewOfEntry(int entry);
    static int EntryOfView(int view);

    // Fields (the controls' state after OnKillActive).
    BOOL m_startWithSystem = FALSE;
    BOOL m_startWithSystemAvailable = TRUE;
    BOOL m_showMainWindow = TRUE;
    int m_sectionEntry = 0;
    int m_viewEntry = 0;
    BOOL m_emptyDeleted = FALSE;
    BOOL m_spellAsYouType = TRUE;
    int m_dictionary = -1;
    BOOL m_minimizeToTray = FALSE;
    BOOL m_closeToTray = TRUE;
    int m_ribbonTips = 0;
    BOOL m_showReminders = TRUE;
    BOOL m_playSound = TRUE;
    COLORREF m_startColor = 0xFFFFFF;
    COLORREF m_appliedColor = 0xFFFFFF;
    BOOL m_startMainWindowOnly = FALSE;
    BOOL m_appliedMainWindowOnly = FALSE;
    BOOL m_bThemeChanged = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnThemeChosen();
    // Repaints the program and this dialog in the theme the profile now holds.
    void ApplyThemeHere();
    void OnMainWindowOnly();
    void OnAssociations();
    // The default reminder sound, stored in the profile when its dialog closes with OK.
    void OnSound();
    // The dictionary download; the language list follows what it installed.
    void OnDownloadDictionaries();
    void ShowViewCombo();
    COLORREF ChosenThemeColor() const;
    void FillCombo(int id, std::initializer_list<const char16_t*> entries, int selected);
    // "Load program on startup": FALSE after telling the user why it could not be stored.
    BOOL SaveStartWithSystem();

    CCustomComboBoxThemePicker m_theme;
};
