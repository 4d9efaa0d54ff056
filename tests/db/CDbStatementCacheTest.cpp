// The statement cache of a run of writes: the one-off calls of DbCallFrame go through it on the thread that
// made it, each text prepared once, with the answers and failures of the immediate form.
#include "db/CDbStatementCache.h"
#include "db/CDbTransaction.h"
#include "db/CSQLDataGetter.h"
#include "db/CSQLDataSetter.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using dbtest::EmptyDatabase;

namespace {

class StatementCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_database.Exec({"CREATE TABLE T (UID INTEGER)",
                         "CREATE EXCEPTION E_REFUSED 'refused'",
                         "CREATE PROCEDURE P_ADD (UID INTEGER) RETURNS (NUM INTEGER) AS BEGIN "
                         "IF (UID < 0) THEN EXCEPTION E_REFUSED; INSERT INTO T (UID) VALUES (:UID); "
                         "SELECT COUNT(*) FROM T INTO :NUM; END",
                         "CREATE PROCEDURE P_CLEAR AS BEGIN DELETE FROM T; END"});
        ASSERT_EQ(m_tr.Start(m_database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
    }
    void TearDown() override { m_tr.Rollback(); }

    // P_ADD(uid) through the one-row form: the count it answers, or the code it was refused with.
    int Add(int uid, HRESULT* refused = nullptr)
    {
        CSQLDataSetter parameters;
        parameters.AddLong(COLID_UID, uid);
        CSQLDataGetter row;
        row.AddLongColumn(COLID_NUM);
        try {
            DbExecOneRow(&m_database.Db(), &m_tr, "P_ADD", &parameters, row, QDB_SITE);
        } catch (CDbStatus* status) {
            if (refused)
                *refused = status->GetCode();
            delete status;
            return -1;
        }
        return row.GetLong(COLID_NUM);
    }
    // SELECT UID FROM T WHERE UID = ? as one row: 0 and the value, or the code.
    HRESULT Find(int uid, int& found)
    {
        CSQLDataSetter condition;
        condition.AddLong(COLID_UID, uid);
        CSQLDataGetter row;
        row.AddLongColumn(COLID_UID);
        const CStringA sql = BuildTableSelectText(row, "T", &condition);
        BindContainer(condition, QDB_SITE);
        BindContainer(row, QDB_SITE);
        const HRESULT code = DbRunOneRowText(&m_database.Db(), &m_tr, sql, condition.GetRowDescriptor(), row.GetRowDescriptor());
        found = row.GetLong(COLID_UID);
        return code;
    }

    EmptyDatabase m_database;
    CDbTransaction m_tr;
};

} // namespace

TEST_F(StatementCache, TheCallsOfItsThreadAnswerAsWithoutItEachTextPreparedOnce)
{
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "immediate");
        DbExecNoResult(&m_database.Db(), &m_tr, "P_CLEAR", nullptr, QDB_SITE);
        std::optional<CDbStatementCache> cache;
        if (cached)
            cache.emplace(m_database.Db());
        EXPECT_EQ(CDbStatementCache::OfThread(&m_database.Db()), cached ? &*cache : nullptr);
        for (int uid = 1; uid <= 5; ++uid)
            EXPECT_EQ(Add(uid * 10), uid);
        int found = 0;
        EXPECT_EQ(Find(30, found), 0);
        EXPECT_EQ(found, 30);
        EXPECT_EQ(Find(31, found), kDbStatusNoRow); // a singleton without its row
        HRESULT refused = 0;
        EXPECT_EQ(Add(-1, &refused), -1);
        EXPECT_NE(refused, 0);
        EXPECT_EQ(Add(60), 6); // the refused call leaves its statement usable
        if (cached)
            EXPECT_EQ(cache->GetPreparedCount(), 2u); // P_ADD and the SELECT
        EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM T"), 0); // the test's connection sees nothing yet
    }
}

TEST_F(StatementCache, OtherThreadsAndConnectionsDoNotSeeIt)
{
    CDbStatementCache cache(m_database.Db());
    CDbDataBase other;
    ASSERT_EQ(m_database.AttachAs(other), 0);
    EXPECT_EQ(CDbStatementCache::OfThread(&other), nullptr);
    CDbStatementCache* seenElsewhere = &cache;
    std::thread([&] { seenElsewhere = CDbStatementCache::OfThread(&m_database.Db()); }).join();
    EXPECT_EQ(seenElsewhere, nullptr);
    {
        CDbStatementCache inner(m_database.Db());
        EXPECT_EQ(CDbStatementCache::OfThread(&m_database.Db()), &inner);
    }
    EXPECT_EQ(CDbStatementCache::OfThread(&m_database.Db()), &cache);
    other.Detach();
}

TEST_F(StatementCache, ItsStatementsGoWithIt)
{
    {
        CDbStatementCache cache(m_database.Db());
        EXPECT_EQ(Add(1), 1);
        ASSERT_EQ(cache.GetPreparedCount(), 1u);
    }
    ASSERT_EQ(m_tr.Commit(), 0);
    // A statement still prepared would keep the procedure in use.
    EXPECT_EQ(m_database.TryExec("DROP PROCEDURE P_ADD"), 0);
    ASSERT_EQ(m_tr.Start(m_database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
}
