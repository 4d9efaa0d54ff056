// The program the import crash test starts and kills: attaches to a local database file as DBA, loads
// the folder tree, says "importing" on its standard output and imports a calendar file as the import
// worker does (one transaction, the database store, V_OPTIMIZE, commit), saying "stored <n>" after every
// thousandth stored item and "imported <code>" at the end. The test kills it with SIGKILL midway.
//     qrvn_ical_import_child <database file> <calendar file>
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "db/CDbTransaction.h"
#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "exchange/CICalContext.h"
#include "exchange/CImportDbStore.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/CThreadImportICAL.h"
#include "exchange/ICalCalendarReader.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "procs/DbScriptsItemSave.h"
#include "support/db/FolderTreeHost.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The database store, telling the test how far it has come.
class ReportingStore : public IImportItemStore {
public:
    explicit ReportingStore(CImportDbStore& store) : m_store(store) {}
    HRESULT WriteCategory(CCategoryObj& category) override { return m_store.WriteCategory(category); }
    void SaveImportedItem(CBaseObj& item, const COleDateTime& instanceDate, int isException,
                          DWORD overrideFlags) override
    {
        m_store.SaveImportedItem(item, instanceDate, isException, overrideFlags);
        if (++m_stored % 1000 == 0)
            Say("stored " + std::to_string(m_stored));
    }

private:
    CImportDbStore& m_store;
    int m_stored = 0;
};

HRESULT Import(CDbManager& manager, CDbTreeFolderStorage& tree, const char* path)
{
    CICalContext icalContext;
    CDbTransaction transaction;
    HRESULT hr = manager.StartTransaction(transaction, sizeof CThreadImportICAL::kTransactionBlock,
                                          CThreadImportICAL::kTransactionBlock);
    if (hr != 0)
        return hr;
    CImportInfoICAL context;
    CCategoryMan categories;
    CImportDbStore store(context, manager, manager, transaction, u"DBA");
    ReportingStore reporting(store);
    context.m_store = &reporting;
    context.m_categories = &categories;
    context.m_targetFolders[1] = UINT(tree.GetDefaultFolderUid(foldertype::kEvents));
    context.m_targetFolders[2] = UINT(tree.GetDefaultFolderUid(foldertype::kTasks));
    FILE* file = std::fopen(path, "r");
    if (!file)
        return E_FAIL;
    icalparser* parser = icalparser_new();
    icalparser_set_gen_data(parser, file);
    Say("importing");
    hr = ImportICalFromParser(context, icalContext, parser);
    icalparser_free(parser);
    std::fclose(file);
    if (hr != 0)
        return hr;
    DbExec_V_OPTIMIZE(&manager.m_db, &transaction);
    return transaction.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    EnsureFirebirdRoot();
    // The zone list the program's options load at start-up: the readers place times with it.
    auto zones = std::make_shared<CTimeZoneInfoStorage>();
    zones->Load();
    ChangeCoreOptions([&](CCoreOptions& options) { options.timeZones = zones; });
    CDbTreeFolderStorage tree;
    dbtest::FolderTreeHost host;
    host.tree = &tree;
    CDbManager manager(&host);
    HRESULT hr = manager.m_db.Attach(manager.m_db.m_status, kDbProtocolLocal, 0, CString(), CString(argv[1]), u"DBA",
                                     CString(), u"STANDARD", u"UTF8");
    if (hr == 0)
        hr = manager.LoadFolderTree(tree);
    if (hr == 0) {
        try {
            hr = Import(manager, tree, argv[2]);
        } catch (CDbStatus* status) {
            hr = status->GetCode();
            delete status;
        }
    }
    Say("imported " + std::to_string(hr));
    manager.m_db.Detach();
    return hr == 0 ? 0 : 1;
}
