/*
 * Sets up what database tests stand on: an application log captured in a file, a throwaway local
 * database, and a second connection to it. The log and the database each own a temporary folder,
 * and their destructors close the log or drop the database before that folder goes away.
 */
#include "DbTestSupport.h"

#include "CLogMan.h"
#include "CSQLDataGetter.h"
#include "ColumnIds.h"
#include "ConnectionStrings.h"

#include <gtest/gtest.h>

namespace dbtest {

CapturedAppLog::CapturedAppLog() : m_path(m_dir.File("app.log"))
{
    GetAppLog()->OpenLogFile(CString(m_path.c_str()), 'T', FALSE, 0);
}

CapturedAppLog::~CapturedAppLog() { GetAppLog()->Close(); }

std::string CapturedAppLog::Content() const
{
    // Entries may still be buffered, so the file is read only after a flush.
    GetAppLog()->Flush();
    return testsupport::ReadFileBytes(m_path);
}

// The path relies on m_dir being declared before m_path, as members are initialised in that order.
TestDatabase::TestDatabase(const std::string& fileName) : m_path(m_dir.File(fileName))
{
    const HRESULT hr = m_db.Create(kDbProtocolLocal, 0, CString(), CString(m_path.c_str()), u"SYSDBA", u"masterkey",
                                   CString(), u"UTF8");
    EXPECT_EQ(hr, 0) << "creating " << m_path;
}

TestDatabase::~TestDatabase()
{
    if (m_db.IsAttached())
        m_db.Drop();
}

void TestDatabase::Exec(std::initializer_list<const char*> statements)
{
    for (const char* sql : statements) {
        CDbTransaction tr;
        // A failed ASSERT leaves only this function; the calling test goes on unless it checks for
        // the failure.
        ASSERT_EQ(tr.Start(m_db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
        ASSERT_EQ(m_db.ExecuteImmediate(tr.GetHandlePtr(), sql), 0) << sql << "\n" << CStringA(m_db.GetErrorText()).GetString();
        ASSERT_EQ(tr.Commit(), 0);
    }
}

long long TestDatabase::QueryInt(const char* sql)
{
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(m_db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    row.AddInt64Column(COLID_NUM);
    row.AllocSQLDA();
    row.BindSQLDA(1);
    EXPECT_EQ(m_db.ExecuteImmediate2(tr.GetHandlePtr(), sql, nullptr, row.GetSQLDA()), 0) << sql;
    return row.GetInt64(COLID_NUM);
}

void AttachSecond(CDbDataBase& db, const std::string& path)
{
    ASSERT_EQ(db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), u"SYSDBA", u"masterkey",
                        CString(), u"UTF8"),
              0);
}

} // namespace dbtest
