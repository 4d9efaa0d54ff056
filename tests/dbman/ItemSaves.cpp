/*
 * Forwards saves to the manager with zero change words and runs the editor's load procedures in a
 * no-wait read transaction on the manager's connection. The saves hand back the manager's result,
 * while the update inside a caller's transaction reports failure only by exception. The loads
 * first put the uid and the user into the object, because the procedures get no separate argument
 * for them.
 */
#include "dbman/ItemSaves.h"

#include "items/CLoadItemParams.h"
#include "procs/DbContactForEdit.h"
#include "procs/DbEventForEdit.h"

namespace itemsaves {

namespace {

// The load flag that has a new series written with its stored exceptions.
constexpr DWORD kWithExceptions = 0x00010000;

} // namespace

HRESULT SaveContact(CDbManager& manager, CContactObj& contact)
{
    return manager.SaveContact(contact, 0, 0);
}

void UpdateContactIn(CDbManager& manager, CDbTransaction& tr, CContactObj& contact)
{
    manager.UpdateContactIn(tr, contact, 0, 0);
}

HRESULT SaveEvent(CDbManager& manager, CEventObj& event)
{
    // Only an event with uid 0 that has exceptions gets the flag; any other event keeps the load
    // flags it came with.
    if (event.GetUid() == 0 && event.GetExceptionCount() > 0)
        event.SetLoadFlags(kWithExceptions);
    return manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0);
}

HRESULT LoadContact(CDbManager& manager, int uid, CContactObj& contact)
{
    contact.SetUid(uid);
    contact.SetCurrentUser(manager.GetConnection().GetUser());
    return RunDbTransaction(
        manager.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbLoadContactForEdit(&manager.GetConnection(), &tr, contact, nullptr); }, __FILE__,
        __LINE__);
}

HRESULT LoadEvent(CDbManager& manager, int uid, CEventObj& event)
{
    event.SetUid(uid);
    event.SetCurrentUser(manager.GetConnection().GetUser());
    CLoadItemParams request(0.0, &event, 0); // every stored occurrence in full
    return RunDbTransaction(
        manager.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbLoadEventForEdit(&manager.GetConnection(), &tr, event, &request); }, __FILE__,
        __LINE__);
}

} // namespace itemsaves
