// Items of DBA stored as the saves store them, through the stored-procedure writers in one transaction
// of the manager each, for the tests of the enumerations and loads: the item's row, its categories, an
// event's stored occurrences and reminder, a contact's additional values, field order and attachments. The items
// come back with their new uid and stored modification time.
#pragma once

#include "dbman/CDbManager.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"

namespace storeditems {

// New items of DBA in the folder, each with a GUID of its own.
CEventObj NewEvent(int folderUid, const char16_t* name);
CNoteObj NewNote(int folderUid, const char16_t* name);
CTaskObj NewTask(int folderUid, const char16_t* name);
CContactObj NewContact(int folderUid);

// 0 or the code of the failed write.
HRESULT Store(CDbManager& manager, CEventObj& event);
HRESULT Store(CDbManager& manager, CNoteObj& note);
HRESULT Store(CDbManager& manager, CTaskObj& task);
HRESULT Store(CDbManager& manager, CContactObj& contact);

} // namespace storeditems
