// ICustomFieldStore and IFieldDescWriter: how the custom-field manager's definitions reach the
// database (the FIELDDESC rows, procedures I_FIELDDESC, R_FIELDDESC and D_FIELDDESC). The database
// layer implements both; the item model only states what it needs, so it does not depend on that
// layer. Every operation of the store runs in a write-wait transaction of its own on the database
// manager's connection and follows the manager's operation rules: a failure anywhere rolls the
// transaction back, is logged where it happens and comes back as its code (a thrown database status
// as its code, anything else, memory exhaustion included, as 0x80040559). Success is 0 alone: the
// engine's status codes are positive numbers.
#pragma once

#include "items/CCustomColumnMan.h"
#include "items/LibraryExport.h"

#include <functional>

class QRVN_ITEMS_EXPORT IFieldDescWriter {
public:
    virtual ~IFieldDescWriter() = default;
    // Inserts the definition's row or replaces the row of its field id (I_FIELDDESC: id, object
    // kind, group, type, in use, name) in the writer's transaction. A failure throws, as every
    // statement of an open transaction does.
    virtual void WriteFieldDesc(const CCustomColumnMan::CCustomColumn& column) = 0;
};

class QRVN_ITEMS_EXPORT ICustomFieldStore {
public:
    virtual ~ICustomFieldStore() = default;
    // Starts a transaction, hands a writer over it to write, and commits when write returns.
    virtual HRESULT WriteFieldDescs(const std::function<void(IFieldDescWriter&)>& write) = 0;
    // R_FIELDDESC: replaces the row of oldId by a row under the definition's id, with object kind 4,
    // the definition's group, type 1, in use 1 and its name (up to 63 characters); commits.
    virtual HRESULT ReplaceFieldDesc(UINT oldId, const CCustomColumnMan::CCustomColumn& column) = 0;
    // D_FIELDDESC: deletes the row of the id and gives the procedure's RESULT (1: values of the field
    // remain, so the definition stays, hidden); commits.
    virtual HRESULT DeleteFieldDesc(UINT fieldId, int& result) = 0;
};
