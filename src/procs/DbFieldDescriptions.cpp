/*
 * Runs the stored procedures on custom field descriptions, passing values as typed parameter sets
 * and reading rows through declared columns. The listing refills a column manager from a row set.
 * The writers return nothing, except the deletion, which reads one result column. The transaction
 * writer keeps references to a connection and a transaction and turns each column handed to it
 * into one insert call, so both must outlive it.
 */
#include "procs/DbFieldDescriptions.h"

#include "items/CCustomColumnMan.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DbNameTaken.h"
#include "items/ItemFlags.h"
#include "procs/DomainWidths.h"

namespace {

// What a renamed field becomes: a text field of contacts that is shown and offered.
constexpr int kRenamedFieldType = 1;
// Goes out in VAL, the column that I_FIELDDESC fills from its inUse argument.
constexpr int kRenamedFieldInUse = 1;

} // namespace

void DbExec_E_FIELDDESC(CDbDataBase* db, CDbTransaction* tr, CCustomColumnMan& columns)
{
    // The lists are emptied before the query runs, so a failure further down leaves the manager
    // empty or partly filled, not with its former content.
    columns.RemoveAll();

    CSQLDataGetter row;
    // The select text is built from this getter, so a column that the loop reads has to be
    // declared here.
    for (const int column : {COLID_FID, COLID_OBJ, COLID_FGROUP, COLID_FTYPE, COLID_VAL, COLID_F_SYSTEM})
        row.AddLongColumn(column);
    row.AddStringColumn(COLID_NAME, kName63);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_FIELDDESC", nullptr), nullptr, row, QDB_SITE);
    while (rows.Next(QDB_SITE))
        columns.AddLoadedColumn(UINT(row.GetLong(COLID_FID)), row.GetLong(COLID_OBJ), row.GetLong(COLID_FGROUP),
                                row.GetLong(COLID_FTYPE), row.GetLong(COLID_VAL), row.GetLong(COLID_F_SYSTEM) != 0,
                                row.GetString(COLID_NAME));
    rows.Drop(QDB_SITE);
}

void DbExec_I_FIELDDESC(CDbDataBase* db, CDbTransaction* tr, UINT fieldId, int objectKind, int group, int fieldType,
                        int inUse, const CString& name)
{
    CSQLDataSetter parameters;
    // The cast keeps the bits: the id 0xFFFFFFFE is sent as -2, and the UINT cast in
    // DbExec_E_FIELDDESC turns it back.
    parameters.AddLong(COLID_FID, int32_t(fieldId));
    parameters.AddLong(COLID_OBJ, objectKind);
    parameters.AddLong(COLID_FGROUP, group);
    parameters.AddLong(COLID_FTYPE, fieldType);
    parameters.AddLong(COLID_VAL, inUse);
    parameters.AddString(COLID_NAME, kName63, name);
    DbExecNoResult(db, tr, "I_FIELDDESC", &parameters, QDB_SITE);
}

void DbExec_R_FIELDDESC(CDbDataBase* db, CDbTransaction* tr, UINT oldFieldId, UINT newFieldId, int group,
                        const CString& name)
{
    CSQLDataSetter parameters;
    // The old id travels in UIDR because FID already carries the new one.
    parameters.AddLong(COLID_UIDR, int32_t(oldFieldId));
    parameters.AddLong(COLID_FID, int32_t(newFieldId));
    parameters.AddLong(COLID_OBJ, itemkind::kContact);
    parameters.AddLong(COLID_FGROUP, group);
    parameters.AddLong(COLID_FTYPE, kRenamedFieldType);
    parameters.AddLong(COLID_VAL, kRenamedFieldInUse);
    parameters.AddString(COLID_NAME, kName63, name);
    DbExecNoResult(db, tr, "R_FIELDDESC", &parameters, QDB_SITE);
}

void DbExec_D_FIELDDESC(CDbDataBase* db, CDbTransaction* tr, UINT fieldId, int& result)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_FID, int32_t(fieldId));
    CSQLDataGetter row;
    row.AddLongColumn(COLID_RESULT);
    // The lambda fills row while the wrapper watches for the listed status. If an exception leaves
    // the wrapper, result keeps the value the caller gave it.
    RunRefusingTakenName(
        db, {kDbStatusUniqueKeyViolation}, false,
        [&] { DbExecOneRow(db, tr, "D_FIELDDESC", &parameters, row, QDB_SITE); }, QDB_SITE);
    result = row.GetLong(COLID_RESULT);
}

void CTransactionFieldDescWriter::WriteFieldDesc(const CCustomColumnMan::CCustomColumn& column)
{
    DbExec_I_FIELDDESC(&m_db, &m_tr, column.m_fieldId, column.m_objectKind, column.m_group, column.m_fieldType,
                       column.m_inUse, column.m_name);
}
