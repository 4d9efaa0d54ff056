/*
 * Builds and runs one upsert of the database information row and formats the text stored beside
 * the identity record. The two functions share no state: a caller makes or reads the texts first,
 * then passes them to the write.
 */
#include "dbtools/DbWriteDbInfo.h"

#include "db/CDbStatement.h"
#include "db/CSQLDataSetter.h"
#include "db/ColumnIds.h"
#include "db/DatabaseIdentity.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "core/log/ProductInfo.h"
#include "procs/DomainWidths.h"

namespace {

constexpr int kDbInfoUid = 1;

} // namespace

void DbWriteDbInfo(CDbDataBase* db, CDbTransaction* tr, const CString& info, const CString& companion)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, kDbInfoUid);
    parameters.AddString(COLID_DATA1, kText1023, info);
    parameters.AddString(COLID_DATA2, kText1023, companion);
    // Both lists come from the same container, so each placeholder in VALUES lines up with its
    // column name.
    const CStringA sql = "UPDATE OR INSERT INTO DBINFO (" + parameters.FormatParameterList(TRUE, FALSE, ",") +
                         ") VALUES (" + parameters.FormatParameterList(FALSE, TRUE, ",") + ") MATCHING (UID)";
    BindContainer(parameters, QDB_SITE);

    CDbStatement statement;
    // The chain stops at the first step that fails, so the thrown status is that step's own.
    if (statement.Allocate(db->GetHandlePtr()) != 0 || statement.Prepare(tr->GetHandlePtr(), sql.GetString()) != 0 ||
        statement.Execute(tr->GetHandlePtr(), parameters.GetRowDescriptor()) != 0 || statement.Drop() != 0)
        QDB_THROW(statement);
}

CString MakeDatabaseCompanionText()
{
    CString text;
    // Each byte is one part, highest first: 0x04000102 would give 4.0.1.2.
    text.Format(u"%s %u.%u.%u.%u", product::kName, (kDbSchemaVersion >> 24) & 0xFF, (kDbSchemaVersion >> 16) & 0xFF,
                (kDbSchemaVersion >> 8) & 0xFF, kDbSchemaVersion & 0xFF);
    return text;
}
