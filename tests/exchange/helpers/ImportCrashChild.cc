// The program the import crash tests start and kill: attaches to a local database file as DBA, loads
// the folder tree, says "importing" on its standard output and imports as the import's worker does (one
// transaction, V_OPTIMIZE, commit), saying how far it has come ("stored <n>" after every thousandth
// stored item, "reading <n>" when the Outlook import asks for every thousandth message) and
// "imported <code>" at the end. The tests kill it with SIGKILL midway.
//     qrvn_import_crash_child ical <database file> <calendar file>
//     qrvn_import_crash_child pst <database file> <appointments> <stand-in path of the data file>
//     qrvn_import_crash_child pvra <database file> <older product's data file> <import library>
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "db/CDbStatus.h"
#include "db/CDbTransaction.h"
#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "exchange/CICalContext.h"
#include "exchange/CImportDataFromPST.h"
#include "exchange/CImportDbStore.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/CImportInfoPVRA.h"
#include "exchange/CThreadImportICAL.h"
#include "exchange/CThreadImportPVRA.h"
#include "exchange/ICalCalendarReader.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "procs/DbScriptsItemSave.h"
#include "support/ChildProcess.h"
#include "support/db/FolderTreeHost.h"
#include "support/pst/OutlookStoreBuilder.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

using testsupport::TellParent;

// ---- iCalendar ----

// The database store, telling the test how far it has come.
class ReportingStore : public IImportItemStore {
public:
    // Keeps only a reference, so the wrapped store has to outlive this object.
    explicit ReportingStore(CImportDbStore& store) : m_store(store) {}
    HRESULT WriteCategory(CCategoryObj& category) override { return m_store.WriteCategory(category); }
    void SaveImportedItem(CBaseObj& item, const COleDateTime& instanceDate, int isException,
                          DWORD overrideFlags) override
    {
        // Forwarded before counting: an item whose save throws is not counted, and "stored 1000"
        // appears only after the thousandth save has returned. The items still belong to an open
        // transaction at that point.
        m_store.SaveImportedItem(item, instanceDate, isException, overrideFlags);
        if (++m_stored % 1000 == 0)
            TellParent("stored " + std::to_string(m_stored));
    }

private:
    CImportDbStore& m_store;
    int m_stored = 0;
};

// Runs the whole import in one transaction that is committed only at the end, so a kill after any
// "stored" line hits uncommitted work. Every failure returns before the commit.
HRESULT ImportCalendar(CDbManager& manager, CDbTreeFolderStorage& tree, const char* path)
{
    CICalContext icalContext;
    CDbTransaction transaction;
    HRESULT hr = manager.StartTransaction(transaction, sizeof CThreadImportICAL::kTransactionBlock,
                                          CThreadImportICAL::kTransactionBlock);
    if (hr != 0)
        return hr;
    CImportInfoICAL context;
    CCategoryMan categories;
    // The store refers to the context, and the context points back to the reporting wrapper around
    // the store. All of them are locals and must live until the parser import returns.
    CImportDbStore store(context, manager, manager, transaction, u"DBA");
    ReportingStore reporting(store);
    context.m_store = &reporting;
    context.m_categories = &categories;
    // Slot 1 takes the default events folder and slot 2 the default tasks folder.
    context.m_targetFolders[1] = UINT(tree.GetDefaultFolderUid(foldertype::kEvents));
    context.m_targetFolders[2] = UINT(tree.GetDefaultFolderUid(foldertype::kTasks));
    FILE* file = std::fopen(path, "r");
    if (!file)
        return E_FAIL;
    icalparser* parser = icalparser_new();
    // The parser is only given the stream as its data source, so the file must stay open during
    // the import and is closed separately after the parser is freed.
    icalparser_set_gen_data(parser, file);
    TellParent("importing");
    hr = ImportICalFromParser(context, icalContext, parser);
    icalparser_free(parser);
    std::fclose(file);
    if (hr != 0)
        return hr;
    // Runs in the import's own transaction and therefore has to come before the commit.
    DbExec_V_OPTIMIZE_AfterImport(&manager.GetConnection(), &transaction);
    return transaction.Commit();
}

// ---- Outlook ----

// A folder that tells the test how far the import has read.
class ReportingFolder : public pst::IPstFolder {
public:
    explicit ReportingFolder(std::unique_ptr<pst::IPstFolder> folder) : m_folder(std::move(folder)) {}
    uint32_t NodeId() const override { return m_folder->NodeId(); }
    std::u16string Name() const override { return m_folder->Name(); }
    const pst::IPstPropertyBag& Properties() const override { return m_folder->Properties(); }
    size_t SubfolderCount() const override { return m_folder->SubfolderCount(); }
    std::unique_ptr<pst::IPstFolder> Subfolder(size_t index) const override
    {
        // Subfolders are wrapped as well, so reading is reported at any depth of the tree.
        return std::make_unique<ReportingFolder>(m_folder->Subfolder(index));
    }
    size_t MessageCount() const override { return m_folder->MessageCount(); }
    std::unique_ptr<pst::IPstMessage> Message(size_t index) const override
    {
        // The index counts from 0 within one folder. "reading 1000" is said before message 1000 is
        // fetched, when a reader going in order has already asked for 0 to 999. Index 0 is
        // excluded because it also divides evenly.
        if (index > 0 && index % 1000 == 0)
            TellParent("reading " + std::to_string(index));
        return m_folder->Message(index);
    }
    size_t AssociatedMessageCount() const override { return m_folder->AssociatedMessageCount(); }
    std::unique_ptr<pst::IPstMessage> AssociatedMessage(size_t index) const override
    {
        return m_folder->AssociatedMessage(index);
    }

private:
    // Owned here because Properties returns a reference obtained from the wrapped folder.
    std::unique_ptr<pst::IPstFolder> m_folder;
};

// Replaces just the root folder; the wrapping then spreads downwards through Subfolder.
class ReportingFile : public psttest::BorrowedFile {
public:
    using BorrowedFile::BorrowedFile;
    std::unique_ptr<pst::IPstFolder> RootFolder() const override
    {
        return std::make_unique<ReportingFolder>(BorrowedFile::RootFolder());
    }
};

// Builds the requested number of appointments in memory and imports them as if from a data file.
// The path is only recorded in the source, because the file opener ignores its argument and
// returns the in-memory store.
HRESULT ImportStore(CDbManager& manager, CDbTreeFolderStorage& tree, int count, const char* path)
{
    psttest::OutlookStore store;
    // The folder id must match the one added to m_folderIds below, which selects the folder to
    // import.
    psttest::MemoryFolder& calendar = store.AddFolder(0x8102, u"Calendar", u"IPF.Appointment");
    for (int i = 0; i < count; ++i) {
        // Spreads the events over 1 to 28 March, starting between 6:00 and 17:00. Event 30 gets 2
        // days and 6 hours, so it starts on 3 March at 12:00. Starts repeat every 84 events, but
        // names and ids stay distinct.
        const COleDateTime start = COleDateTime(2030, 3, 1, 6, 0, 0) + COleDateTimeSpan(i % 28, i % 12, 0, 0);
        std::u16string name = u"Event ";
        for (char c : std::to_string(i))
            name += char16_t(c);
        // Steps of 32 keep the ids unique and leave their low five bits unchanged: event 1 gets
        // 0x200044.
        calendar.messages.push_back(psttest::Appointment(store, uint32_t(0x200024 + 32 * i), name.c_str(), start,
                                                         start + COleDateTimeSpan(0, 1, 0, 0)));
    }
    CDbTransaction transaction;
    if (transaction.Start(manager.GetConnection().GetHandlePtr(), TransactionMode::WriteWait) != 0)
        return E_FAIL;
    // A tree without this root gives null, and the import then receives 0 as the folder uid.
    const CDbTreeFolderElem* root = tree.FindChildByRootType(folderroot::kAllFolders);
    CCategoryMan categories;
    CImportDataFromPST import(manager, categories, transaction, root ? root->m_uid : 0);
    import.SetFileOpener([&](const CString&) { return std::make_unique<ReportingFile>(store.file); });
    CImportInfoPST source;
    source.m_path = path;
    source.m_folderIds.Add(0x8102);
    TellParent("importing");
    import.ImportSource(source);
    DbExec_V_OPTIMIZE_AfterImport(&manager.GetConnection(), &transaction);
    return transaction.Commit();
}

// ---- The older product's data file ----

HRESULT ImportDataFile(CDbManager& manager, CDbTreeFolderStorage& tree, const char* path, const char* library)
{
    CCategoryMan categories;
    if (const HRESULT hr = manager.LoadCategories(categories, u"DBA"); hr != 0)
        return hr;
    // Both waits are set to zero before the worker is created, so the run is not stretched by
    // pauses.
    CThreadBase::SetDefaultStartDelay(0);
    SetWorkerCompletionPause(0);
    // The worker is given pointers to the local categories and to the caller's tree and manager,
    // so this function has to wait for it before returning.
    CThreadImportPVRA worker;
    worker.SetLibraryPath(CString(library));
    // Events and tasks are counted together: 600 events and 400 tasks give "stored 1000".
    worker.SetItemStoredObserver([](const CImportInfoPVRA& context) {
        const int stored = context.m_eventCount + context.m_taskCount;
        if (stored % 1000 == 0)
            TellParent("stored " + std::to_string(stored));
    });
    if (!worker.Init(&tree, &manager, &categories, true, true, false, false, u"DBA", CString(path)))
        return E_FAIL;
    TellParent("importing");
    // The wait is reached only if the thread started; it has no time limit, as the parent decides
    // when to kill the process.
    if (!worker.StartOnce() || WaitForSingleObject(worker.GetStopEvent(), INFINITE) != WAIT_OBJECT_0)
        return E_FAIL;
    // Comes before the result is read and before the locals the worker uses are destroyed.
    worker.Stop(INFINITE);
    return worker.GetResult();
}

} // namespace

// Prepares the process, attaches, loads the folder tree and runs the import chosen by the first
// argument. The exit code is 2 for wrong arguments, 1 for a failed step and 0 for success.
int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    // The counts include the program name, so "ical" with its two paths makes 4.
    if (!((kind == "ical" && argc == 4) || (kind == "pst" && argc == 5) || (kind == "pvra" && argc == 5)))
        return 2;
    EnsureFirebirdRoot();
    // The zone list the program's options load at start-up: the readers place times with it.
    auto zones = std::make_shared<CTimeZoneInfoStorage>();
    zones->Load();
    // The list is published only after loading; the options share its ownership.
    ChangeCoreOptions([&](CCoreOptions& options) { options.timeZones = zones; });
    CDbTreeFolderStorage tree;
    dbtest::FolderTreeHost host;
    host.tree = &tree;
    // Declared after the tree and the host so that it is destroyed before them.
    CDbManager manager(&host);
    HRESULT hr = manager.GetConnection().Attach(manager.GetConnection().m_status, kDbProtocolLocal, 0, CString(), CString(argv[2]), u"DBA",
                                     CString(), u"STANDARD", u"UTF8");
    if (hr == 0)
        hr = manager.LoadFolderTree(tree);
    if (hr == 0) {
        try {
            if (kind == "ical")
                hr = ImportCalendar(manager, tree, argv[3]);
            else if (kind == "pst")
                hr = ImportStore(manager, tree, std::stoi(argv[3]), argv[4]);
            else
                hr = ImportDataFile(manager, tree, argv[3], argv[4]);
        } catch (CDbStatus* status) {
            // The status is thrown as a pointer, so the handler owns it and must take the code
            // before deleting it.
            hr = status->GetCode();
            delete status;
        }
    }
    // Also said when attaching or loading the tree failed, so this line can appear without
    // "importing" before it.
    TellParent("imported " + std::to_string(hr));
    // The transactions started in this program are locals of the import functions and are gone
    // before the connection is detached.
    manager.GetConnection().Detach();
    return hr == 0 ? 0 : 1;
}
