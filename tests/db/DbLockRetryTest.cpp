/*
 * Tests the repetition of statements that fail on a row lock. RunWithLockRetry is first driven
 * with scripted results, then real statements run on two connections, where one transaction holds
 * a changed row and the other wants it. SleepRecorder takes the place of the sleep function, so
 * the waits are noted and not spent, and its onSleep hook lets a test end the holder's transaction
 * between two attempts, all on one thread.
 */
#include "db/CDbStatement.h"
#include "db/CDbStatus.h"
#include "db/DbLockRetry.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testsupport::CapturedAppLog;
using dbtest::EmptyDatabase;

namespace {

// Records the waits instead of sleeping; runs an action at a given wait.
class SleepRecorder {
public:
    SleepRecorder()
    {
        // The hook captures this, so the recorder must stay where it was built. The wait is stored
        // before onSleep runs, so the count passed on starts at 1.
        m_previous = SetDbSleepForTesting([this](DWORD ms) {
            sleeps.push_back(ms);
            if (onSleep)
                onSleep(int(sleeps.size()));
        });
    }
    // Puts the earlier sleep function back, as the lambda must not outlive the recorder it points
    // to.
    ~SleepRecorder() { SetDbSleepForTesting(m_previous); }

    std::vector<DWORD> sleeps;
    std::function<void(int)> onSleep;

private:
    std::function<void(DWORD)> m_previous;
};

const std::vector<DWORD> kAllWaits = {50, 100, 150, 200, 250, 300, 350, 400, 450, 500};

} // namespace

TEST(DbLockRetry, ScheduleOfConflictsAndOtherResults)
{
    // In the third row ten attempts come with ten waits: the tenth failure also waits, 500 ms,
    // before the code is returned. In the last row a code that is neither of the two conflicts
    // ends the loop at once.
    const struct {
        std::vector<ISC_STATUS> results; // what the attempts return, the last one repeated
        ISC_STATUS expected;
        int attempts;
        std::vector<DWORD> waits;
    } cases[] = {
        {{0}, 0, 1, {}},
        {{kDbStatusLockConflict, kDbStatusDeadlock, 0}, 0, 3, {50, 100}},
        {{kDbStatusLockConflict}, kDbStatusLockConflict, 10, kAllWaits},
        {{kDbStatusDeadlock, 335544558}, 335544558, 2, {50}},
    };
    for (const auto& c : cases) {
        SleepRecorder recorder;
        int attempts = 0;
        std::vector<int> warned;
        const ISC_STATUS result = RunWithLockRetry(
            [&] {
                const size_t i = size_t(attempts++);
                return c.results[std::min(i, c.results.size() - 1)];
            },
            [&](int earlier, ISC_STATUS) { warned.push_back(earlier); });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(recorder.sleeps, c.waits);
        // One warning goes with each wait, numbered by the failed attempts before it, so from 0.
        EXPECT_EQ(warned.size(), c.waits.size());
        for (size_t i = 0; i < warned.size(); ++i)
            EXPECT_EQ(warned[i], int(i));
    }
}

// Two real connections: the first holds a row changed but uncommitted, the second wants it too.
class LockConflict : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.Exec({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)", "INSERT INTO T VALUES (1, 0)"});
        ASSERT_EQ(holder.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
        ASSERT_EQ(database.Db().ExecuteImmediate(holder.GetHandlePtr(), "UPDATE T SET V = 1 WHERE ID = 1"), 0);
        ASSERT_EQ(dbtest::AttachLocal(second, database.Path()), 0) << dbtest::EngineError(second);
        // NoWait makes the engine report the conflict at once. A waiting transaction would block
        // the test, since the holder is ended from the same thread.
        ASSERT_EQ(waiter.Start(second.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    }
    void TearDown() override
    {
        // Transactions end before their connection is detached. This also runs after a test has
        // ended one of them itself.
        waiter.Rollback();
        holder.Rollback();
        second.Detach();
    }

    EmptyDatabase database;
    CDbTransaction holder;
    CDbDataBase second;
    CDbTransaction waiter;
};

TEST_F(LockConflict, ImmediateStatementSucceedsOnceTheHolderCommits)
{
    CapturedAppLog log;
    SleepRecorder recorder;
    recorder.onSleep = [&](int count) {
        // The second wait comes after two failures, so the third attempt is the one that succeeds.
        if (count == 2) {
            ASSERT_EQ(holder.Commit(), 0);
        }
    };
    EXPECT_EQ(second.ExecuteImmediate(waiter.GetHandlePtr(), "UPDATE T SET V = 2 WHERE ID = 1"), 0);
    EXPECT_EQ(recorder.sleeps, (std::vector<DWORD>{50, 100}));
    ASSERT_EQ(waiter.Commit(), 0);
    EXPECT_EQ(database.QueryInt("SELECT V AS NUM FROM T WHERE ID = 1"), 2);
    // Two warnings, no error.
    const std::string content = log.Text();
    // The engine reports a row another transaction holds as a deadlock ("update conflicts with
    // concurrent update").
    EXPECT_NE(content.find(" W 0x14000010 UPDATE T SET V = 2"), std::string::npos) << content;
    EXPECT_EQ(content.find(" * "), std::string::npos) << content;
}

TEST_F(LockConflict, PreparedStatementGivesUpAfterTenAttempts)
{
    CapturedAppLog log;
    SleepRecorder recorder;
    CDbStatement statement;
    ASSERT_EQ(statement.Allocate(second.GetHandlePtr()), 0);
    ASSERT_EQ(statement.Prepare(waiter.GetHandlePtr(), "UPDATE T SET V = 3 WHERE ID = 1"), 0);
    EXPECT_EQ(statement.Execute(waiter.GetHandlePtr()), kDbStatusDeadlock);
    EXPECT_EQ(recorder.sleeps, kAllWaits);
    EXPECT_NE(statement.GetErrorText().Find(u"update conflicts with concurrent update"), -1)
        << CStringA(statement.GetErrorText()).GetString();
    // Ten warnings, then one error.
    const std::string content = log.Text();
    int warnings = 0;
    for (size_t at = content.find(" W 0x14000010"); at != std::string::npos; at = content.find(" W 0x14000010", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 10);
    EXPECT_NE(content.find(" * 0x14000010 deadlock"), std::string::npos) << content;
}

TEST_F(LockConflict, SingletonExecutionRetriesToo)
{
    CapturedAppLog log;
    SleepRecorder recorder;
    recorder.onSleep = [&](int count) {
        // A rollback frees the row just as a commit does: one wait, then the second attempt
        // succeeds.
        if (count == 1) {
            ASSERT_EQ(holder.Rollback(), 0);
        }
    };
    EXPECT_EQ(second.ExecuteImmediate2(waiter.GetHandlePtr(), "UPDATE T SET V = 4 WHERE ID = 1", nullptr,
                                       nullptr),
              0);
    EXPECT_EQ(recorder.sleeps, (std::vector<DWORD>{50}));
}
