// CDbCustomFieldStore: the database side of the custom-field manager (ICustomFieldStore): each operation
// runs the field-description statements (DbFieldDescriptions.h) in a write-wait transaction of its own on
// the given connection and commits. A failure rolls the transaction back, is logged with this file's
// position and comes back as its code: a thrown database status as its code, anything else (memory
// exhaustion included) as 0x80040559.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/ICustomFieldStore.h"
#include "procs/LibraryExport.h"

class QRVN_PROCS_EXPORT CDbCustomFieldStore : public ICustomFieldStore {
public:
    // The connection must outlive the store.
    explicit CDbCustomFieldStore(CDbDataBase& db) : m_db(db) {}

    HRESULT WriteFieldDescs(const std::function<void(IFieldDescWriter&)>& write) override;
    HRESULT ReplaceFieldDesc(UINT oldId, const CCustomColumnMan::CCustomColumn& column) override;
    HRESULT DeleteFieldDesc(UINT fieldId, int& result) override;

private:
    CDbDataBase& m_db;
};
