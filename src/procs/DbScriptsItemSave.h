// DbScriptsItemSave: the statement functions every save of an item shares, whatever its kind: the
// item lock taken and released inside the save's transaction, the stored modification time read
// back or stamped, the touch of an item whose own row needs no change, the item's category links,
// removal for good and the database's maintenance pass. They follow the calling frame
// (DbCallFrame.h): the caller's connection and open transaction first, failures thrown as CDbStatus*
// (logged).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "procs/LibraryExport.h"

class CBaseObj;

// The kind under which a master category is locked.
constexpr int kDbCategoryLockKind = 150;

// I_LOCK: locks the item (lockOccurrence 0: the whole item, the occurrence date is not sent) or one
// occurrence of it. deletedFlag receives FLAG_RBIN. A lock row that another transaction has written is
// thrown as QRVN_E_RECORD_BUSY (no lock taken); an item that no longer exists as QRVN_E_ITEM_GONE, one in the
// deleted items as QRVN_E_ITEM_DELETED unless acceptDeleted, and with copyModified (a local time, not 0)
// one stored later than that as QRVN_E_ITEM_CHANGED_ELSEWHERE: these three release the lock row first.
// Other failures are thrown as they are.
QRVN_PROCS_EXPORT void DbExec_I_LOCK(CDbDataBase* db, CDbTransaction* tr, int uid, int kind, const COleDateTime& occurrence,
                   BOOL lockOccurrence, BOOL acceptDeleted, int& deletedFlag, const FILETIME* copyModified);
// I_LOCK for a master category (kind 150), without checks; a lock held elsewhere is QRVN_E_RECORD_BUSY.
QRVN_PROCS_EXPORT void DbExec_I_LOCK_CATEGORY(CDbDataBase* db, CDbTransaction* tr, int categoryUid);
// D_LOCK: releases the item's lock.
QRVN_PROCS_EXPORT void DbExec_D_LOCK(CDbDataBase* db, CDbTransaction* tr, int uid);
// V_UPDATE: touches a stored item whose own row this save leaves alone, so other users learn of the
// change.
QRVN_PROCS_EXPORT void DbExec_V_UPDATE(CDbDataBase* db, CDbTransaction* tr, int uid);
// X_ITEM: removes the item for good with everything that belongs to it.
QRVN_PROCS_EXPORT void DbExec_X_ITEM(CDbDataBase* db, CDbTransaction* tr, int uid);
// The stored modification time of an item (local time). An item without a row logs QRVN_E_ITEM_GONE and
// throws the engine's no-row status (0x14000036).
QRVN_PROCS_EXPORT void DbExec_BASE(CDbDataBase* db, CDbTransaction* tr, int uid, FILETIME& modified);
// U_MODIFIED2: stamps the item as modified now by the connection's user; the new time (local) becomes
// the item's modification time.
QRVN_PROCS_EXPORT void DbExec_U_MODIFIED2(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item);
// I_CATEGORY once per category of the item, prepared once; only when the second change word has the
// categories bit (0x10) and the item has categories. A link that exists already is no error.
QRVN_PROCS_EXPORT void DbExec_I_CATEGORY(CDbDataBase* db, CDbTransaction* tr, const CBaseObj& item, DWORD fieldMask, DWORD changeFlags);
// D_CATEGORIES: removes all category links of the item.
QRVN_PROCS_EXPORT void DbExec_D_CATEGORIES(CDbDataBase* db, CDbTransaction* tr, int uid);
// With the categories bit (0x10) of the second change word: the item's links become its category list
// (D_CATEGORIES, then I_CATEGORY); without it nothing runs.
QRVN_PROCS_EXPORT void DbReplaceCategories(CDbDataBase* db, CDbTransaction* tr, const CBaseObj& item, DWORD fieldMask,
                         DWORD changeFlags);
// V_OPTIMIZE's flag of the end of a bulk write in its own transaction: only the index statistics of the
// tables the transaction changed much are recomputed, and the attachment flags stay as the triggers kept them.
constexpr int kOptimizeAfterBulkWrites = 0x2;

// V_OPTIMIZE: the maintenance pass after bulk changes; flags 0 (after an upgrade or a restore) recomputes
// every index's statistics and puts every attachment flag right.
QRVN_PROCS_EXPORT void DbExec_V_OPTIMIZE(CDbDataBase* db, CDbTransaction* tr, int flags = 0);
// V_OPTIMIZE at the end of an import, in the transaction that wrote its items (kOptimizeAfterBulkWrites): what
// it costs follows what the import wrote, not what the database holds.
QRVN_PROCS_EXPORT void DbExec_V_OPTIMIZE_AfterImport(CDbDataBase* db, CDbTransaction* tr);
