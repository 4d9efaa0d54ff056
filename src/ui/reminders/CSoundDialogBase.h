// CSoundDialogBase: what the two reminder sound dialogs share (the category's, template 192, and the
// program default's, 30950): the kind radios, the recent sound files ("RecentSounds"/"Item1".."Item15",
// oldest first; a missing file is dropped when the dialog opens) shown newest first by file name,
// browsing for a file, playing the choice with its pause, the repeat time with its limits, the
// "Sound is disabled" notice, and OK writing the edited record.
#pragma once

#include "controls/CComboBox.h"
#include "controls/CSpinButtonCtrl.h"
#include "ui/common/CSoundSettings.h"
#include "ui/controls/CDialogSpecial.h"
#include "ui/reminders/CSoundPlayer.h"
#include "ui/reminders/LibraryExport.h"

#include <vector>

class QRVN_UIREMINDERS_EXPORT CSoundDialogBase : public CDialogSpecial {
public:
    static constexpr UINT kNoSound = 1084, kBeep = 1085, kFile = 1086, kFiles = 1050, kBrowse = 1051, kPlay = 1052,
                          kRepeat = 1054, kMinutes = 1231, kMinutesSpin = 1177, kMinutesLabel = 1230, kSeconds = 1232,
                          kSecondsSpin = 1178, kSecondsLabel = 1233, kWarningIcon = 1026, kWarningText = 1440;
    static constexpr int kMaxRecent = 15;

    CSoundDialogBase(UINT templateId, CSoundSettings& settings, BOOL soundEnabled, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The recent files, oldest first.
    const std::vector<CString>& GetRecentFiles() const { return m_recent; }
    // Adds the file as the newest recent file and selects it (a known one, ignoring case, is only
    // selected; nothing for an empty path, a missing file or a folder).
    void AddRecentFile(const CString& path);
    // Plays the selected file with the pause the repeat fields give.
    void PlaySelection();
    CSoundPlayer& GetPlayer() { return m_player; }
    // The pause of the repeat fields in milliseconds (0 without repeating; 0:00 counts as one second).
    int RepeatPauseMs() const;

protected:
    // The radios, the repeat check and the fields enabled as the chosen kind allows; the player stops.
    void ApplyEnableRule();
    // Writes the dialog's choice into the record; false keeps the dialog open.
    virtual bool StoreChoice();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool IsChecked(UINT id) const;
    void Enable(UINT id, bool on);
    int FieldNumber(UINT id) const;
    void SetFieldNumber(UINT id, int value);
    void ClampField(UINT id, int maximum);
    CString SelectedFile() const;
    void SaveRecentFiles() const;

    CSoundSettings& m_settings;
    BOOL m_soundEnabled;
    CSoundPlayer m_player;
    CComboBox m_files;
    CSpinButtonCtrl m_minutesSpin, m_secondsSpin;
    std::vector<CString> m_recent;

private:
    void LoadRecentFiles();
    void Browse();
};
