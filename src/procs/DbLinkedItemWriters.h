// DbLinkedItemWriters: the writers of an item's links to other items (I_LINKEDITEM, D_LINKEDITEM), in the
// calling frame (DbCallFrame.h): the caller's connection and open write transaction first, failures
// thrown as CDbStatus* (logged). The links are read by DbExec_E_LINKEDITEMS (DbItemAttachments.h).
//
// Link records carry a pending state (linkstate in CLinkedItemContainer.h). The list changes as the save
// goes on, whether the caller's transaction commits or not.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/PlatformTypes.h"
#include "procs/LibraryExport.h"

class CBaseObj;
class CEventInstance;
class CLinkedItemInfo;
class COleDateTime;

// Stores the pending changes of the link list of the stored exception when one is given, else of the
// item; nothing unless changeFlags has 0x4000 (the links changed). New links (state 1) are inserted,
// removed ones (state 2) deleted and dropped from the list, unless the procedure kept them as series
// links hidden in the occurrence (state 3).
QRVN_PROCS_EXPORT void DbSaveLinkedItems(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                       DWORD fieldMask, DWORD changeFlags);
// Links the record's item to item itemUid, to its occurrence at instanceDate when occurrence is set. A
// link that is stored already is no failure (the database's refusal stays in the log). The record
// returns to state 0.
QRVN_PROCS_EXPORT void DbExec_I_LINKEDITEM(CDbDataBase* db, CDbTransaction* tr, int itemUid, const COleDateTime& instanceDate,
                         int occurrence, CLinkedItemInfo& entry);
// Takes the link from the item or from the exception's occurrence; a series link that the procedure
// keeps hidden in the occurrence becomes state 3 with flags 1.
QRVN_PROCS_EXPORT void DbExec_D_LINKEDITEM(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception,
                         CLinkedItemInfo& entry);
