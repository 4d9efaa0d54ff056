// CRestoreDlgEmbed: "Restore Database" (30785): replaces the user's database with a backup. It proposes
// this database's last backup, asks before it overwrites, closes the session, lets RunRestoreFromFile
// unpack a protected backup (asking for its password until it fits or the prompt is cancelled), run
// the restore worker behind the progress window and swap the files, then opens the session again: with
// the backup's password after a success, with the previous password after a failure (the previous
// database then stays in place). Ends with OK after a successful restore, with IDABORT after a failed
// one (the session was closed and opened again), else with Cancel.
#pragma once

#include "framework/CDialog.h"
#include "platform/base/CStringT.h"
#include "ui/wizards/LibraryExport.h"

class CItemObjMan;

class QRVN_UIWIZARDS_EXPORT CRestoreDlgEmbed : public CDialog {
public:
    static constexpr UINT kTemplateId = 30785;
    static constexpr int kPath = 1118;
    static constexpr int kBrowse = 1051;

    CRestoreDlgEmbed(CItemObjMan& items, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The database the restore replaces: the open one's, else the configured one ("R3" of "Database")
    // when it exists or can be made, else the data folder's default database. Empty when none.
    CString DatabasePath() const;
    // 1 when the database file was replaced, else 0.
    int RestoreFromFile(const CString& backupFile, const CString& databasePath);

    CString m_restoredPassword;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse();

    CItemObjMan& m_items;
};
