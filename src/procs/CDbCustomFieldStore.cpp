/*
 * Gives each custom-field operation its own transaction by handing the statements to
 * RunDbTransaction as a lambda; the HRESULT that comes back is the operation's result.
 */
#include "procs/CDbCustomFieldStore.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "procs/DbFieldDescriptions.h"
#include "db/DbOperationBoundary.h"
#include "platform/base/Exceptions.h"
#include "db/LogDbStatus.h"

// This store has no memory handler of its own: memory exhaustion is an unexpected failure here.

HRESULT CDbCustomFieldStore::WriteFieldDescs(const std::function<void(IFieldDescWriter&)>& write)
{
    return RunDbTransaction(
        m_db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            // The writer is bound to this transaction and dies with the lambda, so the callback
            // must not keep the reference. Everything one callback writes is committed or rolled
            // back together.
            CTransactionFieldDescWriter writer(m_db, tr);
            write(writer);
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbCustomFieldStore::ReplaceFieldDesc(UINT oldId, const CCustomColumnMan::CCustomColumn& column)
{
    return RunDbTransaction(
        m_db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            DbExec_R_FIELDDESC(&m_db, &tr, oldId, column.m_fieldId, column.m_group, column.m_name);
        },
        __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

HRESULT CDbCustomFieldStore::DeleteFieldDesc(UINT fieldId, int& result)
{
    // result is handed to the statement before the commit, so look at the returned HRESULT before
    // using it.
    return RunDbTransaction(
        m_db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_D_FIELDDESC(&m_db, &tr, fieldId, result); }, __FILE__, __LINE__,
        QRVN_E_UNEXPECTED_EXCEPTION);
}
