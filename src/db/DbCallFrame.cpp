#include "db/DbCallFrame.h"

#include "platform/base/Exceptions.h"
#include "db/LogDbStatus.h"
#include "core/log/ResultCodes.h"

namespace {

bool HasFields(const CSQLDataContainer* container) { return container != nullptr && container->GetFieldCount() > 0; }

CStringA ParameterMarks(const CSQLDataContainer* parameters)
{
    if (!HasFields(parameters))
        return CStringA();
    return "(" + parameters->FormatParameterList(FALSE, TRUE, ",") + ")";
}

} // namespace

CStringA BuildProcedureCallText(const char* procedure, const CSQLDataContainer* parameters)
{
    return CStringA("EXECUTE PROCEDURE ") + procedure + ParameterMarks(parameters);
}

CStringA BuildProcedureSelectText(const CSQLDataContainer& columns, const char* procedure,
                                  const CSQLDataContainer* parameters)
{
    return "SELECT " + columns.FormatParameterList(TRUE, FALSE, ",") + " FROM " + procedure +
           ParameterMarks(parameters);
}

CStringA BuildTableSelectText(const CSQLDataContainer& columns, const char* table, const CSQLDataContainer* conditions,
                              const char* orderBy)
{
    CStringA text = "SELECT " + columns.FormatParameterList(TRUE, FALSE, ",") + " FROM " + table;
    if (HasFields(conditions))
        text += " WHERE " + conditions->FormatParameterList(TRUE, TRUE, " AND ");
    if (orderBy != nullptr && *orderBy != '\0')
        text += CStringA(" ORDER BY ") + orderBy;
    return text;
}

CString OneCharText(char letter) { return CString(char16_t(BYTE(letter))); }

void AddOptionalString(CSQLDataContainer& container, int columnId, int lengthChars, const CString& text)
{
    container.AddString(columnId, lengthChars, text, text.IsEmpty() ? 1 : 0);
}

void AddActionLetter(CSQLDataContainer& container, int columnId, char letter)
{
    container.AddText(columnId, 1, OneCharText(letter));
}

void AddOptionalDateTime(CSQLDataContainer& container, int columnId, const COleDateTime* value)
{
    container.AddDateTime(columnId, value != nullptr ? *value : COleDateTime(), value == nullptr ? 1 : 0);
}

void BindContainer(CSQLDataContainer& container, DbCallSite site)
{
    if (!container.AllocSQLDA())
        AfxThrowMemoryException();
    if (!container.BindSQLDA(1))
        ThrowDbCode(QRVN_E_INVALID_DATA, u"Statement values cannot be bound", CString(), site.file, site.line);
}

void DbExecNoResult(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CSQLDataSetter* parameters,
                    DbCallSite site)
{
    const CStringA sql = BuildProcedureCallText(procedure, parameters);
    XSQLDA* input = nullptr;
    if (HasFields(parameters)) {
        BindContainer(*parameters, site);
        input = parameters->GetSQLDA();
    }
    if (db->ExecuteImmediate(tr->GetHandlePtr(), sql.GetString(), input) != 0)
        ThrowDbStatus(*db, site.file, site.line);
}

void DbExecOneRow(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CSQLDataSetter* parameters,
                  CSQLDataGetter& columns, DbCallSite site)
{
    const CStringA sql = BuildProcedureCallText(procedure, parameters);
    XSQLDA* input = nullptr;
    if (HasFields(parameters)) {
        BindContainer(*parameters, site);
        input = parameters->GetSQLDA();
    }
    BindContainer(columns, site);
    if (db->ExecuteImmediate2(tr->GetHandlePtr(), sql.GetString(), input, columns.GetSQLDA()) != 0)
        ThrowDbStatus(*db, site.file, site.line);
}

void CDbRowSet::Open(const CStringA& sql, CSQLDataSetter* parameters, CSQLDataGetter& columns, DbCallSite site)
{
    m_columns = &columns;
    if (m_statement.Allocate(m_db->GetHandlePtr()) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
    if (!columns.AllocSQLDA())
        AfxThrowMemoryException();
    if (m_statement.Prepare(m_tr->GetHandlePtr(), sql.GetString(), columns.GetSQLDA()) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
    XSQLDA* input = nullptr;
    if (HasFields(parameters)) {
        if (!parameters->AllocSQLDA())
            AfxThrowMemoryException();
        if (m_statement.DescribeBind(parameters->GetSQLDA()) != 0)
            ThrowDbStatus(m_statement, site.file, site.line);
        if (!parameters->BindSQLDA(1))
            ThrowDbCode(QRVN_E_INVALID_DATA, u"Statement parameters cannot be bound", CString(), site.file, site.line);
        input = parameters->GetSQLDA();
    }
    if (!columns.BindSQLDA(1))
        ThrowDbCode(QRVN_E_INVALID_DATA, u"Statement columns cannot be bound", CString(), site.file, site.line);
    if (m_statement.Execute(m_tr->GetHandlePtr(), input) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
}

bool CDbRowSet::Next(DbCallSite site)
{
    const HRESULT code = m_statement.Fetch(m_columns->GetSQLDA());
    if (code == 0)
        return true;
    if (code == kDbFetchNoMoreRows)
        return false;
    ThrowDbStatus(m_statement, site.file, site.line);
}

void CDbRowSet::FetchOne(DbCallSite site)
{
    if (m_statement.Fetch(m_columns->GetSQLDA()) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
}

void CDbRowSet::Drop(DbCallSite site)
{
    if (m_statement.Drop() != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
}
