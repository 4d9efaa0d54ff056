// The category operations of CDbManager: reload one, store, delete and move one (the loading and sorting
// of all categories belong to the base).

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "items/CCategoryObj.h"
#include "procs/DbCategories.h"
#include "procs/DbScriptsBase.h"
#include "procs/DbScriptsItemSave.h"

// Runs each category operation in its own transaction through RunDbTransaction, so a caller gets
// one result for the whole operation. The load uses the ReadNoWait mode and the changes use
// WriteWait. LoadCategory has two results to merge: a nonzero result of the transaction wins, and
// only when that is 0 does the caller see what the procedure itself returned. The stored
// procedures do the work on the rows, and the category object is passed to them by reference.
HRESULT CDbManager::LoadCategory(CCategoryObj& category)
{
    HRESULT found = 0;
    const HRESULT hr = RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { found = DbExec_G_MCATEGORY(&GetConnection(), &tr, category); }, __FILE__, __LINE__);
    return hr != 0 ? hr : found;
}

HRESULT CDbManager::SaveCategories(CCategoryObj& category, int secondId)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            // A hidden twin stands for a remote category that the synchronization owns.
            if (category.m_flags & categoryflag::kHiddenTwin) {
                // This is a plain return, not an exception, so the log line is the only trace this
                // step leaves of a skipped save.
                GetAppLog()->WriteLine(CString(u"The category is not saved: ") + category.GetName(), 3, __FILE__,
                                       __LINE__);
                return;
            }
            SaveCategoryIn(tr, category, secondId);
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbManager::DeleteCategory(int categoryUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            // The lock is taken before the delete and removed after it in the same transaction, so
            // the three calls must stay together and in this order.
            DbExec_I_LOCK_CATEGORY(&GetConnection(), &tr, categoryUid);
            DbExec_D_MCATEGORY(&GetConnection(), &tr, categoryUid);
            DbExec_D_LOCK(&GetConnection(), &tr, categoryUid);
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbManager::MoveCategory(CCategoryObj& category, int targetUid, int itemKind)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_MCATEGORY(&GetConnection(), &tr, category, targetUid, itemKind); }, __FILE__,
        __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbManager::UnhideCategories(int itemKind)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_ST_MCATEGORIES(&GetConnection(), &tr, itemKind); }, __FILE__, __LINE__,
        QRVN_E_UNEXPECTED_EXCEPTION);
}
