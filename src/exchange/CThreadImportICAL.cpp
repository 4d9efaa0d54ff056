/*
 * Imports events and tasks from iCalendar files in one transaction. DoImportICAL builds the input
 * block and starts the worker; DoWork checks that the library is loaded and turns exceptions into
 * result codes, while ImportFiles does the run. It settles the target folders, passes each file
 * that opens through a parser into a shared context, and judges the outcome from that context's
 * counters. Files share the transaction, so an error in a later file also discards what earlier
 * ones stored. The full results are set after the commit.
 */
#include "exchange/CThreadImportICAL.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/ICalReadLine.h"
#include "core/text/ImportFile.h"
#include "exchange/ICalItemBound.h"
#include "exchange/ICalReaderSupport.h"
#include "dbman/CImportChangeLog.h"
#include "db/CDbStatus.h"
#include "db/CDbStatementCache.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "exchange/CICalContext.h"
#include "exchange/CImportDbStore.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ICalCalendarReader.h"
#include "exchange/LibicalSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "platform/files/CFile.h"
#include "procs/DbScriptsItemSave.h"
#include "exchange/ImportConstants.h"

#include "core/libraries/LibicalLibrary.h"

#include <cerrno>
#include <cstdio>
#include <new>

using namespace importvalue;

namespace {

constexpr int kInfo = 1;
constexpr int kWarning = 2;

// A run's open file and its parser; closing a file that fails is logged.
class OpenCalendarFile {
public:
    ~OpenCalendarFile() { Close(); }

    // False (logged) when the file cannot be opened.
    bool Open(const CString& path)
    {
        int error = 0;
        m_file = OpenImportFile(path, error);
        if (!m_file) {
            if (error == kNotARegularFile) {
                QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION), NotARegularFileText(path));
                return false;
            }
            CString line;
            line.Format(u"2 %d %s", error, path.GetString());
            QLOG_LINE(line, 3);
            return false;
        }
        m_parser = icalparser_new();
        // The parser passes this pointer to the line-reading callback, which is how ICalReadLine
        // gets at the file.
        icalparser_set_gen_data(m_parser, m_file);
        return true;
    }
    void Close()
    {
        // The parser goes first because it refers to the file. Both pointers are cleared, so the
        // destructor can call Close again after an explicit call without releasing anything twice.
        if (m_parser)
            icalparser_free(m_parser);
        m_parser = nullptr;
        if (m_file && std::fclose(m_file) != 0)
            QLOG_ERROR(QRVN_E_INTERNAL, CString());
        m_file = nullptr;
    }
    icalparser* Parser() const { return m_parser; }
    FILE* File() const { return m_file; }

private:
    FILE* m_file = nullptr;
    icalparser* m_parser = nullptr;
};

// Whether the file holds any event or task in its calendars; reads it through the parser.
bool HoldsItems(icalparser* parser)
{
    int events = 0, tasks = 0;
    ICalItemBound itemBound;
    for (;;) {
        char* line = icalparser_get_line(parser, ICalReadLine);
        // A line left out here does not reach the parser, but its buffer still belongs to this
        // loop and has to be freed.
        if (LeaveOutOversizedLine(line, nullptr) || itemBound.LeaveOut(line, nullptr)) {
            icalmemory_free_buffer(line);
            continue;
        }
        // A component comes back only once its closing line has been added; for the lines before
        // that the result is null. The caller owns the returned component and frees it after
        // counting.
        icalcomponent* component = icalparser_add_line(parser, line);
        if (line)
            icalmemory_free_buffer(line);
        if (component) {
            events += icalcomponent_count_components(component, ICAL_VEVENT_COMPONENT);
            tasks += icalcomponent_count_components(component, ICAL_VTODO_COMPONENT);
            icalcomponent_free(component);
        }
        // Tested last, so the null line that marks the end of the input also passes through the
        // parser call before the loop stops.
        if (!line)
            break;
    }
    return events > 0 || tasks > 0;
}

// The uid of a folder that is not read-only; 0 when there is none.
int WritableUid(const CDbTreeFolderElem* folder)
{
    // Uid 0 stands for no usable folder, so a missing folder and a read-only one are handled alike
    // by the caller.
    return folder && !folder->IsReadOnly() ? folder->m_uid : 0;
}


} // namespace

HRESULT CThreadImportICAL::DoWork()
{
    // Created before the library check and outside the try block, so it outlives everything
    // ImportFiles builds, during an exception as well.
    CICalContext icalContext;
    if (!IsICalLibraryLoaded())
        return QLOG_ERROR(QRVN_E_ICAL_LIBRARY_MISSING, CString());
    // The transaction and any open file are gone (rolled back, closed) before a failure is logged.
    try {
        return ImportFiles(icalContext);
    } catch (const std::bad_alloc&) {
        return QLOG_ERROR(kOutOfMemory, CString());
    } catch (CDbStatus* status) {
        // The status is thrown by pointer and owned by this handler, so its code is taken before
        // the object is deleted.
        const HRESULT code = status->GetCode();
        delete status;
        return QLOG_ERROR(code, CString());
    } catch (...) {
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, CString());
    }
}

// Each return before the commit leaves the transaction uncommitted, and its end rolls the run
// back. That is why the error exits here contain no rollback call.
HRESULT CThreadImportICAL::ImportFiles(CICalContext& icalContext)
{
    CDbTransaction transaction;
    CImportInfoICAL context;
    QLOG_LINE(CString(u"start"), kInfo);
    if (FAILED(m_dbManager->StartTransaction(transaction, sizeof kTransactionBlock, kTransactionBlock)))
        throw new CDbStatus(transaction);
    if (m_sourcePaths.GetSize() == 0)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, CString());

    CDbTreeFolderStorage* tree = m_folderStorage;
    int calendarUid = 0;
    // A chosen folder receives the events only, and only if it is an events folder; the uid of a
    // tasks folder yields 0 and fails below. Tasks go to the default tasks folder in either case.
    if (m_targetFolderUid != 0) {
        const CDbTreeFolderElem* chosen = tree ? tree->FindByUid(m_targetFolderUid) : nullptr;
        calendarUid = chosen && chosen->m_folderType == foldertype::kEvents ? chosen->m_uid : 0;
    } else {
        calendarUid = tree ? WritableUid(tree->GetDefaultFolder(foldertype::kEvents, true)) : 0;
    }
    const int taskUid = tree ? WritableUid(tree->GetDefaultFolder(foldertype::kTasks, true)) : 0;
    // Both targets are required up front, because the files have not been read yet and may hold
    // either kind. A null tree ends here too.
    if (calendarUid == 0 || taskUid == 0)
        return QLOG_ERROR(QRVN_E_DB_INTEGRITY, CString());

    // Every item goes through the same few procedure calls: each is prepared once for the run.
    CDbStatementCache statements(m_dbManager->GetConnection());
    CImportChangeLog changeLog(*m_dbManager);
    // The store and the context refer to each other. The context is declared earlier and therefore
    // outlives the store.
    CImportDbStore store(context, *m_dbManager, *m_dbManager, transaction, m_userName);
    context.m_store = &store;
    context.m_categories = &m_categories;
    context.m_targetFolders[importslot::kCalendar] = UINT(calendarUid);
    context.m_targetFolders[importslot::kTasks] = UINT(taskUid);
    context.m_checkFilesFirst = m_checkFilesFirst;
    context.m_importReminders = m_importReminders ? 1 : 0;
    context.m_showAge = m_showAge ? 1 : 0;
    for (const CString& path : m_sourcePaths) {
        QLOG_LINE(path, kInfo);
        OpenCalendarFile file;
        // A file that cannot be opened has been logged and is passed over; the remaining files are
        // still imported.
        if (!file.Open(path))
            continue;
        bool read = true;
        if (context.m_checkFilesFirst) {
            if (!HoldsItems(file.Parser())) {
                // A count still at -1 means that no file has been counted so far. Raising it to 0
                // makes a run of empty files end as "no items" rather than "not formatted".
                if (context.m_storedItemCount == -1)
                    context.m_storedItemCount = 0;
                GetAppLog()->LogError(QRVN_E_NO_ITEMS_IN_FILE, CString(), CString(), kWarning, __FILE__, __LINE__);
                read = false;
            }
            // The check has read the file to its end, so the import has to begin again from the
            // first byte.
            std::rewind(file.File());
        }
        HRESULT hr = S_OK;
        if (read) {
            QLOG_LINE(u"ICAL " + path, kInfo);
            hr = ImportICalFromParser(context, icalContext, file.Parser());
            QLOG_LINE(CString(u"ICAL"), kInfo);
        }
        // Tested after the check as well as after the import, since both read lines; an overlong
        // line replaces whatever result the reader gave.
        if (ICalLineTooLong())
            hr = QLOG_ERROR(QRVN_E_ICAL_NOT_FORMATTED, LineTooLongText(path));
        CString count;
        count.Format(u"%d", context.m_storedItemCount);
        QLOG_LINE(count, kInfo);
        // Closed before the result is examined, so a failing file is no longer open when its error
        // is logged.
        file.Close();
        if (hr != S_OK)
            return QLOG_ERROR_DETAILS(hr, CString(), path);
    }
    // The order of these tests separates the failures: -1 is not a calendar, 0 stored with 3
    // skipped reports the reasons, and 0 with 0 means there was nothing to import. With 5 stored
    // and 3 skipped the run goes on to commit.
    if (context.m_storedItemCount == -1)
        return QLOG_ERROR(QRVN_E_ICAL_NOT_FORMATTED, CString());
    // Set ahead of the commit, because the message for a run that stored nothing is built from
    // these two fields.
    m_results.skippedItemCount = context.m_skippedItemCount;
    m_results.skipReasons.RemoveAll();
    m_results.skipReasons.Append(context.m_skipReasons);
    if (context.m_storedItemCount == 0 && context.m_skippedItemCount > 0)
        return QLOG_ERROR(QRVN_E_NO_ITEM_IMPORTED, DescribeSkippedItems(m_results));
    if (context.m_storedItemCount == 0)
        return QLOG_ERROR(QRVN_E_NO_ITEMS_IN_FILE, CString());

    // Written before the commit so that the change entries and the items stand or fall together.
    changeLog.Write(transaction);
    QLOG_LINE(CString(u"opt"), kInfo);
    DbExec_V_OPTIMIZE_AfterImport(&m_dbManager->GetConnection(), &transaction);
    if (FAILED(transaction.Commit()))
        throw new CDbStatus(transaction);
    m_results.categoryWriteCount = context.m_categoryWriteCount;
    m_results.newCustomFieldCount = context.m_newCustomFieldCount;
    m_results.newFolderCount = context.m_newFolderCount;
    m_results.storedItemCount = context.m_storedItemCount;
    m_results.firstItemKind = context.m_firstItemKind;
    m_results.firstItemFolder = context.m_firstItemFolder;
    m_results.firstItemUid = context.m_firstItemUid;
    // Logged with code 0 as a warning, since the run itself succeeded.
    if (context.m_skippedItemCount > 0)
        GetAppLog()->LogError(0, DescribeSkippedItems(m_results), CString(), kWarning, __FILE__, __LINE__);
    QLOG_LINE(CString(u"end"), kInfo);
    return S_OK;
}

HRESULT DoImportICAL(const ICalImportRequest& request)
{
    LogImportFileStatus(request.path);
    CThreadImportICAL worker;
    worker.SetReadChoices(request.importReminders, request.showAge);
    CStringArray paths;
    // An empty path leaves the list empty, and the run then ends with the invalid-data code.
    if (!request.path.IsEmpty())
        paths.Add(request.path);
    const CDbTreeFolderElem* root =
        request.folderTree ? request.folderTree->FindChildByRootType(folderroot::kAllFolders) : nullptr;
    CThreadImportBase::CInputParams block;
    block.folderStorage = request.folderTree;
    block.dbManager = request.dbManager;
    block.categories = request.categories;
    block.rootFolder = root;
    block.targetFolderUid = request.destinationFolderUid;
    block.userName = request.userName;
    // The list is a local, which is enough because Start copies the paths into the worker.
    block.sourcePaths = &paths;
    if (!worker.Start(block))
        return QLOG_ERROR(worker.GetResult(), CString());
    return RunImportWorker(worker, request.owner, ImportRunKind::Wizard);
}
