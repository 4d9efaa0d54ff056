// The program the crash-safety test of the vCard import starts and kills: attaches to a local
// database file as DBA, loads the folder tree and the categories, and imports a folder of vCard files
// with the import worker, writing its log into the log file (the test watches it to know how far the
// import got). Says "imported <code>" on its standard output at the end.
//     qrvn_vcard_import_child <database file> <folder of cards> <log file>
#include "core/log/CLogMan.h"
#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "dbman/IDbSessionHost.h"
#include "exchange/CThreadImportVCARD.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/kernel/KernelObjects.h"

#include <cstdio>
#include <string>

namespace {

class ChildHost : public IDbSessionHost {
public:
    DbNotificationState& GetNotificationState() override { return m_state; }
    HWND GetNotifyWindow() const override { return nullptr; }
    IDbNotificationView* GetActiveView() override { return nullptr; }
    void ResetDayMarks() override {}
    bool ShowsOtherUsersReminders() const override { return false; }
    void CloseSessionOnError(HRESULT) override {}
    void OnConnectedChanged(bool) override {}
    bool HasSyncFolders() const override { return false; }
    CDbTreeFolderStorage* GetFolderTree() override { return &tree; }

    CDbTreeFolderStorage tree;

private:
    DbNotificationState m_state;
};

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    EnsureFirebirdRoot();
    ChildHost host;
    CDbManager manager(&host);
    HRESULT hr = manager.GetConnection().Attach(manager.GetConnection().m_status, kDbProtocolLocal, 0, CString(), CString(argv[1]), u"DBA",
                                     CString(), u"STANDARD", u"UTF8");
    CCategoryMan categories;
    if (hr == 0)
        hr = manager.LoadFolderTree(host.tree);
    if (hr == 0)
        hr = manager.LoadCategories(categories, u"DBA");
    if (hr != 0) {
        Say("failed " + std::to_string(hr));
        return 1;
    }
    GetAppLog()->OpenLogFile(CString(argv[3]), 'C', FALSE, 0);
    CStringArray paths;
    paths.Add(CString(argv[2]));
    CThreadImportBase::CInputParams block;
    block.folderStorage = &host.tree;
    block.dbManager = &manager;
    block.categories = &categories;
    block.rootFolder = &host.tree;
    block.folderMode = 1;
    block.userName = u"DBA";
    block.sourcePaths = &paths;
    CThreadBase::SetDefaultStartDelay(0);
    CThreadImportVCARD worker;
    if (!worker.Start(block) || !worker.StartOnce()) {
        Say("failed start");
        return 1;
    }
    WaitForSingleObject(worker.GetThreadHandle(), INFINITE);
    Say("imported " + std::to_string(worker.GetResult()));
    manager.GetConnection().Detach();
    return worker.GetResult() == 0 ? 0 : 1;
}
