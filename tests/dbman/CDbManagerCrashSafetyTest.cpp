// A save cut short: a program of the tests saves a large item into a local database file and is killed
// with SIGKILL at a random moment of the save; the database then opens, and the item is either wholly
// there (equal field by field to what was saved) or wholly absent (no row of it anywhere, no lock row).
#include "dbman/CDbManager.h"

#include "dbman/ItemSaves.h"
#include "dbman/LargeItems.h"
#include "dbman/SessionTestSupport.h"
#include "platform/files/CFile.h"
#include "procs/DbAttachmentWriters.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

using namespace sessiontest;

namespace {

// Kills per test: as many as QRVN_CRASH_KILLS asks for (50 for the whole check; a save of the contact
// takes seconds on a busy machine, with its forced writes), a few in the ordinary run, each at another
// random moment.
int KillCount()
{
    const char* asked = std::getenv("QRVN_CRASH_KILLS");
    return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 4;
}

// The tables a save of an item writes into: an item that is absent leaves them as they were.
const char* const kItemTables[] = {"BASE", "FOLDERCONTENT", "CONTACTS", "EVENTS", "EVENTSX", "CUSTOM_FIELD_VALUE",
                                   "CONTACT_FIELD_ORDER", "ATTACHMENTS", "ATTACHMENTCONTENT", "CATEGORIES",
                                   "LINKEDITEMS", "REMINDERS", "EVENT_REMINDER_VALUES", "LOCKS"};

std::map<std::string, long long> CountRows(CDbDataBase& db)
{
    std::map<std::string, long long> counts;
    for (const char* table : kItemTables)
        counts[table] = QueryInt(db, std::string("SELECT COUNT(*) FROM ") + table);
    counts["LOG of items"] = QueryInt(db, "SELECT COUNT(*) FROM LOG WHERE OBJ IN (3, 4)");
    return counts;
}

// A database with the field descriptions the contact needs, the attachment file, and the row counts
// before any save; each run works on a copy of the database.
class CrashSafetyTest : public ::testing::Test {
protected:
    CrashSafetyTest()
    {
        CDbDataBase db;
        EXPECT_EQ(dbtest::AttachLocal(db, m_baseline, kAdmin), 0);
        // The new database describes the predefined phone kinds itself.
        for (const UINT id : largeitems::ContactFieldIds()) {
            const std::string fid = std::to_string(int32_t(id));
            Exec(db, {"INSERT INTO CUSTOM_FIELD_DESC (FID, FTYPE, NAME) SELECT " + fid + ", 1, 'Field' FROM "
                      "RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM CUSTOM_FIELD_DESC WHERE FID = " + fid + ")"});
        }
        m_before = CountRows(db);
        db.Detach();
        testsupport::WriteFileBytes(m_attachment, largeitems::AttachmentBytes());
    }

    // One run of the saving program on a fresh copy, killed after the delay (microseconds) once it has
    // said that it saves, or left to finish with a negative delay; the time its save took when it finished.
    std::chrono::microseconds Run(const char* kind, long long delay)
    {
        // A new file each run: nothing of a killed run's engine state can stand on it. The copy is made
        // before the last run's file goes, so it cannot take over that file's inode, by which the engine
        // names a database's lock table.
        const std::string previous = m_run;
        m_run = m_env.Dir().File("run-" + std::to_string(++m_runs) + ".fdb");
        std::filesystem::copy_file(m_baseline, m_run);
        if (!previous.empty())
            std::filesystem::remove(previous);
        // The saving program; its standard output says how far it has come.
        testsupport::ChildProcess saver({QRVN_CRASH_SAVER, kind, m_run, m_attachment},
                                        testsupport::PrivateEngineLocks(m_run + ".locks"));
        const std::string said = saver.ReadLine();
        EXPECT_EQ(said, "saving") << m_env.Log();
        const auto start = std::chrono::steady_clock::now();
        if (delay >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            saver.Kill();
            return std::chrono::microseconds(0);
        }
        EXPECT_EQ(saver.ReadLine(), "saved 0");
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        saver.Kill();
        return took;
    }

    // Opens the run's database and checks the item: wholly there (compared by the kind's check) or wholly
    // absent. True when it is there.
    bool CheckAllOrNothing(const char16_t* guid, const std::function<void(CDbManager&, int)>& compare)
    {
        TestHost host;
        CDbManager manager(&host);
        EXPECT_EQ(dbtest::AttachLocal(manager.GetConnection(), m_run, kAdmin), 0) << dbtest::EngineError(manager.GetConnection());
        CDbDataBase& db = manager.GetConnection();
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM LOCKS"), 0) << "no lock row is left";
        const long long uid =
            QueryInt(db, "SELECT COALESCE(MAX(UID), 0) FROM BASE WHERE GUID = '" + std::string(CStringA(guid).GetString()) + "'");
        if (uid != 0)
            compare(manager, int(uid));
        else
            EXPECT_EQ(CountRows(db), m_before) << "no row of the item anywhere";
        manager.GetConnection().Detach();
        return uid != 0;
    }

    void KillAtRandomMoments(const char* kind, const char16_t* guid, const std::function<void(CDbManager&, int)>& compare)
    {
        // A whole save first: how long one takes, and what it leaves.
        const std::chrono::microseconds whole = Run(kind, -1);
        ASSERT_TRUE(CheckAllOrNothing(guid, compare)) << m_env.Log();
        const unsigned seed = std::random_device()();
        std::mt19937 random(seed);
        std::uniform_int_distribution<long long> moment(0, whole.count() * 5 / 4);
        int there = 0;
        const int kills = KillCount();
        for (int kill = 0; kill < kills && !HasFailure(); ++kill) {
            const long long delay = moment(random);
            Run(kind, delay);
            if (CheckAllOrNothing(guid, compare))
                ++there;
            if (HasFailure())
                ADD_FAILURE() << "killed " << delay << " us into the save (seed " << seed << ")";
        }
        RecordProperty("save_us", int(whole.count()));
        RecordProperty("kills_with_item", there);
    }

    SessionEnvironment m_env;
    std::string m_baseline = m_env.NewDatabase("baseline.fdb");
    std::string m_run;
    int m_runs = 0;
    std::string m_attachment = m_env.Dir().File("large.bin");
    std::map<std::string, long long> m_before;
};

std::string StoredAttachment(CDbManager& manager, int attachmentUid, const std::string& path)
{
    CFile file;
    EXPECT_TRUE(file.Open(CString(path.c_str()), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_EQ(RunDbTransaction(
                  manager.GetConnection(), TransactionMode::ReadNoWait,
                  [&](CDbTransaction& tr) { DbExec_G_ATTACHMENT(&manager.GetConnection(), &tr, attachmentUid, file); },
                  __FILE__, __LINE__),
              0);
    file.Close();
    return testsupport::ReadFileBytes(path);
}

void ExpectSameTexts(const CNamedTextFieldContainer& loaded, const CNamedTextFieldContainer& saved, const char* what)
{
    ASSERT_EQ(loaded.GetSize(), saved.GetSize()) << what;
    for (int i = 0; i < saved.GetSize(); ++i) {
        EXPECT_EQ(loaded.GetAt(i)->GetFieldId(), saved.GetAt(i)->GetFieldId()) << what << " " << i;
        EXPECT_EQ(loaded.GetAt(i)->GetText(), saved.GetAt(i)->GetText()) << what << " " << i;
    }
}

std::string DateText(const COleDateTime& date) { return CStringA(date.Format(u"%Y-%m-%d %H:%M:%S")).GetString(); }

} // namespace

TEST_F(CrashSafetyTest, AContactSaveKilledAtAnyMomentLeavesTheWholeContactOrNone)
{
    const std::string content = largeitems::AttachmentBytes();
    KillAtRandomMoments("contact", largeitems::kContactGuid, [&](CDbManager& manager, int uid) {
        CContactObj saved, loaded;
        largeitems::MakeLargeContact(0, m_attachment, saved);
        ASSERT_EQ(itemsaves::LoadContact(manager, uid, loaded), 0) << m_env.Log();
        for (int slot = contactslot::kLastName; slot <= contactslot::kHobbies; ++slot) {
            if (slot != contactslot::kFullName) {
                EXPECT_EQ(loaded.GetFieldText(slot), saved.GetFieldText(slot)) << slot;
            }
        }
        ExpectSameTexts(loaded.GetPhones(), saved.GetPhones(), "phones");
        ExpectSameTexts(loaded.GetEmails(), saved.GetEmails(), "e-mail");
        ExpectSameTexts(loaded.GetWebAddresses(), saved.GetWebAddresses(), "web");
        ASSERT_EQ(loaded.GetAttachments().GetSize(), 1);
        EXPECT_EQ(loaded.GetAttachments()[0].m_size, largeitems::kAttachmentBytes);
        EXPECT_TRUE(StoredAttachment(manager, loaded.GetAttachments()[0].m_uid, m_env.Dir().File("stored.bin")) ==
                    content);
    });
}

TEST_F(CrashSafetyTest, AnEventSaveKilledAtAnyMomentLeavesTheWholeSeriesOrNone)
{
    KillAtRandomMoments("event", largeitems::kEventGuid, [&](CDbManager& manager, int uid) {
        CEventObj saved, loaded;
        largeitems::MakeLargeEvent(0, saved);
        ASSERT_EQ(itemsaves::LoadEvent(manager, uid, loaded), 0) << m_env.Log();
        EXPECT_EQ(loaded.GetStoredName(), saved.GetStoredName());
        EXPECT_EQ(loaded.GetLocation(), saved.GetLocation());
        EXPECT_EQ(DateText(loaded.GetStart()), DateText(saved.GetStart()));
        EXPECT_EQ(DateText(loaded.GetEndTime()), DateText(saved.GetEndTime()));
        EXPECT_EQ(loaded.GetRecurrenceFlags(), saved.GetRecurrenceFlags());
        EXPECT_EQ(DateText(loaded.GetEndDate()), DateText(saved.GetEndDate()));
        ASSERT_EQ(loaded.GetExceptionCount(), saved.GetExceptionCount());
        EXPECT_EQ(saved.GetExceptionCount(), 300);
        for (int i = 0; i < saved.GetExceptionCount(); ++i) {
            const CEventInstance& expected = *saved.GetExceptionAt(i);
            const CEventInstance* found = loaded.FindException(expected.GetInstanceDate());
            ASSERT_NE(found, nullptr) << DateText(expected.GetInstanceDate());
            EXPECT_EQ(found->IsDeleted(), expected.IsDeleted()) << DateText(expected.GetInstanceDate());
            if (!expected.IsDeleted()) {
                EXPECT_EQ(found->GetName(), expected.GetName());
                EXPECT_EQ(DateText(found->GetStart()), DateText(expected.GetStart()));
                EXPECT_EQ(DateText(found->GetEndTime()), DateText(expected.GetEndTime()));
            }
        }
    });
}
