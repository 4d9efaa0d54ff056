/*
 * Imports one older-product data file through the external library. ImportFromPVRA fills a worker
 * by Init, and RunImportWorker then has DoWork load the library and call ImportWithLibrary inside
 * the database boundary. ImportWithLibrary opens the transaction, fills a context, chooses the
 * base folders and hands the library two callbacks with the context's address. That context is the
 * state shared with the callbacks: transaction, folders, categories, choices and counts. It is a
 * local, so its address is good just for the length of the library call, and the folders must be
 * in it before that call.
 */
#include "exchange/CThreadImportPVRA.h"

#include "core/log/CDllLoader.h"
#include "core/log/CLogMan.h"
#include "core/log/ModuleVersion.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesExchange.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "db/CDbStatementCache.h"
#include "dbman/CImportChangeLog.h"
#include "db/CDbStatus.h"
#include "db/CDbTransaction.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "dbman/CDbFolderFamily.h"
#include "exchange/CImportInfoPVRA.h"
#include "exchange/CThreadImportBase.h"
#include "exchange/ImportFolders.h"
#include "exchange/ImportPVRACallbacks.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "platform/kernel/ModuleLoader.h"
#include "procs/DbFolderCheck.h"
#include "procs/DbScriptsItemSave.h"
#include "exchange/ImportConstants.h"

using namespace importvalue;

namespace {

constexpr DWORD kModuleNotFound = ERROR_MOD_NOT_FOUND;
constexpr DWORD kNeededLibraryMissing = ERROR_DLL_NOT_FOUND;
constexpr const char* kExportName = "DoImpPVRA2QRVN";
constexpr int kRunLogLevel = 0;

// Looks at the first character alone: "/opt/x.so" passes, "x.so" does not. The empty test comes
// first so that path[0] is not read from an empty string.
bool IsFullPath(const CString& path)
{
    return !path.IsEmpty() && path[0] == u'/';
}

// The library writes its own lines into the application's log file (-1 while the log is closed).
intptr_t AppLogDescriptor()
{
    return GetAppLog()->GetDescriptor();
}

} // namespace

// The install setting wins, and the program's own folder is tried when the setting is empty. An
// empty result means no folder was found or the name could not be appended; DoWork then answers
// with the missing-library code, as an empty path is not a full one.
CString DefaultImportLibraryPath()
{
    CString folder = ReadInstallSetting(u"Path");
    if (folder.IsEmpty()) {
        CString name;
        SplitFilePath(CString(platform::GetProgramFilePath().c_str()), folder, name);
    }
    if (folder.IsEmpty() || !AppendPath(folder, CString(kImportLibraryName)))
        return CString();
    return folder;
}

bool CThreadImportPVRA::Init(CDbTreeFolderStorage* folderOwner, CDbManager* dbManager, const CCategoryMan* categories,
                             bool newFolders, bool perItemType, bool hiddenEventsApart, bool hiddenTasksApart,
                             const CString& userName, const CString& sourcePath)
{
    m_newFolders = newFolders ? 1 : 0;
    m_perItemType = perItemType ? 1 : 0;
    m_hiddenEventsApart = hiddenEventsApart ? 1 : 0;
    m_hiddenTasksApart = hiddenTasksApart ? 1 : 0;
    // A path given by SetLibraryPath beforehand is kept; the default is looked up just for an
    // empty one.
    if (m_libraryPath.IsEmpty())
        m_libraryPath = DefaultImportLibraryPath();
    // This array ends with Init, while the run reads m_sourcePaths later, so the address put into
    // the block must not be used after Start.
    CStringArray paths;
    paths.Add(sourcePath);
    CThreadImportBase::CInputParams block;
    block.folderStorage = folderOwner;
    block.dbManager = dbManager;
    block.categories = categories;
    // New folders are made under this root: ChooseBaseFolders takes the uid of the worker's copy,
    // m_folderTree, as their parent.
    block.rootFolder = folderOwner ? folderOwner->FindChildByRootType(folderroot::kAllFolders) : nullptr;
    block.userName = userName;
    block.sourcePaths = &paths;
    return Start(block);
}

HRESULT CThreadImportPVRA::DoWork()
{
    // A bare name would be searched for in folders others may write to: only a full path is loaded.
    if (!IsFullPath(m_libraryPath))
        return QLOG_ERROR(QRVN_E_IMPORT_LIBRARY_MISSING, m_libraryPath);
    // Must outlive the run below, since the export is called through the module this object holds.
    CDllLoader library(m_libraryPath.GetString(), nullptr, TRUE);
    if (!library.GetModule()) {
        // Read directly after the load, before another call can replace the thread's last error.
        const DWORD error = GetLastError();
        if (error == kModuleNotFound || error == kNeededLibraryMissing)
            return QLOG_ERROR(QRVN_E_IMPORT_LIBRARY_MISSING, m_libraryPath);
        // Other load failures pass through with the system's code unchanged, so the caller can
        // tell them from a missing library.
        return QLOG_ERROR(HRESULT(error), m_libraryPath);
    }
    CString version;
    version.Format(u"%08x %s", unsigned(GetModuleVersion(m_libraryPath.GetString(), nullptr)),
                   m_libraryPath.GetString());
    QLOG_LINE(version, kRunLogLevel);
    // ImportWithLibrary and ChooseBaseFolders throw CDbStatus objects by pointer, so they have to
    // run inside this boundary.
    return RunDbOperation([&]() { return ImportWithLibrary(library.GetModule()); }, __FILE__, __LINE__, kOutOfMemory);
}

HRESULT CThreadImportPVRA::ImportWithLibrary(HMODULE library)
{
    // The pointer's type comes from the declaration of DoImpPVRA2QRVN. The cast cannot compare it
    // with the library, so both sides must be built to the same signature. A library that loads
    // but lacks the export is reported as a wrong version, not as missing.
    auto import = reinterpret_cast<decltype(&DoImpPVRA2QRVN)>(GetProcAddress(library, kExportName));
    if (!import)
        return QLOG_ERROR(QRVN_E_IMPORT_LIBRARY_VERSION, CString(kExportName));

    // Locals go in reverse order: the statement cache first, then the change log, then the
    // transaction, and the context last.
    CImportInfoPVRA context;
    CDbTransaction transaction; // rolls back on the way out unless committed
    CImportChangeLog changeLog(*m_dbManager);
    QLOG_LINE(CString(u"start"), kRunLogLevel);
    if (FAILED(m_dbManager->StartTransaction(transaction, sizeof kTransactionBlock, kTransactionBlock)))
        throw new CDbStatus(transaction);
    // Every record goes through the same few procedure calls: each is prepared once for the run.
    CDbStatementCache statements(m_dbManager->GetConnection());
    context.m_dbManager = m_dbManager;
    context.m_categories = &m_categories;
    context.m_folderTree = &m_folderTree;
    context.m_owner = m_userName;
    context.m_currentUser = m_userName;
    context.m_transaction = &transaction;
    context.m_perItemType = m_perItemType;
    context.m_hiddenEventsApart = m_hiddenEventsApart;
    context.m_hiddenTasksApart = m_hiddenTasksApart;
    context.m_itemStored = m_itemStored;
    // A code returned here leaves the function without a commit, so new folders made up to that
    // point go with the transaction.
    if (const HRESULT hr = ChooseBaseFolders(context, transaction); hr != 0)
        return hr;

    // Held in a local because the library gets a bare pointer to its characters, which must last
    // through the call.
    const CString source = m_sourcePaths.GetSize() > 0 ? m_sourcePaths[0] : CString();
    QLOG_LINE(CString(kExportName) + u" " + source, kRunLogLevel);
    const HRESULT result = import(nullptr, importrecord::kInterfaceVersion, ImportRecordCallback,
                                  ImportItemTypeCallback, &context, source.GetString(), AppLogDescriptor(), '1');
    if (result != 0) {
        QLOG_ERROR(result, CString(kExportName));
        return QLOG_ERROR(QRVN_E_IMPORT_FAILED, source);
    }
    // Written after the last item and in the same transaction, so the change entries share the
    // fate of the items they describe.
    changeLog.Write(transaction);
    QLOG_LINE(CString(u"opt"), kRunLogLevel);
    DbExec_V_OPTIMIZE_AfterImport(&m_dbManager->GetConnection(), &transaction);
    if (FAILED(transaction.Commit()))
        throw new CDbStatus(transaction);
    CString counts;
    // Twelve events and three tasks are logged as "12,3".
    counts.Format(u"%d,%d", context.m_eventCount, context.m_taskCount);
    QLOG_LINE(counts, kRunLogLevel);
    QLOG_LINE(CString(u"end"), kRunLogLevel);
    return 0;
}

// Without new folders both defaults must exist, even if the file holds just events or just tasks:
// one missing default ends the run before the library is called. With new folders, a parent and
// two children are created in the run's transaction.
HRESULT CThreadImportPVRA::ChooseBaseFolders(CImportInfoPVRA& context, CDbTransaction& transaction)
{
    if (!m_newFolders) {
        // A null m_folderStorage leaves both pointers null and so ends in the same integrity code
        // as a missing default folder.
        const CDbTreeFolderElem* events = m_folderStorage ? m_folderStorage->GetDefaultFolder(foldertype::kEvents, true) : nullptr;
        const CDbTreeFolderElem* tasks = m_folderStorage ? m_folderStorage->GetDefaultFolder(foldertype::kTasks, true) : nullptr;
        if (!events || !tasks)
            return QLOG_ERROR(QRVN_E_DB_INTEGRITY, CString());
        context.m_eventsFolder = UINT(events->m_uid);
        context.m_tasksFolder = UINT(tasks->m_uid);
        return 0;
    }
    // Creates the folder in the database, then enters it into the worker's tree copy. The second
    // step matters for what follows: "Calendar" and "Tasks" are entered under the new top folder,
    // which must already be in the copy. A failure is thrown because the lambda's return value is
    // the new uid.
    const auto create = [&](int parentUid, const char16_t* name, int folderType) {
        ImportFolderStyle style;
        style.listedAmongAllTasks = false;
        CDbTreeFolderElem created;
        CreateStyledImportFolder(*m_dbManager, transaction, parentUid, CString(name), folderType, style, created);
        if (const HRESULT hr = AddFolderToTreeCopy(&m_folderTree, parentUid, created); hr != 0)
            throw new CDbStatus(hr);
        return created.m_uid;
    };
    const int top = create(m_folderTree.m_uid, u"Imported from Plovander", kFolderTakesNoItems);
    context.m_eventsFolder = UINT(create(top, u"Calendar", foldertype::kEvents));
    // Marks the new calendar folder as checked in the calendar section, within the same
    // transaction; the tasks folder gets no such mark.
    CDbFolderFamily(*m_dbManager).SetFolderCheckedIn(transaction, kCalendarSection, int(context.m_eventsFolder), 1);
    context.m_tasksFolder = UINT(create(top, u"Tasks", foldertype::kTasks));
    return 0;
}

HRESULT ImportFromPVRA(const PvraImportRequest& request)
{
    LogImportFileStatus(request.path);
    CThreadImportPVRA worker;
    // Set ahead of Init, which would otherwise fill in the default path.
    if (!request.libraryPath.IsEmpty())
        worker.SetLibraryPath(request.libraryPath);
    if (!worker.Init(request.folderTree, request.dbManager, request.categories, request.newFolders,
                     request.perItemType, request.hiddenEventsApart, request.hiddenTasksApart, request.userName,
                     request.path))
        return QLOG_ERROR(worker.GetResult(), CString());
    // The worker is a local handed over by reference, so it must not go out of scope before its
    // thread has ended.
    return RunImportWorker(worker, request.owner, ImportRunKind::Wizard);
}
