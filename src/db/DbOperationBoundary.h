// DbOperationBoundary: the edge of a database operation, where exceptions thrown inside become the
// operation's result code. A thrown CDbStatus* gives its GetCode (checked and logged, then deleted);
// a memory exception memoryCode (0x8007000E unless the caller has no memory handler and wants
// 0x80040559); anything else 0x80040559. Each is logged with the source position of the operation.
#pragma once

#include "core/log/ResultCodeBasics.h"
#include "db/CDbTransaction.h"
#include "db/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <type_traits>

class CDbDataBase;

QRVN_DB_EXPORT HRESULT RunDbOperation(const std::function<HRESULT()>& body, const char* sourceFile, int sourceLine,
                       HRESULT memoryCode = QRVN_E_OUT_OF_MEMORY);

// The transaction boundary of every database operation: runs body between the start and the commit of
// a transaction of the mode on the connection, inside the boundary above. A body that answers a code
// commits only when it answers 0; another answer rolls the transaction back and is the result. The
// transaction rolls back on every failure.
QRVN_DB_EXPORT HRESULT RunDbTransaction(CDbDataBase& db, TransactionMode mode, const std::function<HRESULT(CDbTransaction&)>& body,
                         const char* sourceFile, int sourceLine, HRESULT memoryCode = QRVN_E_OUT_OF_MEMORY);
// The same for a body that only ends by throwing: it commits whenever body returns.
template <typename Body>
HRESULT RunDbTransaction(CDbDataBase& db, TransactionMode mode, Body&& body, const char* sourceFile, int sourceLine,
                         HRESULT memoryCode = QRVN_E_OUT_OF_MEMORY)
    requires std::is_void_v<std::invoke_result_t<Body&, CDbTransaction&>>
{
    return RunDbTransaction(
        db, mode, std::function<HRESULT(CDbTransaction&)>([&body](CDbTransaction& tr) -> HRESULT {
            body(tr);
            return 0;
        }),
        sourceFile, sourceLine, memoryCode);
}

#define QDB_OPERATION(body) RunDbOperation((body), __FILE__, __LINE__)
