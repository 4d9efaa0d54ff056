/*
 * Holds what the import workers share: taking over the caller's input, running a worker behind the
 * progress window and wording the report on skipped items. Start must succeed before
 * RunImportWorker is called with the worker. The results are looked at once the run has returned,
 * and a warning box follows only a successful run that left items out. The text helpers read
 * nothing but their arguments, so they can be used apart from a run.
 */
#include "exchange/CThreadImportBase.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/LogDateFormatters.h"
#include "core/log/ProgramLogPath.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "exchange/CThreadImportCSV.h"

CThreadImportBase::CThreadImportBase() : CThreadBase(kThreadLetter)
{
    // The callers learn of the end by the stop event as well as by the thread.
    SetSignalOnEnd(TRUE);
}

CThreadImportBase::~CThreadImportBase()
{
    // The run reads the copies below: it must be over before they go.
    Stop(kDestructorStopLimit);
}

// Null categories, root folder or custom fields are skipped and leave the member as it was. The
// folder storage and database manager are kept as bare pointers, so both must outlive the run,
// unlike the copied lists.
bool CThreadImportBase::Start(const CInputParams& params)
{
    m_folderStorage = params.folderStorage;
    m_dbManager = params.dbManager;
    if (params.categories)
        m_categories.Assign(*params.categories);
    if (params.rootFolder)
        m_folderTree.CopyTree(*params.rootFolder);
    if (params.customFields)
        m_customFields = *params.customFields;
    m_checkFilesFirst = params.checkFilesFirst;
    m_folderMode = params.folderMode;
    m_includeSubfolders = params.includeSubfolders;
    m_keepFolderStructure = params.keepFolderStructure;
    m_targetFolderUid = params.targetFolderUid;
    m_userName = params.userName;
    // Emptied first because Append adds to what is there; a second Start would otherwise import
    // the earlier paths again.
    m_sourcePaths.RemoveAll();
    if (params.sourcePaths)
        m_sourcePaths.Append(*params.sourcePaths);
    return CreateSyncObjects() != FALSE;
}

void LogImportFileStatus(const CString& path)
{
    QLOG_LINE(path.IsEmpty() ? CString(u"<null>") : path, 0);
    CFileStatusEx status;
    if (path.IsEmpty() || !GetFileStatusEx(path.GetString(), status)) {
        QLOG_LINE(CString(u"0"), 3);
        return;
    }
    const COleDateTime created = FileTimeToDateTime(status.m_ctime);
    const CString createdText = created.GetStatus() == COleDateTime::valid
                                    ? CString(FormatLogDateTime(created).c_str())
                                    : CString(u"<unk>");
    CString line;
    // A file of 1234 bytes with attributes 0x20 logs as "1234 0x00000020" and its creation time.
    line.Format(u"%llu %#010x %s", static_cast<unsigned long long>(status.m_size), unsigned(status.m_attribute),
                createdText.GetString());
    QLOG_LINE(line, 0);
}

CString DescribeSkippedItems(const CThreadImportBase::Results& results)
{
    if (results.skippedItemCount == 0)
        return CString();
    const int stored = results.storedItemCount;
    const int skipped = results.skippedItemCount;
    CString text;
    // One stored and two skipped items read "1 item was imported, 2 were skipped:", with each kept
    // reason on a line of its own below.
    text.Format(u"%d %s imported, %d %s skipped:", stored, stored == 1 ? u"item was" : u"items were", skipped,
                skipped == 1 ? u"was" : u"were");
    for (const CString& reason : results.skipReasons)
        text += u"\n" + reason;
    return text;
}

HRESULT RunImportWorker(CThreadBase& worker, HWND owner, ImportRunKind kind)
{
    ProgressRun run;
    run.raisePriority = false;
    run.beginLine = u"Import begin";
    run.endLine = u"Import end";
    if (kind == ImportRunKind::Wizard) {
        run.waitForEndSignal = true;
        run.logWaitResult = true;
    }
    const HRESULT result = RunThreadWithProgress(owner, CString(u"Importing items..."), worker, run);
    if (kind == ImportRunKind::Wizard && result != 0)
        QLOG_ERROR(result, u"The import failed.");
    // A run that stored part of its files succeeded, but the user must learn what was left out: the
    // log alone is not where anyone looks. A run that stored nothing says so with its code.
    const CThreadImportBase::Results* results = nullptr;
    // The CSV worker derives from CThreadBase directly, so the first cast misses it and it needs
    // its own. A worker that matches neither type leaves the pointer null and gets no box.
    if (const auto* import = dynamic_cast<const CThreadImportBase*>(&worker))
        results = &import->GetResults();
    else if (const auto* csv = dynamic_cast<const CThreadImportCSV*>(&worker))
        results = &csv->GetResults();
    if (results && result == 0) {
        const CString told = DescribePartialImport(*results, GetProgramLogPath());
        if (!told.IsEmpty())
            WarningMessageBoxWithLogs(told, owner);
    }
    return result;
}

CString DescribePartialImport(const CThreadImportBase::Results& results, const CString& logPath)
{
    CString text = DescribeSkippedItems(results);
    if (text.IsEmpty())
        return text;
    // The count can exceed the kept reasons: 12 skipped items with 10 reasons add the "..." line,
    // 10 with 10 do not.
    if (results.skippedItemCount > results.skipReasons.GetSize())
        text += u"\n...";
    text += logPath.IsEmpty() ? CString(u"\n\nThe program's log lists every item that was skipped.")
                              : u"\n\nThe program's log lists every item that was skipped: " + logPath;
    return text;
}
