// CDbContactFamily: the contact operations of a session: the save of a contact (with its field values and
// field order), the insert the item writer calls, and the delete.
// CDbManager's functions of the same names delegate here (CDbManager.h says what each does); the
// family keeps no state of its own, so a caller makes one over the session where it needs it.
#pragma once

#include "dbman/CDbManagerBase.h"
#include "dbman/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CDbManager;
class CContactObj;
class CDbDataBase;
class CDbTransaction;

// The contact's own rows in a save on any session's connection (the synchronization's too): an
// insert writes the contact (I_CONTACT), then its field values and field order; an update writes the
// contact (U_CONTACT) and rewrites the field values and their order when the change touches them.
// The rows carry steps.modifier as their modifier.
QRVN_DBMAN_EXPORT void SetContactRowSteps(ItemSaveSteps& steps, CDbDataBase& db, CContactObj& contact, bool insert);

class CDbContactFamily {
public:
    explicit CDbContactFamily(CDbManager& session) : m_session(session) {}

    HRESULT InsertContact(CDbTransaction* tr, CContactObj* contact);
    HRESULT SaveContact(CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    void SaveContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    void InsertContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    void UpdateContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    HRESULT DeleteContact(CContactObj& contact, BOOL forGood);
    void DeleteContactIn(CDbTransaction& tr, int deletedFolderUid, CContactObj& contact, BOOL forGood);

private:
    CDbManager& m_session;
};
