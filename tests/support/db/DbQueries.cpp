/*
 * Runs SQL for the tests, with one transaction per query or executed statement. The Query
 * functions set up their output columns in a CSQLDataGetter and read the values back from it: the
 * one-row forms share QueryRow, while QueryRows steps through a cursor. Failures there and in Exec
 * become test failures with the engine's messages; TryExec and CodeOf hand the code back instead.
 */
#include "support/db/DbQueries.h"

#include "db/CDbTransaction.h"
#include "db/CSQLDataGetter.h"
#include "db/ColumnIds.h"
#include "db/ConnectionStrings.h"
#include "db/DbCallFrame.h"
#include "db/DbRowDescriptor.h"

#include <gtest/gtest.h>

namespace dbtest {

namespace {

constexpr int kTextColumnLength = 8000;

// Runs a one-row query into the getter's columns in a read transaction of its own.
bool QueryRow(CDbDataBase& db, const std::string& sql, CSQLDataGetter& row)
{
    // The descriptor needs its buffers before the query runs, because ExecuteImmediate2 delivers
    // the row into them.
    row.AllocSQLDA();
    row.BindSQLDA(1);
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    const HRESULT hr = db.ExecuteImmediate2(tr.GetHandlePtr(), sql.c_str(), nullptr, row.GetRowDescriptor());
    EXPECT_EQ(hr, 0) << sql << "\n" << EngineError(db);
    EXPECT_EQ(tr.Commit(), 0);
    return hr == 0;
}

} // namespace

std::string EngineError(CDbDataBase& db)
{
    std::string text;
    const ISC_STATUS* vector = db.m_status;
    char message[1024];
    // fb_interpret moves the pointer on to the next message and returns 0 after the last; only the
    // local pointer moves, so the status can be read again.
    while (fb_interpret(message, sizeof message, &vector) > 0) {
        if (!text.empty())
            text += " / ";
        text += message;
    }
    return text;
}

HRESULT AttachLocal(CDbDataBase& db, const std::string& path, const char16_t* user, const char16_t* role)
{
    return db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), user, kSysdbaPassword, role,
                     u"UTF8");
}

void Exec(CDbDataBase& db, const std::vector<std::string>& statements)
{
    // ASSERT_EQ leaves only this function: the statements after a failed one are skipped, but the
    // calling test goes on.
    for (const std::string& sql : statements)
        ASSERT_EQ(TryExec(db, sql), 0) << sql << "\n" << EngineError(db);
}

HRESULT TryExec(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    if (const HRESULT hr = tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait); hr != 0)
        return hr;
    // Codes are tolerated around this one statement only; a failing Start or Commit falls outside.
    db.TolerateCode(kToleratesEveryCode);
    const HRESULT hr = db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str());
    db.UntolerateCode(kToleratesEveryCode);
    if (hr != 0)
        return db.GetCode();
    return tr.Commit();
}

long long QueryInt(CDbDataBase& db, const std::string& sql)
{
    CSQLDataGetter row;
    row.AddInt64Column(COLID_NUM);
    // A failed query gives -1 just as NULL does, but it has also marked the test as failed.
    return QueryRow(db, sql, row) && row.IsNotNull(COLID_NUM) ? row.GetInt64(COLID_NUM) : -1;
}

double QueryDouble(CDbDataBase& db, const std::string& sql)
{
    CSQLDataGetter row;
    row.AddDoubleColumn(COLID_NUM);
    return QueryRow(db, sql, row) ? row.GetDouble(COLID_NUM) : -1.0;
}

std::string QueryText(CDbDataBase& db, const std::string& sql)
{
    CSQLDataGetter row;
    row.AddStringColumn(COLID_SZ_R, kTextColumnLength);
    if (!QueryRow(db, sql, row))
        return "<failed>";
    return row.IsNotNull(COLID_SZ_R) ? std::string(CStringA(row.GetString(COLID_SZ_R)).GetString()) : "<null>";
}

std::vector<std::vector<std::string>> QueryRows(CDbDataBase& db, const std::string& sql, int columns)
{
    return QueryRows(db, sql, columns, kTextColumnLength);
}

std::vector<std::vector<std::string>> QueryRows(CDbDataBase& db, const std::string& sql, int columns, int width)
{
    std::vector<std::vector<std::string>> rows;
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    // Column ids run on from kFirstColumnId, so three columns take +0, +1 and +2; the reading loop
    // below relies on the same numbering.
    for (int i = 0; i < columns; ++i)
        row.AddStringColumn(kFirstColumnId + i, width);
    CDbRowSet set(&db, &tr);
    try {
        set.Open(CStringA(sql.c_str()), nullptr, row, QDB_SITE);
        while (set.Next(QDB_SITE)) {
            std::vector<std::string> values;
            for (int i = 0; i < columns; ++i)
                values.push_back(row.IsNotNull(kFirstColumnId + i)
                                     ? std::string(CStringA(row.GetString(kFirstColumnId + i)).GetString())
                                     : std::string("<null>"));
            rows.push_back(std::move(values));
        }
        set.Drop(QDB_SITE);
    } catch (CDbStatus* status) {
        // Rows read before the error are still returned. The handler owns the thrown object and
        // deletes it after taking its text.
        ADD_FAILURE() << sql << "\n" << CStringA(status->GetErrorText()).GetString();
        delete status;
    }
    EXPECT_EQ(tr.Commit(), 0);
    return rows;
}

HRESULT CodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (CDbStatus* status) {
        // The code is copied first, as status is gone after the delete.
        const HRESULT code = status->GetCode();
        delete status;
        return code;
    }
    return 0;
}

} // namespace dbtest
