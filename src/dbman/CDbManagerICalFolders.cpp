// What CDbManager reads of the internet-calendar subscriptions of calendar folders.

#include "dbman/CDbManager.h"

#include "items/CInternetCalendarFoldersStorage.h"
#include "procs/DbICalFolders.h"

// Fetches one internet-calendar subscription or the whole set, each through one procedure in its
// own transaction, passing the caller's object by reference. Both open the transaction with
// WriteWait, unlike the folder loads, which use ReadNoWait.
HRESULT CDbManager::GetICalFolder(CInternetCalendarFolderInfo& subscription)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_S_G_ICAL_FOLDER(&GetConnection(), &tr, subscription); }, __FILE__, __LINE__);
}

HRESULT CDbManager::EnumICalFolders(CInternetCalendarFoldersStorage& subscriptions)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_S_E_ICAL_FOLDER(&GetConnection(), &tr, subscriptions); }, __FILE__, __LINE__);
}
