// Sorting the categories while another user adds one: the sort runs without waiting on locks (as the
// program runs it), the insert as the category writer runs it, on two connections of one database, each in
// its own transaction and overlapping in both orders. Both succeed every time, and every number stays unique.
#include "db/CDbTransaction.h"
#include "support/TestSupport.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace dbtest;

namespace {

// The statement runs in the transaction: 0 or the engine's code.
HRESULT RunIn(CDbDataBase& db, CDbTransaction& tr, const std::string& sql)
{
    return db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str());
}

std::string InsertCategory(int round)
{
    return "EXECUTE BLOCK AS DECLARE U INTEGER; DECLARE A INTEGER; DECLARE B INTEGER; DECLARE C INTEGER; "
           "DECLARE D INTEGER; DECLARE T TIMESTAMP; BEGIN EXECUTE PROCEDURE IU_MCATEGORY(NULL, 0, NULL, 'Added " +
           std::to_string(round) + "', 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0) RETURNING_VALUES :U, :A, :B, :C, :D, :T; END";
}

} // namespace

TEST(CategorySortConcurrency, ASortAndAnInsertOfAnotherSessionBothSucceed)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("categories.fdb");
    CopyCreatedDatabase(path);
    CDbDataBase sorter, adder;
    ASSERT_EQ(AttachLocal(sorter, path, kDba), 0) << EngineError(sorter);
    ASSERT_EQ(AttachLocal(adder, path, kDba), 0) << EngineError(adder);
    const long long before = QueryInt(sorter, "SELECT COUNT(*) FROM MCATEGORIES");
    ASSERT_GT(before, 2);
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Every item kind in turn, the sort of the contacts (the key the failures named) most often.
        const int kind = round % 2 == 0 ? 4 : 3 + (round / 2) % 4;
        const std::string sort = "EXECUTE PROCEDURE ST_MCATEGORIES(" + std::to_string(kind) + ", " +
                                 std::to_string(round % 3 == 0 ? 1 : 0) + ")";
        CDbTransaction sorting, adding;
        ASSERT_EQ(adding.Start(adder.GetHandlePtr(), TransactionMode::WriteWait), 0);
        ASSERT_EQ(sorting.Start(sorter.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
        if (round % 4 < 2) {
            // The new category holds the next numbers, not yet committed, while the sort renumbers.
            EXPECT_EQ(RunIn(adder, adding, InsertCategory(round)), 0) << EngineError(adder);
            EXPECT_EQ(RunIn(sorter, sorting, sort), 0) << EngineError(sorter);
            EXPECT_EQ(sorting.Commit(), 0) << EngineError(sorter);
            EXPECT_EQ(adding.Commit(), 0) << EngineError(adder);
        } else {
            // The sort holds its new numbers, not yet committed, while the category is added.
            EXPECT_EQ(RunIn(sorter, sorting, sort), 0) << EngineError(sorter);
            EXPECT_EQ(RunIn(adder, adding, InsertCategory(round)), 0) << EngineError(adder);
            EXPECT_EQ(adding.Commit(), 0) << EngineError(adder);
            EXPECT_EQ(sorting.Commit(), 0) << EngineError(sorter);
        }
    }
    EXPECT_EQ(QueryInt(sorter, "SELECT COUNT(*) FROM MCATEGORIES"), before + kRounds);
    // Every number positive; a last sort of each kind numbers them 1 to the count again.
    EXPECT_EQ(QueryInt(sorter, "SELECT COUNT(*) FROM MCATEGORIES WHERE ORDN_CONTACT < 1 OR ORDN_EVENT < 1 OR "
                               "ORDN_NOTE < 1 OR ORDN_TASK < 1"),
              0);
    for (int kind = 3; kind <= 6; ++kind)
        Exec(sorter, {"EXECUTE PROCEDURE ST_MCATEGORIES(" + std::to_string(kind) + ", 1)"});
    EXPECT_EQ(QueryInt(sorter, "SELECT MAX(ORDN_CONTACT) + MAX(ORDN_EVENT) + MAX(ORDN_NOTE) + MAX(ORDN_TASK) FROM "
                               "MCATEGORIES"),
              4 * (before + kRounds));
    EXPECT_EQ(QueryText(sorter, "SELECT LIST(SZ_CATEGORY, '|') FROM (SELECT SZ_CATEGORY FROM MCATEGORIES WHERE "
                                "ORDN_CONTACT <= 2 ORDER BY ORDN_CONTACT)"),
              QueryText(sorter, "SELECT LIST(SZ_CATEGORY, '|') FROM (SELECT FIRST 2 SZ_CATEGORY FROM MCATEGORIES "
                                "ORDER BY SZ_CATEGORY, UID)"));
    sorter.Detach();
    adder.Detach();
}
