// The database side of the import tests: a database made by the program's creation code in a
// temporary folder, a session of DBA on it with the folder tree and the categories loaded (as the item
// manager holds them), and queries on what the database holds afterwards.
#pragma once

#include "dbman/CDbManager.h"
#include "exchange/CImportDbStore.h"
#include "exchange/CImportInfoICAL.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "support/CapturedAppLog.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/db/FolderTreeHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace importtest {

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
    dbtest::FolderTreeHost host;
    CDbTreeFolderStorage tree;
    CCategoryMan categories;
    CDbManager manager;

private:
    std::string m_path;
};

// The crash tests of the imports: a program of the tests imports into a copy of a session's database
// and is killed once it reports that half the run is done.
struct CrashBaseline {
    long long items = 0;      // BASE
    long long folders = 0;    // FOLDERS
    long long categories = 0; // MCATEGORIES
};
// The environment of the program: a lock folder of the engine's own, since a process killed inside the
// engine may leave a lock of its shared memory taken for good, which would hang the later processes
// that share the folder.
std::vector<std::pair<std::string, std::string>> CrashChildEnvironment(const ImportSession& session);
// What the session's database holds before the run.
CrashBaseline CountBeforeRun(ImportSession& session);
// Reads the program's lines after its "importing" until progress + the count (say "stored 5000"), then
// kills it; fails when the program ends or says anything else before.
::testing::AssertionResult KillWhenReported(testsupport::ChildProcess& child, const std::string& progress, int count);
// The database file of the killed run opens and holds nothing of it: no event, and the items, folders and
// categories it held before; no lock is left.
void ExpectNothingOfTheRun(const std::string& database, const CrashBaseline& before);

} // namespace importtest
