// CDbCategoryFamily: reload one category, store, delete and move one (the loading and sorting of
// all categories belong to the session's base).

#include "dbman/CDbCategoryFamily.h"

#include "core/log/ResultCodesProgram.h"
#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "items/CCategoryObj.h"
#include "procs/DbCategories.h"
#include "procs/DbScriptsBase.h"
#include "procs/DbScriptsItemSave.h"

// Two results can come back: a failure of the transaction takes precedence, otherwise the caller
// gets the code the read procedure returned for this category.
HRESULT CDbCategoryFamily::LoadCategory(CCategoryObj& category)
{
    HRESULT found = 0;
    const HRESULT hr = RunDbTransaction(
        m_session.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { found = DbExec_G_MCATEGORY(&m_session.GetConnection(), &tr, category); }, __FILE__,
        __LINE__);
    return hr != 0 ? hr : found;
}

// Stores one category in a write transaction of its own. A hidden twin is skipped with a log line
// and a normal return from the body, so the result does not tell the caller that nothing was
// stored.
HRESULT CDbCategoryFamily::SaveCategories(CCategoryObj& category, int secondId)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            // A hidden twin stands for a remote category that the synchronization owns.
            if (category.m_flags & categoryflag::kHiddenTwin) {
                GetAppLog()->WriteLine(CString(u"The category is not saved: ") + category.GetName(), 3, __FILE__,
                                       __LINE__);
                return;
            }
            m_session.SaveCategoryIn(tr, category, secondId);
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbCategoryFamily::DeleteCategory(int categoryUid)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            // The lock row is written before the delete and removed after it, all in one
            // transaction. A step that throws keeps the later ones from running.
            DbExec_I_LOCK_CATEGORY(&m_session.GetConnection(), &tr, categoryUid);
            DbExec_D_MCATEGORY(&m_session.GetConnection(), &tr, categoryUid);
            DbExec_D_LOCK(&m_session.GetConnection(), &tr, categoryUid);
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbCategoryFamily::MoveCategory(CCategoryObj& category, int targetUid, int itemKind)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_MCATEGORY(&m_session.GetConnection(), &tr, category, targetUid, itemKind); },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

// Works on a whole item kind with one procedure call; no single category is named.
HRESULT CDbCategoryFamily::UnhideCategories(int itemKind)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_ST_MCATEGORIES(&m_session.GetConnection(), &tr, itemKind); }, __FILE__,
        __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

// Opens no transaction, so the caller decides when the row is committed. The hidden-twin test of
// SaveCategories is not made here: a caller that must leave such categories alone has to test the
// flag itself.
void CDbCategoryFamily::WriteImportedCategoryIn(CDbTransaction& tr, CCategoryObj& category, int secondId)
{
    DbExec_IU_MCATEGORY(&m_session.GetConnection(), &tr, category, secondId);
}
