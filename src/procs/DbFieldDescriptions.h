// DbFieldDescriptions: the statement functions of the custom field descriptions (CUSTOM_FIELD_DESC), which
// all users of the database share, in the calling frame (DbCallFrame.h): the caller's connection and
// open transaction first, failures thrown as CDbStatus* with the source position. Field ids are 32-bit
// checksums and cross the boundary as they are (bit for bit in a signed column).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/ICustomFieldStore.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

class CCustomColumnMan;

// Empties the manager's lists and refills them: a predefined description (F_SYSTEM not 0) goes to the
// predefined list, any other to the user-defined one, each unchanged.
QRVN_PROCS_EXPORT void DbExec_E_FIELDDESC(CDbDataBase* db, CDbTransaction* tr, CCustomColumnMan& columns);

// Stores one description (inserted, or replacing the one with the same id); the name is cut to 63
// characters.
QRVN_PROCS_EXPORT void DbExec_I_FIELDDESC(CDbDataBase* db, CDbTransaction* tr, UINT fieldId, int objectKind, int group, int fieldType,
                        int inUse, const CString& name);

// Moves a user-defined contact field from its old id to the id of its new name: kind 4, type 1, in use.
QRVN_PROCS_EXPORT void DbExec_R_FIELDDESC(CDbDataBase* db, CDbTransaction* tr, UINT oldFieldId, UINT newFieldId, int group,
                        const CString& name);

// Deletes a description; result 1 when the database keeps it (hidden, as contacts still hold values of
// the field), another value when it is gone. A unique-key violation fails with 0x800405C6.
QRVN_PROCS_EXPORT void DbExec_D_FIELDDESC(CDbDataBase* db, CDbTransaction* tr, UINT fieldId, int& result);

// I_FIELDDESC for each definition the custom-field manager hands over, in the caller's transaction.
class QRVN_PROCS_EXPORT CTransactionFieldDescWriter : public IFieldDescWriter {
public:
    CTransactionFieldDescWriter(CDbDataBase& db, CDbTransaction& tr) : m_db(db), m_tr(tr) {}
    void WriteFieldDesc(const CCustomColumnMan::CCustomColumn& column) override;

private:
    CDbDataBase& m_db;
    CDbTransaction& m_tr;
};
