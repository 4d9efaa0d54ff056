// The database side of the import tests: a database made by the program's creation code in a
// temporary folder, a session of DBA on it with the folder tree and the categories loaded (as the item
// manager holds them), and queries on what the database holds afterwards.
#pragma once

#include "dbman/CDbManager.h"
#include "exchange/CImportDbStore.h"
#include "exchange/CImportInfoICAL.h"
#include "dbman/IDbSessionHost.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <functional>
#include <memory>
#include <string>

namespace importtest {

// The application around the session: its folder tree and categories, nothing else.
class ImportHost : public IDbSessionHost {
public:
    DbNotificationState& GetNotificationState() override { return m_state; }
    HWND GetNotifyWindow() const override { return nullptr; }
    IDbNotificationView* GetActiveView() override { return nullptr; }
    void ResetDayMarks() override {}
    bool ShowsOtherUsersReminders() const override { return false; }
    void CloseSessionOnError(HRESULT) override {}
    void OnConnectedChanged(bool) override {}
    bool HasSyncFolders() const override { return false; }
    CDbTreeFolderStorage* GetFolderTree() override { return tree; }
    const CCategoryMan* GetCategories() const override { return categories; }

    CDbTreeFolderStorage* tree = nullptr;
    const CCategoryMan* categories = nullptr;

private:
    DbNotificationState m_state;
};

class ImportSession {
public:
    // A new database named name in the temporary folder; connected at once unless connect is false.
    explicit ImportSession(bool connect = true, const std::string& name = "import.fdb");
    ~ImportSession();
    ImportSession(const ImportSession&) = delete;
    ImportSession& operator=(const ImportSession&) = delete;

    // Connects DBA and loads the folder tree and the categories; 0 or the code.
    HRESULT Connect();
    // Loads the folder tree and the categories again (after a run made folders or categories).
    void Reload();
    void Disconnect();

    int DefaultFolder(int folderType) { return tree.GetDefaultFolderUid(folderType); }
    // Reads the calendar text with the iCalendar readers into the database as DBA, in one write
    // transaction committed when the readers succeed. The context's calendar and task targets 0 become
    // the default folders unless keepTargets; inspect sees the store before it goes. The readers' code.
    HRESULT ImportText(const std::string& text, CImportInfoICAL& context,
                       const std::function<void(const CImportDbStore&)>& inspect = {}, bool keepTargets = false);
    // The stored item of the uid as an editor loads it (the event with all its exceptions).
    std::unique_ptr<CEventObj> LoadEvent(int uid);
    std::unique_ptr<CTaskObj> LoadTask(int uid);
    long long Query(const std::string& sql);
    std::string QueryText(const std::string& sql);
    // What the application log holds so far.
    std::string Log() const { return log.Text(); }
    const std::string& DatabasePath() const { return m_path; }

    testsupport::TempHome home;
    testsupport::TempDir dir;
    testsupport::CapturedAppLog log;
    ImportHost host;
    CDbTreeFolderStorage tree;
    CCategoryMan categories;
    CDbManager manager;

private:
    std::string m_path;
};

} // namespace importtest
