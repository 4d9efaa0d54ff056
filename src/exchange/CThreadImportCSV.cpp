/*
 * Imports one CSV file on a worker thread inside a single write transaction. DoImportCSV logs the
 * file, hands the choices to SetParams and runs the worker; DoWork then opens the transaction and
 * Import reads the file and decides between commit and rollback. The description carries the open
 * file and the transaction to the reader and brings back the counts. The results are filled only
 * after the commit, so a failed run leaves them untouched.
 */
#include "exchange/CThreadImportCSV.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbStatementCache.h"
#include "dbman/CImportChangeLog.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "exchange/CThreadImportBase.h"
#include "exchange/csv/CFileCSV.h"
#include "procs/DbScriptsItemSave.h"

namespace {

constexpr HRESULT kCsvWorkerNoMemory = 14; // ERROR_OUTOFMEMORY

// Turns the log's writing of every line at once off for the length of an import, and back on.
class FlushEachLineOff {
public:
    FlushEachLineOff() : m_was(GetAppLog()->m_flushEachLine) { GetAppLog()->m_flushEachLine = 0; }
    ~FlushEachLineOff() { GetAppLog()->m_flushEachLine = m_was; }

private:
    // The setting found at the start is put back, rather than a fixed value, so a log that was not
    // flushing each line stays that way.
    int m_was;
};

} // namespace

CThreadImportCSV::CThreadImportCSV() : CThreadBase(kThreadLetter)
{
    SetSignalOnEnd(TRUE);
}

CThreadImportCSV::~CThreadImportCSV()
{
    Stop(kDestructorStopLimit);
}

bool CThreadImportCSV::SetParams(const CsvImportRunParams& params)
{
    m_description = params.description;
    m_path = params.path;
    if (params.categories)
        m_categories.Assign(*params.categories);
    // The copied description still points at the caller's categories; from here it uses the
    // worker's own copy.
    m_description.m_categories = &m_categories;
    return CreateSyncObjects() != FALSE;
}

HRESULT CThreadImportCSV::DoWork()
{
    return RunDbOperation(
        [&]() -> HRESULT {
            // Declared before the change log and the statement cache, so it is destroyed after
            // both.
            CDbTransaction tr; // rolls back on the way out unless committed
            CImportChangeLog changeLog(*m_description.m_dbManager);
            if (tr.Start(m_description.m_dbManager->GetConnection().GetHandlePtr(), TransactionMode::WriteWait) != 0)
                QDB_THROW(tr);
            // Every row goes through the same few procedure calls: each is prepared once for the run.
            CDbStatementCache statements(m_description.m_dbManager->GetConnection());
            return Import(tr);
        },
        __FILE__, __LINE__, kCsvWorkerNoMemory);
}

HRESULT CThreadImportCSV::Import(CDbTransaction& tr)
{
    CFileCSV file;
    CFileException error;
    if (!file.Open(m_path, CFile::modeRead | CFile::shareExclusive, &error)) {
        // The system's error number is preferred; when it is 0 or less, the file exception's cause
        // becomes the result instead.
        const HRESULT code = error.m_lOsError > 0 ? HRESULT(error.m_lOsError) : HRESULT(error.m_cause);
        GetAppLog()->LogError(code, m_path, CString(), 3, __FILE__, __LINE__);
        tr.Rollback();
        return code;
    }
    m_description.m_file = &file;
    m_description.m_transaction = &tr;
    // The inner block ends the quiet logging before the outcome is handled, so the errors below
    // are logged under the restored setting.
    HRESULT hr = 0;
    {
        FlushEachLineOff quiet;
        QLOG_LINE(u"CSV " + m_path, 0);
        hr = m_description.Import();
        QLOG_LINE(u"CSV", 0);
    }
    file.Abort();
    // The file is a local of this method, so the description must not keep its address.
    m_description.m_file = nullptr;
    if (hr != 0) {
        QLOG_ERROR(hr, m_path);
        tr.Rollback();
        return hr;
    }
    // A run that saved nothing counts as a failure even though the reader returned 0.
    if (m_description.m_importedCount <= 0) {
        tr.Rollback();
        return QLOG_ERROR(QRVN_E_CSV_NO_ITEMS, m_path);
    }
    // The gathered changes are written on the same transaction, so they are committed together
    // with the items or not at all.
    CImportChangeLog::WriteGathered(*m_description.m_dbManager, tr);
    DbExec_V_OPTIMIZE_AfterImport(&m_description.m_dbManager->GetConnection(), &tr);
    if (tr.Commit() != 0)
        QDB_THROW(tr);
    m_results.storedItemCount = m_description.m_importedCount;
    m_results.skippedItemCount = m_description.m_skippedItemCount;
    m_results.skipReasons.RemoveAll();
    m_results.skipReasons.Append(m_description.m_skipReasons);
    return 0;
}

HRESULT DoImportCSV(const CsvImportRunParams& params, HWND owner)
{
    LogImportFileStatus(params.path);
    CThreadImportCSV worker;
    if (!worker.SetParams(params))
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"import worker");
    return RunImportWorker(worker, owner, ImportRunKind::Wizard);
}
