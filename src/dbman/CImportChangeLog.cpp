/*
 * Counts inserted items per folder and writes the counts as change-log rows. Construction puts the
 * object in the session's slot and destruction restores the previous one, so nested logs must end
 * in reverse order.
 */
#include "dbman/CImportChangeLog.h"

#include "dbman/CDbManagerBase.h"
#include "items/CBaseObj.h"
#include "procs/DbChangeLog.h"

CImportChangeLog::CImportChangeLog(CDbManagerBase& session)
    : m_session(session), m_outer(session.m_importChangeLog)
{
    m_session.m_importChangeLog = this;
}

CImportChangeLog::~CImportChangeLog()
{
    m_session.m_importChangeLog = m_outer;
}

void CImportChangeLog::AddInsertedItem(const CBaseObj& item)
{
    ++m_itemsPerFolder[item.GetFolderUid()];
}

void CImportChangeLog::Write(CDbTransaction& tr)
{
    for (const auto& [folder, items] : m_itemsPerFolder)
        DbExec_I_LOG2_FolderItems(&m_session.GetConnection(), &tr, folder, items);
    // Reached only when every row was written; an exception keeps the counts.
    m_itemsPerFolder.clear();
}

void CImportChangeLog::WriteGathered(CDbManagerBase& session, CDbTransaction& tr)
{
    if (session.m_importChangeLog != nullptr)
        session.m_importChangeLog->Write(tr);
}
