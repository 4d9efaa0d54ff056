// DbOperationBoundary: the edge of a database operation, where exceptions thrown inside become the
// operation's result code. A thrown CDbStatus* gives its GetCode (checked and logged, then deleted);
// a memory exception memoryCode (0x8007000E unless the caller has no memory handler and wants
// 0x80040559); anything else 0x80040559. Each is logged with the source position of the operation.
#pragma once

#include "db/CDbTransaction.h"
#include "db/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "core/log/ResultCodes.h"

#include <functional>

class CDbDataBase;

QRVN_DB_EXPORT HRESULT RunDbOperation(const std::function<HRESULT()>& body, const char* sourceFile, int sourceLine,
                       HRESULT memoryCode = QRVN_E_OUT_OF_MEMORY);

// Runs body between the start and the commit of a transaction of the mode on the connection, inside
// the boundary above. The transaction rolls back on every failure.
QRVN_DB_EXPORT HRESULT RunDbTransaction(CDbDataBase& db, TransactionMode mode, const std::function<void(CDbTransaction&)>& body,
                         const char* sourceFile, int sourceLine, HRESULT memoryCode = QRVN_E_OUT_OF_MEMORY);

#define QDB_OPERATION(body) RunDbOperation((body), __FILE__, __LINE__)
