// The saves and loads of contacts and events through the database manager, as the item manager calls
// them (the saves with the kinds' default change words), for the tests of concurrent writers and of a
// save cut short by a killed process.
#pragma once

#include "dbman/CDbManager.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"

namespace itemsaves {

// CDbManager::SaveContact: insert when its uid is 0, else update under the item lock, in a write-wait
// transaction of its own. 0 or the code (0x800405C5 changed meanwhile, 0x800405B2 busy ...).
HRESULT SaveContact(CDbManager& manager, CContactObj& contact);
// CDbManager::UpdateContactIn: the body of the update in the caller's transaction (the lock taken and
// released in it); throws CDbStatus* on failure.
void UpdateContactIn(CDbManager& manager, CDbTransaction& tr, CContactObj& contact);
// CDbManager::SaveEvent of the whole event; a new series is stored with its exceptions.
HRESULT SaveEvent(CDbManager& manager, CEventObj& event);

// Reads the stored contact or event of the uid completely, as the editor loads it, for the manager's
// user. 0 or the code (0x800405C0 when it is gone).
HRESULT LoadContact(CDbManager& manager, int uid, CContactObj& contact);
HRESULT LoadEvent(CDbManager& manager, int uid, CEventObj& event);

} // namespace itemsaves
