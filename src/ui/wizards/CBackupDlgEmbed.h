// CBackupDlgEmbed: "Back Up Database" (30784): a backup of the open database now, to a file of the
// user's choice. It proposes "qrvn-<login>-(<year>-<month>-<day>-<hour><minute>).fbk" in the folder of
// this database's last backup (with "ULP" set and that folder still there) or in the default folder,
// never overwrites a file, runs the backup worker's one-shot backup behind the progress window and
// remembers where this database's last backup went ("<key>" and "<key>-b" of section "Backup").
#pragma once

#include "framework/CDialog.h"
#include "platform/base/CStringT.h"
#include "ui/wizards/LibraryExport.h"

class CItemObjMan;

class QRVN_UIWIZARDS_EXPORT CBackupDlgEmbed : public CDialog {
public:
    static constexpr UINT kTemplateId = 30784;
    static constexpr int kPath = 1118;
    static constexpr int kBrowse = 1051;

    // defaultFolder: the backup folder of the options (empty: the data folder's "Backup").
    CBackupDlgEmbed(CItemObjMan& items, const CString& defaultFolder, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The path proposed for a backup made at the local time.
    CString ProposePath(const SYSTEMTIME& local) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse();
    // The worker's one-shot backup, waited for with the messages dispatched: its result.
    HRESULT RunBackup(const CString& path);

    CItemObjMan& m_items;
    CString m_defaultFolder;
};
