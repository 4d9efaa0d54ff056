/*
 * Turns exceptions from a database operation into a logged result code, and runs a body inside a
 * transaction. RunDbTransaction does its start, body and commit within RunDbOperation, so a failed
 * start or commit is reported the same way as an exception from the body.
 */
#include "db/DbOperationBoundary.h"

#include "core/log/ResultCodesProgram.h"
#include "db/CDbDataBase.h"
#include "db/CDbStatus.h"
#include "core/log/CLogMan.h"
#include "platform/base/Exceptions.h"
#include "db/LogDbStatus.h"

#include <new>

HRESULT RunDbOperation(const std::function<HRESULT()>& body, const char* sourceFile, int sourceLine,
                       HRESULT memoryCode)
{
    HRESULT hr = S_OK;
    try {
        // A code the body returns, even a failure, leaves here unlogged; only the catch branches
        // reach LogError below.
        return body();
    } catch (CDbStatus* status) {
        hr = status->GetCode();
        status->CheckAndLog(nullptr);
        delete status;
    } catch (CMemoryException* e) {
        e->Delete();
        hr = memoryCode;
    } catch (const std::bad_alloc&) {
        hr = memoryCode;
    } catch (CException* e) {
        e->Delete();
        hr = QRVN_E_UNEXPECTED_EXCEPTION;
    } catch (...) {
        hr = QRVN_E_UNEXPECTED_EXCEPTION;
    }
    return GetAppLog()->LogError(hr, CString(), CString(), 3, sourceFile, sourceLine);
}

HRESULT RunDbTransaction(CDbDataBase& db, TransactionMode mode, const std::function<HRESULT(CDbTransaction&)>& body,
                         const char* sourceFile, int sourceLine, HRESULT memoryCode)
{
    return RunDbOperation(
        [&]() -> HRESULT {
            // Being local to the lambda, the transaction is destroyed by unwinding before
            // RunDbOperation's handler runs and logs.
            CDbTransaction tr; // rolls back on the way out unless committed
            if (tr.Start(db.GetHandlePtr(), mode) != 0)
                ThrowDbStatus(tr, sourceFile, sourceLine);
            if (const HRESULT result = body(tr); result != 0)
                return result; // rolled back by the transaction's destructor
            if (tr.Commit() != 0)
                ThrowDbStatus(tr, sourceFile, sourceLine);
            return S_OK;
        },
        sourceFile, sourceLine, memoryCode);
}
