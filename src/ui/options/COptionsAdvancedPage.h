// COptionsAdvancedPage: display and confirmation settings the views and editors read, the program's
// logs (view them, open their folder, pack them into an archive) and the database password (30776).
// The password buttons act on the database at once. Setting a new password on an encrypted database
// never leaves it unprotected by surprise: when the new password cannot be set the old one is set
// again, and when that fails too the user is told plainly that the database is not encrypted now.
// The typed passwords are wiped once used.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/options/COptionsPage.h"

class QRVN_UIOPTIONS_EXPORT COptionsAdvancedPage : public COptionsPage {
public:
    static constexpr UINT kTemplateId = 30776;
    static constexpr int k24Hour = 1553, kDimPast = 1560, kOverdueToday = 1554, kStandardSelection = 1555;
    static constexpr int kCategoryColors = 1356, kFolderColors = 1829, kFontLabel = 1153, kFont = 1152;
    static constexpr int kAskMove = 1556, kAskDelete = 1557, kSeriesModify = 1558, kSeriesDelete = 1559;
    static constexpr int kViewLog = 1032, kViewSyncLog = 1053, kOpenFolder = 1539, kPrepareLogs = 1034;
    static constexpr int kSetPassword = 1805, kRemovePassword = 1806;

    explicit COptionsAdvancedPage(IOptionsHost& host);

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL SaveOptions() override;
    void LoadOptions();

    // The buttons' work (also for the tests, which hold Shift through the argument).
    void OnPrepareLogs(bool shiftHeld);
    void OnSetPassword();
    void OnRemovePassword();
    // A size chosen in the font dialog as stored: outside 6..72 points it becomes 10.
    static int TakeFontSize(int points);
    void SetNoteFont(const CString& face, int points);

    // The archive the last "Prepare Logs" made (empty when none).
    CString m_lastArchive;
    // Test hook: the step of a password change that fails (2: the new password after the old one was
    // removed); 0 switches it off.
    static void SetRekeyFaultForTesting(int step);

    BOOL m_use24Hour = FALSE, m_dimPast = FALSE, m_overdueToday = TRUE, m_standardSelection = TRUE;
    BOOL m_categoryColors = TRUE, m_folderColors = FALSE, m_askMove = FALSE, m_askDelete = TRUE;
    BOOL m_seriesModify = FALSE, m_seriesDelete = FALSE;
    CString m_noteFontFace;
    int m_noteFontSize = 10;
    BOOL m_localeIs24Hour = FALSE;
    BOOL m_bOverdueChanged = FALSE;
    BOOL m_bViewsNeedRefresh = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowFontLabel();
    void OnFont();
    void OnViewLog(const CString& path);
    void OnOpenFolder();
    void EnablePasswordButtons();
    // Asks for the current password and checks it; FALSE after telling a wrong one (or on Cancel).
    BOOL CheckCurrentPassword();
    // Sets the new password, the old one removed first; on failure the old one is set again.
    void ChangePassword(CString& oldPassword, CString& newPassword);
};
