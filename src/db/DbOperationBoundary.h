// DbOperationBoundary: the edge of a database operation, where exceptions thrown inside become the
// operation's result code. A thrown CDbStatus* gives its GetCode (checked and logged, then deleted);
// a memory exception 0x8007000E; anything else 0x80040559. Each is logged with the source position
// of the operation.
#pragma once

#include "PlatformTypes.h"

#include <functional>

HRESULT RunDbOperation(const std::function<HRESULT()>& body, const char* sourceFile, int sourceLine);

#define QDB_OPERATION(body) RunDbOperation((body), __FILE__, __LINE__)
