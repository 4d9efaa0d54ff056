// CBackupOptionsDlg: "Backup Options" (403): automatic backups on or off, every how many days (1..30)
// at what time, how many copies (1..15) and the folder; "Back Up &Now..." and "View &Log...". The
// profile (section "Backup") is written only when every check passed: on OK, or on Yes to saving
// before a backup now. Cancel on that question returns to the dialog and no backup runs.
#pragma once

#include "framework/CDialog.h"
#include "platform/base/CStringT.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/wizards/LibraryExport.h"

class CItemObjMan;

class QRVN_UIWIZARDS_EXPORT CBackupOptionsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 403;
    static constexpr int kAutomatic = 1043;
    static constexpr int kDays = 1044;
    static constexpr int kTime = 1046;
    static constexpr int kCopies = 1052;
    static constexpr int kFolder = 1119;
    static constexpr int kBrowse = 1051;
    static constexpr int kBackUpNow = 1441;
    static constexpr int kViewLog = 1049;

    CBackupOptionsDlg(CItemObjMan& items, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Checks and writes the options: true when written.
    bool SaveOptions();
    CCustomComboBoxTimeCtrl& TimeField() { return m_time; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool IsAutomatic() const;
    void EnableSchedule();
    void BackUpNow();
    void ViewLog();
    int ItemNumber(int id) const;
    void SetItemNumber(int id, int value);

    CItemObjMan& m_items;
    CCustomComboBoxTimeCtrl m_time;
    CString m_folder;
    bool m_modified = false;
    bool m_filling = false;
};
