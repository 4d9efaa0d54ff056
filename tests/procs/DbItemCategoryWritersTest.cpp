/*
 * Checks the writers that link an event to its categories, both adding links and replacing them.
 * The fixture saves one event up front; a test then edits the category list of that object in
 * memory, runs a writer and counts the rows in CATEGORIES. Whether a writer does anything depends
 * on the bit 0x10 in its flags.
 */
#include "items/CEventObj.h"
#include "procs/DbScriptsItemSave.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using writertest::WriterDatabase;

// Body of a stub procedure that raises an exception, so any call to it becomes visible as a failed
// write.
constexpr const char* kRefusingCategoryLink = "EXCEPTION INVALID_ARG;";

// Every test starts with its own database and an event already stored in it. m_event carries the
// identifier that Links() and the writers use.
class DbItemCategoryWriters : public ::testing::Test {
protected:
    DbItemCategoryWriters()
    {
        m_event.Copy(writertest::TimedEvent(m_database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                            COleDateTime(2030, 3, 10, 11, 0, 0)));
        // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(writertest::InsertEvent(m_database, m_event), 0);
    }

    // A table name with its condition, so a test can append a further " AND ..." before counting.
    std::string Links() { return "CATEGORIES WHERE UID = " + std::to_string(m_event.GetUid()); }

    WriterDatabase m_database;
    CEventObj m_event;
};

} // namespace

TEST_F(DbItemCategoryWriters, TheSameCategoryTwiceGivesOneLink)
{
    m_event.GetCategories().Add(writertest::kCategoryWork);
    m_event.GetCategories().Add(writertest::kCategoryHome);
    // Work is in the list twice: three entries, but two links in the table and one of them for
    // 7001.
    m_event.GetCategories().Add(writertest::kCategoryWork);
    testsupport::CapturedAppLog log;
    ASSERT_EQ(m_database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_CATEGORY(db, tr, m_event, 0, 0x10);
    }), 0);
    EXPECT_EQ(m_database.Count(Links()), 2);
    EXPECT_EQ(m_database.Count(Links() + " AND UID_CATEGORY = 7001"), 1);
    EXPECT_FALSE(log.Contains("0x1400")) << log.Text(); // the existing link is no error
}

TEST_F(DbItemCategoryWriters, NoCategoriesOrASaveWithoutTheCategoriesBitRunsNoStatement)
{
    // A link procedure that refuses everything: any statement that reached it would fail the save.
    m_database.StubProcedure("I_CATEGORY", "(UID INTEGER, UID_CATEGORY INTEGER)",
                             std::string("BEGIN ") + kRefusingCategoryLink + " END");
    // The first case has the bit but no categories. The other two have a category but no bit:
    // 0xF6B sets many others and leaves 0x10 clear. The argument 0x7F0 does contain 0x10, so here
    // the last argument decides.
    const struct {
        bool withCategories;
        DWORD changeFlags;
    } cases[] = {{false, 0x10}, {true, 0xF6B}, {true, 0}};
    for (const auto& c : cases) {
        m_event.GetCategories().RemoveAll();
        if (c.withCategories)
            m_event.GetCategories().Add(writertest::kCategoryWork);
        EXPECT_EQ(m_database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
            DbExec_I_CATEGORY(db, tr, m_event, 0x7F0, c.changeFlags);
            // The bit is masked out because with it an empty list would make the replacement
            // delete links, as the last test shows.
            DbReplaceCategories(db, tr, m_event, 0x7F0, c.changeFlags & ~DWORD(0x10));
        }), 0) << c.changeFlags;
    }
    // The counter-check: with a category and the bit set, the stub is reached and its refusal
    // comes back as the error code.
    m_event.GetCategories().Add(writertest::kCategoryWork);
    EXPECT_EQ(m_database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_CATEGORY(db, tr, m_event, 0, 0x10);
    }), HRESULT(0x80040601));
}

TEST_F(DbItemCategoryWriters, ReplacingWithAnEmptyListRemovesEveryLink)
{
    m_event.GetCategories().Add(writertest::kCategoryWork);
    m_event.GetCategories().Add(writertest::kCategoryTravel);
    ASSERT_EQ(m_database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbReplaceCategories(db, tr, m_event, 0, 0x10);
    }), 0);
    EXPECT_EQ(m_database.Count(Links()), 2);
    m_event.GetCategories().RemoveAll();
    m_event.GetCategories().Add(writertest::kCategoryHome);
    ASSERT_EQ(m_database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbReplaceCategories(db, tr, m_event, 0, 0x10);
    }), 0);
    // One link for 7002 and one link in total together prove that the two earlier links were
    // removed.
    EXPECT_EQ(m_database.Count(Links() + " AND UID_CATEGORY = 7002"), 1);
    EXPECT_EQ(m_database.Count(Links()), 1);
    m_event.GetCategories().RemoveAll();
    ASSERT_EQ(m_database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        DbReplaceCategories(db, tr, m_event, 0, 0x10);
    }), 0);
    EXPECT_EQ(m_database.Count(Links()), 0);
}
