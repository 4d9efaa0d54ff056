// The loads of CDbManager: one item completely for its editor, the reminders of the connection's user
// (and the repair of stored event reminders that lack their time), and the content of an attachment.

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/DbOperationBoundary.h"
#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "platform/files/CFile.h"
#include "procs/DbAttachmentWriters.h"
#include "procs/DbContactForEdit.h"
#include "procs/DbEventForEdit.h"
#include "procs/DbNoteTaskForEdit.h"
#include "procs/DbReminders.h"

namespace {

// Rows of E_REMINDERS up to this date are exactly the ones without a stored reminder time (the zero
// date), which the repair pass asks for.
const COleDateTime kUpToReminderlessRows(1.0);

} // namespace

HRESULT CDbManager::GetItemForEdit(CDbTransaction* tr, CBaseObj& item, CLoadItemParams* request)
{
    // Loading for nobody would give the item another user's view of it (private items, rights).
    if (item.GetCurrentUser().IsEmpty())
        return QLOG_ERROR(QRVN_E_MISSING_ARGUMENT, u"GetItemForEdit");
    if (tr == nullptr)
        tr = m_joined;
    if (tr != nullptr) {
        return RunDbOperation(
            [&]() -> HRESULT {
                GetItemForEditIn(*tr, item, request);
                return 0;
            },
            __FILE__, __LINE__);
    }
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadSnapshot,
        [&](CDbTransaction& own) { GetItemForEditIn(own, item, request); }, __FILE__, __LINE__);
}

int CDbManager::GetItemForEditIn(CDbTransaction& tr, CBaseObj& item, CLoadItemParams* request)
{
    switch (item.GetKind()) {
    case itemkind::kEvent:
        DbLoadEventForEdit(&GetConnection(), &tr, *item.AsEvent(), request);
        return 0;
    case itemkind::kContact:
        DbLoadContactForEdit(&GetConnection(), &tr, *item.AsContact(), request);
        return 0;
    case itemkind::kNote:
        DbLoadNoteForEdit(&GetConnection(), &tr, *item.AsNote(), request);
        return 0;
    case itemkind::kTask:
        DbLoadTaskForEdit(&GetConnection(), &tr, *item.AsTask(), request);
        return 0;
    default:
        return item.GetKind() - itemkind::kEvent;
    }
}

HRESULT CDbManager::LoadReminders(const COleDateTime& upTo)
{
    CDbEnumRemindersParams request;
    request.m_upTo = upTo;
    request.m_repairMode = 0;
    request.m_target = m_host != nullptr ? m_host->GetReminderList() : nullptr;
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbExec_E_REMINDERS(&GetConnection(), &tr, &request); }, __FILE__, __LINE__);
}

HRESULT CDbManager::RefreshEventReminders()
{
    if (IsReadOnly())
        return 0;
    CDbEnumRemindersParams request;
    request.m_upTo = kUpToReminderlessRows;
    request.m_repairMode = 1;
    request.m_target = m_host != nullptr ? m_host->GetReminderList() : nullptr;
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_E_REMINDERS(&GetConnection(), &tr, &request); }, __FILE__, __LINE__);
}

bool CDbManager::ReadAttachmentToFile(int attachmentUid, CFile& file)
{
    return RunDbTransaction(
               GetConnection(), TransactionMode::ReadNoWait,
               [&](CDbTransaction& tr) { DbExec_G_ATTACHMENT(&GetConnection(), &tr, attachmentUid, file); }, __FILE__,
               __LINE__) == 0;
}
