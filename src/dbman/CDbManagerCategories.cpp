// The category operations of CDbManager (the loading and sorting of all categories belong to the base).

#include "dbman/CDbManager.h"

#include "items/CCategoryObj.h"
#include "procs/DbScriptsBase.h"

HRESULT CDbManager::LoadCategory(CCategoryObj& category)
{
    HRESULT found = 0;
    const HRESULT hr = RunInTransaction(
        TransactionMode::ReadNoWait, [&](CDbTransaction& tr) { found = DbExec_G_MCATEGORY(&m_db, &tr, category); },
        __FILE__, __LINE__);
    return hr != 0 ? hr : found;
}
