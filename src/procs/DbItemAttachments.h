// DbItemAttachments: the attachment list (E_ATTACHMENTS) and the link list (E_LINKEDITEMS) of an item or
// of one stored exception of a recurring event, read for editing in the calling frame (DbCallFrame.h);
// failures are thrown as CDbStatus*.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "procs/LibraryExport.h"

class CBaseObj;
class CEventInstance;

// Appends the stored attachments to the exception's list when one is given (only when the exception
// is stored), else to the item's, whose has-attachments flag then follows the list. A row that hides a
// series attachment in the occurrence marks the list's entry of that attachment and adds nothing.
QRVN_PROCS_EXPORT void DbExec_E_ATTACHMENTS(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception);
// The same for the linked items; the item's has-linked-items flag follows its list.
QRVN_PROCS_EXPORT void DbExec_E_LINKEDITEMS(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, CEventInstance* exception);
