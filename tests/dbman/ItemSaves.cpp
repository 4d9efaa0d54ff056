#include "ItemSaves.h"

#include "items/CLoadItemParams.h"
#include "procs/DbAttachmentWriters.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactForEdit.h"
#include "procs/DbContactWriters.h"
#include "procs/DbEventForEdit.h"
#include "procs/DbEventWriters.h"

namespace itemsaves {

namespace {

constexpr DWORD kContactFieldMask = 0xFEFF;
constexpr DWORD kContactChangeFlags = 0x2F39;
constexpr DWORD kEventFieldMask = 0x7F0;
constexpr DWORD kEventChangeFlags = 0xF7B;

void WriteContactValues(CDbManager& manager, CDbTransaction& tr, CContactObj& contact)
{
    DbExec_I_FIELDVALUE(&manager.m_db, &tr, contact);
    DbExec_I_CONTACT_FIELDORDER(&manager.m_db, &tr, contact);
}

ItemSaveSteps ContactSteps(CDbManager& manager, CContactObj& contact, bool insert)
{
    ItemSaveSteps steps;
    if (insert) {
        steps.writeItem = [&](CDbTransaction& tr, DWORD, DWORD) { DbExec_I_CONTACT(&manager.m_db, &tr, contact); };
        steps.writeChildRows = [&](CDbTransaction& tr, DWORD, DWORD) { WriteContactValues(manager, tr, contact); };
    } else {
        steps.writeItem = [&](CDbTransaction& tr, DWORD fieldMask, DWORD changeFlags) {
            DbExec_U_CONTACT(&manager.m_db, &tr, contact, fieldMask, changeFlags);
            DbExec_D_FIELDVALUES(&manager.m_db, &tr, contact.GetUid());
            DbExec_D_CONTACT_FIELDORDERS(&manager.m_db, &tr, contact.GetUid());
            WriteContactValues(manager, tr, contact);
        };
    }
    steps.writeAttachments = [&](CDbTransaction& tr, DWORD fieldMask, DWORD changeFlags) {
        DbSaveAttachments(&manager.m_db, &tr, contact, nullptr, fieldMask, changeFlags);
    };
    return steps;
}

void WriteExceptions(CDbManager& manager, CDbTransaction& tr, CEventObj& event)
{
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        CEventInstance& exception = *event.GetExceptionAt(i);
        if (exception.IsDeleted())
            DbExec_I_EVENTX(&manager.m_db, &tr, event, exception, 3, 0);
        else
            DbExec_I_EVENTX(&manager.m_db, &tr, event, exception, 0xC1, 0x49);
    }
}

} // namespace

HRESULT SaveContact(CDbManager& manager, CContactObj& contact)
{
    const bool insert = contact.GetUid() == 0;
    const ItemSaveSteps steps = ContactSteps(manager, contact, insert);
    return manager.RunItemOperation(
        TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            if (insert)
                manager.InsertItemIn(tr, contact, kContactFieldMask, kContactChangeFlags, steps);
            else
                manager.UpdateItemIn(tr, contact, kContactFieldMask, kContactChangeFlags, steps);
        },
        __FILE__, __LINE__);
}

void UpdateContactIn(CDbManager& manager, CDbTransaction& tr, CContactObj& contact)
{
    manager.UpdateItemIn(tr, contact, kContactFieldMask, kContactChangeFlags, ContactSteps(manager, contact, false));
}

HRESULT SaveEvent(CDbManager& manager, CEventObj& event)
{
    const bool insert = event.GetUid() == 0;
    ItemSaveSteps steps;
    steps.writeItem = [&](CDbTransaction& tr, DWORD fieldMask, DWORD changeFlags) {
        if (!insert) {
            DbExec_U_EVENT(&manager.m_db, &tr, event, fieldMask, changeFlags);
            return;
        }
        DbExec_I_EVENT(&manager.m_db, &tr, event, nullptr);
        WriteExceptions(manager, tr, event);
    };
    return manager.RunItemOperation(
        TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            if (insert)
                manager.InsertItemIn(tr, event, kEventFieldMask, kEventChangeFlags, steps);
            else
                manager.UpdateItemIn(tr, event, kEventFieldMask, kEventChangeFlags, steps);
        },
        __FILE__, __LINE__);
}

HRESULT LoadContact(CDbManager& manager, int uid, CContactObj& contact)
{
    contact.SetUid(uid);
    contact.SetCurrentUser(manager.m_db.GetUser());
    return manager.RunItemOperation(
        TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbLoadContactForEdit(&manager.m_db, &tr, contact, nullptr); }, __FILE__, __LINE__);
}

HRESULT LoadEvent(CDbManager& manager, int uid, CEventObj& event)
{
    event.SetUid(uid);
    event.SetCurrentUser(manager.m_db.GetUser());
    CLoadItemParams request(0.0, &event, 0); // every stored occurrence in full
    return manager.RunItemOperation(
        TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbLoadEventForEdit(&manager.m_db, &tr, event, &request); }, __FILE__, __LINE__);
}

} // namespace itemsaves
