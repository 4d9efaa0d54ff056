#include "exchange/CThreadImportBase.h"

#include "core/log/CLogMan.h"
#include "core/windowing/RunWorkerWithProgress.h"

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
    m_sourcePaths.RemoveAll();
    if (params.sourcePaths)
        m_sourcePaths.Append(*params.sourcePaths);
    return CreateSyncObjects() != FALSE;
}

HRESULT RunImportWorker(CThreadImportBase& worker, HWND owner, ImportRunKind kind)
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
    return result;
}
