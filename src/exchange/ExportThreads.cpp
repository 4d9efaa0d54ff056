/*
 * Runs one folder export on a worker thread behind a progress window. Each run function makes its
 * worker as a local object, hands it the choices and returns the result of the run. The worker's
 * DoWork sets up what its format needs, opens a read transaction and fills a context with pointers
 * for the folder writers. iCalendar and CSV share ExportToFile, which puts the single file in
 * place after the transaction has succeeded; the vCard export commits its files one by one while
 * the transaction is still open.
 */
#include "exchange/ExportThreads.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "exchange/CExportFile.h"
#include "exchange/CICalContext.h"
#include "exchange/CsvEventWriter.h"
#include "exchange/ExportDataToICAL.h"
#include "exchange/ExportDataToVCARD.h"
#include "exchange/ExportWriters.h"
#include "exchange/LibicalSupport.h"
#include "exchange/vcard/VCardLibrary.h"
#include "items/ItemFlags.h"

#include <functional>

namespace {

const CCategoryMan* SessionCategories(CDbManager& manager)
{
    // Without a host the result is null, and the export then carries no category names.
    return manager.GetHost() ? manager.GetHost()->GetCategories() : nullptr;
}

HRESULT RunExportWorker(CThreadExportBase& worker, const ExportRunParams& params, HWND owner)
{
    // Must come before the run: the worker reads its own copy of the choices, and without the
    // synchronisation objects it is not started at all.
    if (!worker.SetParams(params))
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"export worker");
    ProgressRun run;
    run.raisePriority = false;
    run.beginLine = u"Export begin";
    run.endLine = u"Export end";
    const HRESULT result = RunThreadWithProgress(owner, CString(u"Exporting items..."), worker, run);
    if (result != 0)
        QLOG_ERROR(result, CString());
    return result;
}

// The export's file: written beside the target and put in its place only when the body succeeded.
HRESULT ExportToFile(const ExportRunParams& params, const std::function<void(CDbTransaction&, CFileCSV&)>& body,
                     const char* sourceFile, int sourceLine)
{
    // Declared outside the transaction because the body writes into it while the transaction is
    // open and Commit needs it afterwards.
    CExportFile file(params.path);
    HRESULT hr = file.Open();
    if (hr != 0)
        return hr;
    // The transaction is over before the file replaces its target, so a failure while ending it
    // also leaves the older file alone.
    hr = RunExportTransaction(
        *params.dbManager, [&](CDbTransaction& tr) { body(tr, file.File()); }, sourceFile, sourceLine);
    if (hr != 0)
        return hr; // the file goes with `file`
    return file.Commit();
}

} // namespace

CThreadExportBase::CThreadExportBase() : CThreadBase(kThreadLetter) {}

CThreadExportBase::~CThreadExportBase()
{
    // The work reads the choices: it must be over before they go.
    Stop(kDestructorStopLimit);
}

bool CThreadExportBase::SetParams(const ExportRunParams& params)
{
    // There is no lock around the choices: they are set here before the thread starts, and DoWork
    // only reads them.
    m_params = params;
    return CreateSyncObjects() != FALSE;
}

HRESULT CThreadExportICAL::DoWork()
{
    CICalContext ical; // its end gives the library load back
    // Checked before ExportToFile, so a missing library ends the export before a file is opened.
    if (!IsICalLibraryLoaded())
        return QLOG_ERROR(QRVN_E_ICAL_LIBRARY_MISSING, u"libical");
    return ExportToFile(
        m_params,
        [&](CDbTransaction& tr, CFileCSV& file) {
            // The context only points at objects that live outside it: the file and the
            // transaction belong to the callers of this body, the library context to DoWork. It
            // must not be kept beyond this call.
            ExportContext context;
            context.file = &file;
            context.ical = &ical;
            context.dbManager = m_params.dbManager;
            context.transaction = &tr;
            context.categories = SessionCategories(*m_params.dbManager);
            if (m_params.itemKind == itemkind::kEvent)
                ExportFolderEventsToICalendar(m_params.folderUid, context);
            else if (m_params.itemKind == itemkind::kTask)
                ExportFolderTasksToICalendar(m_params.folderUid, context);
        },
        __FILE__, __LINE__);
}

HRESULT CThreadExportVCARD::DoWork()
{
    LoadVCardLibrary();
    // Pairs the load above with a release on every way out, the early return below included.
    struct Release {
        ~Release() { ReleaseVCardLibrary(); }
    } release;
    if (!IsVCardLibraryLoaded())
        return QLOG_ERROR(QRVN_E_VCARD_LIBRARY_MISSING, u"vCard library");
    return RunExportTransaction(
        *m_params.dbManager,
        [&](CDbTransaction& tr) {
            ExportContext context;
            context.dbManager = m_params.dbManager;
            context.transaction = &tr;
            context.categories = SessionCategories(*m_params.dbManager);
            // The path is a folder here, so context.file is left unset; ExportContactToVCardFile
            // points it at each card's file in turn.
            ExportFolderContactsToVCardFiles(m_params.folderUid, m_params.path, context);
        },
        __FILE__, __LINE__);
}

HRESULT CThreadExportCSV::DoWork()
{
    return ExportToFile(
        m_params,
        [&](CDbTransaction& tr, CFileCSV& file) {
            CsvExportContext context;
            context.dbManager = m_params.dbManager;
            context.transaction = &tr;
            // The end is exclusive: to export the whole of March, the range starts on 1 March at
            // 0:00 and ends on 1 April at 0:00.
            context.rangeStart = m_params.rangeStart;
            context.rangeEnd = m_params.rangeEnd;
            context.file = &file;
            context.categories = SessionCategories(*m_params.dbManager);
            if (m_params.itemKind != itemkind::kEvent)
                return;
            // This writer reports failure by its return value. The code is thrown so that the
            // transaction fails and ExportToFile returns without committing the file.
            const HRESULT hr = ExportFolderToCSV(m_params.folderUid, context);
            if (hr != 0)
                QDB_THROW_CODE(hr, m_params.path);
        },
        __FILE__, __LINE__);
}

// The worker is a local object and its thread reads the choices stored in it, so the call returns
// only when the run is over.
HRESULT RunICalendarExport(const ExportRunParams& params, HWND owner)
{
    CThreadExportICAL worker;
    return RunExportWorker(worker, params, owner);
}

HRESULT RunVCardExport(const ExportRunParams& params, HWND owner)
{
    CThreadExportVCARD worker;
    return RunExportWorker(worker, params, owner);
}

HRESULT DoExportCSV(const ExportRunParams& params, HWND owner)
{
    CThreadExportCSV worker;
    return RunExportWorker(worker, params, owner);
}
