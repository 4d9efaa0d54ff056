// The transfer operations of CDbManager: moving one item into a folder, and copying or moving the items
// of a transfer request.

#include "dbman/CDbManager.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CBaseObj.h"
#include "items/CDbTransferItemsParams.h"
#include "items/CItemChangeRecord.h"
#include "items/ItemFlags.h"
#include "db/LogDbStatus.h"
#include "procs/DbItemTransfer.h"
#include "procs/DbReminders.h"
#include "procs/DbScriptsItemSave.h"

namespace {

// The reminder pass that computes the stored reminders lacking their real time (all of them, whatever
// their date).
constexpr int kReminderRepairMode = 1;
constexpr double kReminderRepairLimit = 1.0;

} // namespace

void CDbManager::MoveItemToFolderIn(CDbTransaction& tr, int targetFolderUid, CBaseObj& item)
{
    CDbTransferItemsParams request;
    tagTRANSFER_ITEM_INFO& entry = request.m_items[request.m_items.Add(tagTRANSFER_ITEM_INFO())];
    entry.sourceFolderUid = item.GetFolderUid();
    entry.targetFolderUid = targetFolderUid;
    entry.uid = item.GetUid();
    entry.kind = item.GetKind();
    entry.modified = item.GetModified();
    DbExec_M_ITEM(&GetConnection(), &tr, &request);
    if (entry.result != 0) {
        CString text;
        text.Format(u"%d", item.GetUid());
        QDB_THROW_CODE(entry.result, text);
    }
    item.SetFolderUid(entry.targetFolderUid);
    item.SetModified(entry.modified);
    item.ClearStateFlags(itemstate::kDeleted);
}

HRESULT CDbManager::MoveItemToFolder(int targetFolderUid, CBaseObj& item, DWORD fieldMask, DWORD changeFlags)
{
    return RunItemWrite(
        [&](CDbTransaction& tr) {
            MoveItemToFolderIn(tr, targetFolderUid, item);
            if (changeFlags & changemask::kChangeCategories) {
                DbExec_D_CATEGORIES(&GetConnection(), &tr, item.GetUid());
                DbExec_I_CATEGORY(&GetConnection(), &tr, item, fieldMask, changeFlags);
            }
        },
        __FILE__, __LINE__);
}

HRESULT CDbManager::TransferItems(CDbTransferItemsParams& request)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            if (request.m_copy == 0) {
                DbExec_M_ITEM(&GetConnection(), &tr, &request);
                return;
            }
            DbExec_C_ITEM2(&GetConnection(), &tr, &request);
            // A copied event has no reminder time of its own yet.
            if (request.m_items.GetSize() > 0 && request.m_items[0].kind == itemkind::kEvent) {
                CDbEnumRemindersParams reminders;
                reminders.m_upTo = COleDateTime(kReminderRepairLimit);
                reminders.m_repairMode = kReminderRepairMode;
                DbExec_E_REMINDERS(&GetConnection(), &tr, &reminders);
            }
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}
