#include "exchange/CThreadImportPST.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "dbman/CImportChangeLog.h"
#include "db/CDbStatementCache.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "exchange/CThreadImportBase.h"
#include "procs/DbScriptsItemSave.h"

namespace {

constexpr HRESULT kOutlookRunNoMemory = 14; // ERROR_OUTOFMEMORY

} // namespace

CThreadImportPST::CThreadImportPST() : CThreadBase(kThreadLetter)
{
    SetSignalOnEnd(TRUE);
}

CThreadImportPST::~CThreadImportPST()
{
    // The run reads the categories and the sources: it must be over before they go.
    Stop(kDestructorStopLimit);
}

HRESULT CThreadImportPST::DoWork()
{
    return RunDbOperation(
        [&]() -> HRESULT {
            CDbTransaction tr; // rolls back on the way out unless committed
            QLOG_LINE(u"start", 0);
            if (tr.Start(m_dbManager->GetConnection().GetHandlePtr(), TransactionMode::WriteWait) != 0)
                QDB_THROW(tr);
            // Every appointment, contact and task goes through the same few procedure calls: each is
            // prepared once for the run, and the run is logged per folder.
            CDbStatementCache statements(m_dbManager->GetConnection());
            CImportChangeLog changeLog(*m_dbManager);
            std::unique_ptr<IOutlookImporter> importer =
                m_makeImporter ? m_makeImporter(*m_dbManager, m_categories, tr) : nullptr;
            if (importer) {
                importer->InitializeMapi();
                for (int i = 0; m_sources && i < m_sources->GetSize(); ++i)
                    importer->ImportSource((*m_sources)[i]);
            }
            changeLog.Write(tr);
            QLOG_LINE(u"opt", 0);
            DbExec_V_OPTIMIZE_AfterImport(&m_dbManager->GetConnection(), &tr);
            if (tr.Commit() != 0)
                QDB_THROW(tr);
            QLOG_LINE(u"end", 0);
            return 0;
        },
        __FILE__, __LINE__, kOutlookRunNoMemory);
}

HRESULT DoImportPST(const OutlookImportRunParams& params, HWND owner)
{
    CThreadImportPST worker;
    worker.m_dbManager = params.dbManager;
    if (params.categories)
        worker.m_categories.Assign(*params.categories);
    worker.m_sources = params.sources;
    worker.m_makeImporter = params.makeImporter;
    if (!worker.CreateSyncObjects())
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"import worker");
    return RunImportWorker(worker, owner, ImportRunKind::Wizard);
}
