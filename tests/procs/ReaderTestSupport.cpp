/*
 * Sets up a database that is used over two connections. Rows are arranged and read back through
 * the administrator's, while the statement functions under test run through a second one attached
 * as DBA. The constructor fills the tables before it attaches that session, and the transaction
 * helpers then start on one connection or the other and hand both the connection and the
 * transaction to the caller's function.
 */
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

namespace readertest {

UserDatabase::UserDatabase(std::initializer_list<const char*> furtherUsers)
{
    Exec({"INSERT INTO USERS (SZ_USER) VALUES ('DBA')", "GRANT STANDARD TO DBA"});
    for (const char* user : furtherUsers)
        Exec(std::string("INSERT INTO USERS (SZ_USER) VALUES ('") + user + "')");
    // Runs after the last insert, so that the further users are already registered when the
    // folders are made.
    Exec({"EXECUTE PROCEDURE GENERATE_DATA(0)"});
    EXPECT_EQ(m_schema.AttachAs(m_user, dbtest::kDba, u"STANDARD"), 0) << dbtest::EngineError(m_user);
}

UserDatabase::~UserDatabase()
{
    if (m_user.IsAttached())
        m_user.Detach();
}

int UserDatabase::FolderUid(const char* user, const char* name, int folderType)
{
    return int(QueryInt(std::string("SELECT UID FROM FOLDERS WHERE SZ_USER_OWNER = '") + user + "' AND SZ_NAME = '" +
                        name + "' AND FTYPE = " + std::to_string(folderType)));
}

int UserDatabase::FolderOfType(int folderType)
{
    return int(QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = " +
                        std::to_string(folderType)));
}

void UserDatabase::InTransaction(const std::function<void(CDbDataBase*, CDbTransaction*)>& body, bool commit,
                                 TransactionMode mode)
{
    CDbTransaction tr;
    // A failed start returns from here, so body never runs without a transaction.
    ASSERT_EQ(tr.Start(m_user.GetHandlePtr(), mode), 0);
    body(&m_user, &tr);
    if (commit) {
        EXPECT_EQ(tr.Commit(), 0);
    }
}

void UserDatabase::AsAdministrator(const std::function<void(CDbDataBase*, CDbTransaction*)>& body)
{
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(m_schema.Db().GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    // CodeOf turns a thrown status into a code, so an error in body fails the expectation and the
    // commit below is still reached.
    EXPECT_EQ(dbtest::CodeOf([&] { body(&m_schema.Db(), &tr); }), 0);
    EXPECT_EQ(tr.Commit(), 0);
}

} // namespace readertest
