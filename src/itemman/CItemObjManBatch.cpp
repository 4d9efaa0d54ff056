// Many item operations as one: a command that changes many items at once (a table's delete of its
// selection) stores them in one write transaction, all or nothing, with one commit instead of one per item.

#include "itemman/CItemObjMan.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CBaseObj.h"

// Work that has to wait for a commit is queued while one transaction is open and runs at once
// otherwise, so the same delete code serves single items and batches. RunAsOneTransaction lends
// its transaction to m_db, runs body and, once the result is 0, runs the queue in the order it was
// filled. A lost connection drops the queue and repeats body from the start, so body has to bear
// being run more than once.
void CItemObjMan::AfterCommit(std::function<void()> work)
{
    if (IsInOneTransaction())
        m_afterCommit.push_back(std::move(work));
    else
        work();
}

void CItemObjMan::ForgetDeletedItemFiles(const CBaseObj& item)
{
    // The uid and flags are captured by value because the item may no longer exist when the queued
    // work runs.
    AfterCommit([this, uid = item.GetUid(), state = item.GetStateFlags()] {
        m_openFiles.RemoveDeletedItemFiles(uid, state);
    });
}

HRESULT CItemObjMan::RunAsOneTransaction(const std::function<HRESULT()>& body, const std::function<void()>& putBack)
{
    if (IsInOneTransaction())
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"One transaction inside another");
    for (;;) {
        m_afterCommit.clear();
        const HRESULT hr = RunDbTransaction(
            m_db.GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) -> HRESULT {
                m_db.JoinItemTransaction(&tr);
                HRESULT result = QRVN_E_UNEXPECTED_EXCEPTION;
                try {
                    result = body();
                } catch (...) {
                    // The transaction must be taken back from m_db on the throwing path too, or
                    // m_db would keep a pointer to an object that is gone.
                    m_db.JoinItemTransaction(nullptr);
                    throw;
                }
                m_db.JoinItemTransaction(nullptr);
                return result;
            },
            __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
        if (hr == 0) {
            std::vector<std::function<void()>> work;
            // Swapping first leaves the member empty even if a step throws.
            work.swap(m_afterCommit);
            for (const std::function<void()>& step : work)
                step();
            return 0;
        }
        m_afterCommit.clear();
        if (!IsLostConnectionCode(hr))
            return hr;
        if (RestoreConnection(nullptr) == 0)
            return QRVN_E_DB_ERROR_SHOWN;
        // Runs only before a repeat; other failures return without it, so the caller restores its
        // own objects then.
        if (putBack)
            putBack();
    }
}
