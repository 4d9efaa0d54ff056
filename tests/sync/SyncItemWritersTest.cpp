// The synchronization's writers of contacts and tasks on a real database: what they store under the
// modifier "#" + user, how a refusal leaves the item and its lock, the binding rows of contact data of
// the older feed, and the stored account record.
#include "sync/SyncEngineSupport.h"

#include "items/CContactObj.h"
#include "items/CTaskObj.h"
#include "sync/SyncChecksums.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A Google side that only answers the contact data version.
class VersionedGoogleSide : public CSyncStorageBase {
public:
    explicit VersionedGoogleSide(int version) : CSyncStorageBase(syncside::kProviderGoogle, syncside::kRemote),
                                                m_version(version) {}
    // The version is what separates the two runs of the older-feed test below: with 0x10001 the
    // binding rows of the folder are rewritten, with 0x10002 they are left alone.
    int GetContactDataVersion() const override { return m_version; }
    // This has to equal the S_DEVICE row that PairFolder inserts and the UIDD of its S_FOLDER row,
    // so change the three together.
    int GetDeviceUid() const override { return 8001; }

private:
    int m_version;
};

class BareManager : public CSyncManGoogle {
public:
    using CSyncManGoogle::CSyncManGoogle;
};

// DBA's first folder of the kind, paired with the account as folder row 9101 (contacts) or 9102 (tasks).
int PairFolder(synctest::SyncDatabase& db, int kind)
{
    // Taking the lowest UID keeps the choice stable when DBA owns several folders of the kind.
    const int folder = int(db.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = " +
                                       std::to_string(kind)));
    // The account row is inserted once per database, so pairing a second kind would reuse 8001
    // instead of inserting the same UID again.
    if (db.QueryInt("SELECT COUNT(*) FROM S_DEVICE") == 0)
        db.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                "VALUES (8001, 'DBA', 1, 'Google Account', 'anna@example.org', 'anna', 'x', CURRENT_TIMESTAMP)");
    // Kind 4 gives row 9101 with 'list-4', kind 6 gives row 9102 with 'list-6'. The older-feed
    // test refers to 9101 by its number in S_DATA.
    db.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (8001, " +
            std::to_string(kind == 4 ? 9101 : 9102) + ", " + std::to_string(folder) + ", " + std::to_string(kind) +
            ", 'list-" + std::to_string(kind) + "')");
    // The result is the UID in FOLDERS, not the number of the S_FOLDER row.
    return folder;
}

// Member order matters here: the session is declared last, so it is destroyed first, while the
// database, the log and the temporary home still exist.
struct WriterRig {
    explicit WriterRig(int kind)
    {
        // Pairing comes first because the session is constructed with the folder's UID.
        folder = PairFolder(database, kind);
        session = std::make_unique<CDbManagerSync>(u"DBA", folder);
        session->SetCryptKey(CString());
        // A constructor cannot use the ASSERT macros, so a failed connection is recorded as a
        // failure and the test body still runs.
        EXPECT_EQ(session->Connect(u"", CString(database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1,
                                   nullptr, 1),
                  0);
    }
    // Two results are kept apart: the transaction's own code, which must be 0 even when the writer
    // refuses, and the writer's answer, which the caller gets.
    HRESULT Save(int kind, CBaseObj& item)
    {
        // Starting at -1 keeps a callback that did not run from looking like a successful save.
        HRESULT saved = -1;
        const HRESULT hr = RunDbTransaction(
            session->GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) { saved = session->SaveSyncItem(tr, kind, item); }, __FILE__, __LINE__);
        EXPECT_EQ(hr, 0);
        return saved;
    }
    long long Count(const std::string& sql) { return database.QueryInt(sql); }

    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::SyncDatabase database;
    int folder = 0;
    std::unique_ptr<CDbManagerSync> session;
};

// The current user is given as plain "DBA"; the "#DBA" that the tests expect after a save is not
// set here. A contact also gets its name as the first name field.
std::unique_ptr<CBaseObj> NewItem(int kind, const char16_t* name)
{
    if (kind == 4) {
        auto contact = std::make_unique<CContactObj>();
        contact->SetFieldText(contactslot::kFirstName, name);
        contact->SetName(name);
        contact->SetCurrentUser(u"DBA");
        return contact;
    }
    auto task = std::make_unique<CTaskObj>();
    task->SetName(name);
    task->SetCurrentUser(u"DBA");
    return task;
}

// The same numbers serve as the OBJ of the item, the FTYPE of its folder and the kind given to the
// writer: 4 for contacts, 6 for tasks.
const int kKinds[] = {4, 6};

} // namespace

// One object is saved twice. The first save must insert it and give it a UID, the second must
// change the stored row, which shows as one 'I' and one 'U' row in LOG.
TEST(SyncItemWriters, ContactsAndTasksAreStoredAndChangedUnderTheSynchronizationsName)
{
    for (int kind : kKinds) {
        SCOPED_TRACE(kind);
        // A new rig for each kind gives it a database of its own, so counts over a whole table,
        // such as LOCKS, concern that kind alone.
        WriterRig rig(kind);
        auto item = NewItem(kind, u"Ada");
        ASSERT_EQ(rig.Save(kind, *item), 0);
        const std::string uid = std::to_string(item->GetUid());
        ASSERT_NE(item->GetUid(), 0);
        EXPECT_FALSE(item->GetGuid().IsEmpty());
        EXPECT_EQ(std::u16string(item->GetUserCreated().GetString()), u"#DBA");
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM BASE WHERE UID = " + uid + " AND SZ_USER_CREATED = '#DBA' AND OBJ = " +
                            std::to_string(kind)),
                  1);
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM FOLDERCONTENT WHERE UID = " + uid +
                            " AND UIDFOLDER = " + std::to_string(rig.folder)),
                  1);
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM LOG WHERE UID = " + uid + " AND SZ_ACTION = 'I'"), 1);

        item->SetName(u"Ada Lovelace");
        // The contact check below reads NAME_LAST, so that field is set separately; the task check
        // reads SZ_NAME and needs just the new name.
        if (kind == 4)
            item->SetFieldText(contactslot::kLastName, u"Lovelace");
        ASSERT_EQ(rig.Save(kind, *item), 0);
        EXPECT_EQ(rig.database.QueryText("SELECT SZ_USER_MODIFIED FROM BASE WHERE UID = " + uid), "#DBA");
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM LOG WHERE UID = " + uid + " AND SZ_ACTION = 'U'"), 1);
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM LOCKS"), 0);
        if (kind == 4)
            EXPECT_EQ(rig.database.QueryText("SELECT NAME_LAST FROM CONTACTS WHERE UID = " + uid), "Lovelace");
        else
            EXPECT_EQ(rig.database.QueryText("SELECT SZ_NAME FROM TASKS WHERE UID = " + uid), "Ada Lovelace");
    }
}

// Both refusals are provoked by changing rows behind the session's back, and each must give its
// own code while the transaction around it still ends with 0.
TEST(SyncItemWriters, ARefusedChangeAnswersItsCodeAndLeavesNoLock)
{
    for (int kind : kKinds) {
        SCOPED_TRACE(kind);
        WriterRig rig(kind);
        auto item = NewItem(kind, u"Grace");
        ASSERT_EQ(rig.Save(kind, *item), 0);
        const std::string uid = std::to_string(item->GetUid());

        // A read-only folder refuses the change: the session goes on, the item stays as it was.
        rig.database.Exec("UPDATE FOLDERS SET F_READONLY = 1 WHERE UID = " + std::to_string(rig.folder));
        // From here on the object in memory differs from the stored row, so a save has something
        // to write.
        item->SetName(u"Grace Hopper");
        EXPECT_EQ(rig.Save(kind, *item), HRESULT(0x80040603));
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM LOCKS"), 0);
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM LOG WHERE UID = " + uid + " AND SZ_ACTION = 'U'"), 0);

        // A copy older than the stored item is refused as changed meanwhile, again without a lock left.
        rig.database.Exec("UPDATE FOLDERS SET F_READONLY = 0 WHERE UID = " + std::to_string(rig.folder));
        // The stored date moves one day ahead while the object keeps its earlier one, which makes
        // the object the older copy. The folder was made writable again first, so that the
        // read-only refusal does not answer in its place.
        rig.database.Exec("UPDATE BASE SET DT_MODIFIED = DATEADD(1 DAY TO DT_MODIFIED) WHERE UID = " + uid);
        EXPECT_EQ(rig.Save(kind, *item), HRESULT(0x800405C5));
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM LOCKS"), 0);
    }
}

TEST(SyncItemWriters, ContactDataOfTheOlderFeedRewritesEveryBindingRowOfTheFolder)
{
    WriterRig rig(4);
    // The planted row belongs to folder row 9101 but names no item, its UID being NULL. Its UIDR
    // of 77 lets the checks tell whether it survived.
    rig.database.Exec("INSERT INTO S_DATA (UIDS, UIDR, GUIDR, GUID, DT_MODIFIED1, DT_MODIFIED2, UID, UIDFOLDER) "
                      "VALUES (9101, 77, 'old', 'g-old', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, NULL, " +
                      std::to_string(rig.folder) + ")");
    auto item = NewItem(4, u"Kept");
    ASSERT_EQ(rig.Save(4, *item), 0);

    // The order counts: 0x10002 must leave row 77 in place, and 0x10001 then replaces it. The
    // other way round, the row would be gone before the newer version is checked.
    for (int version : {0x10002, 0x10001}) {
        SCOPED_TRACE(version);
        auto* database = new CSyncStorageDatabase(syncside::kProviderGoogle, syncside::kDatabase, rig.session.get(),
                                                  nullptr);
        BareManager manager(nullptr, database, new VersionedGoogleSide(version), nullptr, nullptr);
        manager.kind = 4;
        database->owner = &manager;
        ASSERT_EQ(database->PrepareFolder(), 0);
        // A bound, unchanged contact: nothing planned for its row.
        auto* record = new CSyncObj(4, item->GetUid(), u"people/c1", nullptr);
        manager.AppendLocalRecord(record);
        HRESULT written = -1;
        ASSERT_EQ(RunDbTransaction(
                      rig.session->GetConnection(), TransactionMode::WriteWait,
                      [&](CDbTransaction& tr) { written = database->UpdateSyncData(tr, 4); }, __FILE__, __LINE__),
                  0);
        EXPECT_EQ(written, 0);
        const bool older = version == 0x10001;
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_DATA WHERE UIDR = 77"), older ? 0 : 1);
        EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_DATA WHERE GUIDR = 'people/c1'"), older ? 1 : 0);
        // Nothing was planned for the record, so kAdd can come only from the rewrite for the older
        // version, which turns the bound contact into a new binding row.
        EXPECT_EQ(record->syncDataAction, older ? syncstate::kAdd : syncstate::kNone);
        // The back pointer is cleared before the manager, a local of this loop body, goes away.
        database->owner = nullptr;
    }
}

TEST(SyncItemWriters, TheAccountRecordIsStoredAsTheAccountsBlob)
{
    WriterRig rig(4);
    CSyncStorageDatabase database(syncside::kProviderGoogle, syncside::kDatabase, rig.session.get(), nullptr);
    const std::vector<BYTE> record = {0x28, 0x01, 0x10, 0x00, 0x02, 0x00, 0x01, 0x00};
    ASSERT_EQ(database.SaveDeviceData(record), 0);
    // PairFolder stored the single character 'x' here, so a length of 8 shows that the record
    // replaced it.
    EXPECT_EQ(rig.Count("SELECT OCTET_LENGTH(BDATA) FROM S_DEVICE WHERE UID = 8001"), 8);
    // The literal repeats the vector's bytes in order, beginning with 0x28, 0x01 as 2801, so a
    // changed byte order would fail here although the length is right.
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_DEVICE WHERE BDATA = x'2801100002000100'"), 1);
}
