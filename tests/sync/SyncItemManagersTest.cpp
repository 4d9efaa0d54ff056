// The contact and task managers over the real database side and an in-memory Google side: whole
// sessions (an item new on either side reaches the other, a recurring task completed on Google moves
// on), the contact groups kept paired with the categories, and the content tests.
#include "sync/SyncEngineSupport.h"

#include "core/dates/RecurrenceFlags.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "sync/CSyncManGoogleContacts.h"
#include "sync/CSyncManGoogleTasks.h"
#include "sync/IGoogleContactSide.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The same number stands as a literal in the SQL of ManagerRig and of the rename test. Both Google
// sides report it as their device, so these places have to change together.
constexpr int kItemsDevice = 8001;

// Joins the two halves so that times compare as plain numbers. FILETIME counts in steps of 100 ns,
// so one second is 10,000,000.
uint64_t ItemTicks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// One Google item as the in-memory side keeps it.
struct RemoteItem {
    // Owned here. Items are cloned on the way in and on the way out, so a session never shares an
    // object with this lasting state.
    std::unique_ptr<CBaseObj> item;
    FILETIME modified{0, 0};
    bool deleted = false;
    // Becomes the etag "v1", "v2" and so on when the item is read. A test that plays a change made
    // on Google raises it together with modified.
    int version = 1;
};

// Google's contacts or one task list in memory; what changed since the side's mark is read, the
// session's Google actions are carried out. Contact groups live here too.
class InMemoryItemSide : public CSyncStorageBase, public IGoogleContactSide {
public:
    InMemoryItemSide() : CSyncStorageBase(syncside::kProviderGoogle, syncside::kRemote) {}

    // An item stamped exactly at the mark still counts as changed, and ReadModifiedRecords draws
    // the same line. If the two differed, a change could be announced but not delivered.
    HRESULT CheckForChanges(int, int& changed) override
    {
        changed = 0;
        for (const auto& [id, entry] : items)
            changed |= ItemTicks(entry.modified) >= ItemTicks(syncTime) ? 1 : 0;
        return 0;
    }
    HRESULT ReadModifiedRecords(int kind) override
    {
        for (const auto& [id, entry] : items) {
            if (ItemTicks(entry.modified) < ItemTicks(syncTime))
                continue;
            // The record gets a clone, and nothing here frees the record after AddRecord has taken
            // the pointer.
            auto* record = new CSyncObj(kind, 0, CString(id.c_str()), entry.item->Clone());
            // The entry's stamp counts, not the time inside the item: the tests move
            // entry.modified alone, so the clone has to be given it.
            record->item->SetModified(entry.modified);
            record->remoteState = entry.deleted ? syncstate::kDeleted : syncstate::kChanged;
            record->remoteChangeTime = entry.modified;
            record->etag.Format(u"v%d", entry.version);
            owner->AddRecord(record);
        }
        return 0;
    }
    // Carries out each record's remoteAction and leaves in syncDataAction what should happen to
    // the stored pairing. Records without one of the three actions are left untouched.
    HRESULT ApplyChanges(int) override
    {
        // Read once for the whole pass, so every item written below carries the same stamp and the
        // mark computed at the end lies beyond all of them.
        const FILETIME now = synctest::LocalNowPlus(0);
        for (CSyncObj* record : owner->LocalRecords()) {
            if (record->remoteAction == syncstate::kAdd) {
                CString id;
                id.Format(u"g-%d", nextId++);
                items[id.GetString()] = RemoteItem{std::unique_ptr<CBaseObj>(record->item->Clone()), now};
                record->id = id;
                // The record has just received its Google id, so the owner has to index it again.
                // This must follow the assignment of the id.
                owner->ReindexRecord(*record, true);
                record->syncDataAction = syncstate::kAdd;
                ++added;
            } else if (record->remoteAction == syncstate::kUpdate) {
                // An unknown id would create an empty entry here, which the next lines then fill,
                // so an update also works for an item that is not in the map.
                RemoteItem& entry = items[record->id.GetString()];
                entry.item.reset(record->item->Clone());
                entry.modified = now;
                ++entry.version;
                // A pairing already due for deletion stays so: the item is still updated on
                // Google, but the delete is not overwritten by an update.
                if (record->syncDataAction != syncstate::kDelete)
                    record->syncDataAction = syncstate::kUpdate;
                ++updated;
            } else if (record->remoteAction == syncstate::kDelete) {
                // The entry is removed outright rather than flagged as deleted, so later sessions
                // get no record for it from this side.
                items.erase(record->id.GetString());
                record->syncDataAction = syncstate::kDelete;
            } else {
                // Skips the etag and change time below, which belong only to records that were
                // really sent.
                continue;
            }
            record->etag = u"v1";
            record->remoteChangeTime = now;
        }
        // Puts the mark one second past this pass. What was just written is stamped now, falls
        // below the mark and does not come back as a Google change in the next session. A test's
        // own change has to be stamped later than this to be noticed.
        const uint64_t after = ItemTicks(now) + 10000000ull;
        syncTime = FILETIME{DWORD(after & 0xFFFFFFFFu), DWORD(after >> 32)};
        return 0;
    }
    int GetDeviceUid() const override { return kItemsDevice; }
    int GetContactDataVersion() const override { return dataVersion; }
    void GetSecondaryToken(std::u16string& token) const override { token = groupToken; }
    void SetSecondaryToken(const std::u16string& token) override { groupToken = token; }

    // Ignores the token passed in and returns the full list, marked complete. The groups are
    // copied, so the caller may alter its list without touching the lasting ones.
    HRESULT LoadContactGroups(GoogleContactGroupList& list, const CString&, CString& newToken, bool& complete) override
    {
        for (const auto& group : groups)
            list.push_back(std::make_unique<CGoogleContactGroupInfo>(*group));
        newToken = u"groups-1";
        complete = true;
        return 0;
    }
    // Only groups with action 11 get a resource name, written into the caller's list. Their names
    // are noted in created, while groups itself stays as the test filled it.
    HRESULT SaveContactGroups(GoogleContactGroupList& list) override
    {
        for (auto& group : list) {
            if (group->m_googleAction == 11) {
                group->m_resourceName.Format(u"contactGroups/new%d", nextId++);
                created.push_back(platform::Utf16ToUtf8(group->m_name.GetString()));
            }
        }
        return 0;
    }
    HRESULT DownloadPhoto(CSyncObj&, CString&) override { return 0; }

    std::map<std::u16string, RemoteItem> items;
    std::vector<std::unique_ptr<CGoogleContactGroupInfo>> groups;
    std::vector<std::string> created;
    std::u16string groupToken;
    int dataVersion = 0x10002;
    // Shared by items and contact groups, so a number is not given out twice within one rig.
    int nextId = 1;
    int added = 0;
    int updated = 0;
};

std::unique_ptr<CGoogleContactGroupInfo> Group(const char16_t* id, const char16_t* name, int members, bool system)
{
    auto group = std::make_unique<CGoogleContactGroupInfo>();
    group->m_resourceName = id;
    group->m_name = name;
    group->m_memberCount = members;
    group->m_systemGroup = system ? 1 : 0;
    group->m_etag = u"e1";
    return group;
}

// DBA's folder of the kind paired with the account, the library's session on it, and Google in memory.
struct ManagerRig {
    // Kind 4 runs the contact manager, any other value the task manager. The device and the folder
    // pairing are inserted before the library session connects. Pairing 9101 is the key under
    // which the tests later count the S_DATA rows.
    explicit ManagerRig(int kind) : kind(kind)
    {
        folder = int(database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = " +
                                       std::to_string(kind)));
        database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                      "VALUES (8001, 'DBA', 1, 'Google Account', 'anna@example.org', 'anna', 'x', CURRENT_TIMESTAMP)");
        database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (8001, 9101, " +
                      std::to_string(folder) + ", " + std::to_string(kind) + ", 'list')");
        session = std::make_unique<CDbManagerSync>(u"DBA", folder);
        session->SetCryptKey(CString());
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(session->Connect(u"", CString(database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1,
                                   nullptr, 1),
                  0);
    }
    // One session; Google's state and mark survive in google.
    HRESULT RunSession()
    {
        // Both sides are made anew for each session and handed over as raw pointers; nothing here
        // deletes them. The library session and the categories belong to the rig and are reused.
        auto* databaseSide = new CSyncStorageDatabase(syncside::kProviderGoogle, syncside::kDatabase, session.get(),
                                                      &categories);
        // The rig's google is a plain member that has to last over several sessions, so the
        // manager is given a stand-alone forwarder instead of google itself.
        auto* googleSide = new ForwardingSide(google);
        std::unique_ptr<CSyncManBase> manager;
        if (kind == 4)
            manager = std::make_unique<CSyncManGoogleContacts>(nullptr, databaseSide, googleSide, &categories, nullptr);
        else
            manager = std::make_unique<CSyncManGoogleTasks>(nullptr, databaseSide, googleSide, &categories);
        return manager->RunSession();
    }
    HRESULT Save(CBaseObj& item)
    {
        // Starts as a failure, so a transaction body that never ran cannot pass for a successful
        // save. The transaction's own result is checked here, the save's result goes back to the
        // caller.
        HRESULT saved = -1;
        EXPECT_EQ(RunDbTransaction(
                      session->GetConnection(), TransactionMode::WriteWait,
                      [&](CDbTransaction& tr) { saved = session->SaveSyncItem(tr, kind, item); }, __FILE__, __LINE__),
                  0);
        return saved;
    }
    long long Count(const std::string& sql) { return database.QueryInt(sql); }

    // A session's Google side over the rig's lasting Google state.
    class ForwardingSide : public CSyncStorageBase, public IGoogleContactSide {
    public:
        explicit ForwardingSide(InMemoryItemSide& target)
            : CSyncStorageBase(syncside::kProviderGoogle, syncside::kRemote), m_target(target)
        {
            // Takes up the mark where the previous session left it, so only later changes are
            // read.
            syncTime = target.syncTime;
        }
        // Hands the mark back, including a change made to this side's syncTime after ApplyChanges.
        // The target therefore has to outlive this object.
        ~ForwardingSide() override { m_target.syncTime = syncTime; }
        HRESULT CheckForChanges(int kind, int& changed) override { return Forward().CheckForChanges(kind, changed); }
        HRESULT ReadModifiedRecords(int kind) override { return Forward().ReadModifiedRecords(kind); }
        HRESULT ApplyChanges(int kind) override
        {
            const HRESULT hr = Forward().ApplyChanges(kind);
            // The target has just moved its own mark. Without this copy the destructor would write
            // the old mark over it, and the next session would read its own writes as changes.
            syncTime = m_target.syncTime;
            return hr;
        }
        int GetDeviceUid() const override { return kItemsDevice; }
        int GetContactDataVersion() const override { return m_target.dataVersion; }
        // The token and group calls go straight to the target, since they use neither the owner
        // nor the mark that Forward sets.
        void GetSecondaryToken(std::u16string& token) const override { token = m_target.groupToken; }
        void SetSecondaryToken(const std::u16string& token) override { m_target.groupToken = token; }
        HRESULT LoadContactGroups(GoogleContactGroupList& list, const CString& token, CString& newToken,
                                  bool& complete) override
        {
            return m_target.LoadContactGroups(list, token, newToken, complete);
        }
        HRESULT SaveContactGroups(GoogleContactGroupList& list) override { return m_target.SaveContactGroups(list); }
        HRESULT DownloadPhoto(CSyncObj& record, CString& response) override
        {
            return m_target.DownloadPhoto(record, response);
        }

    private:
        // Lends the target this session's owner and mark before each call that needs them. The
        // owner left from an earlier session points to a manager that was destroyed when
        // RunSession returned, so it must be replaced first.
        InMemoryItemSide& Forward()
        {
            m_target.owner = owner;
            m_target.syncTime = syncTime;
            return m_target;
        }
        InMemoryItemSide& m_target;
    };

    // The order of these members matters: they are destroyed in reverse, so the library session
    // goes before the database it is connected to, and the temporary home goes after both.
    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::SyncDatabase database;
    int kind;
    int folder = 0;
    std::unique_ptr<CDbManagerSync> session;
    CCategoryMan categories;
    InMemoryItemSide google;
};

// Each phone is a label id with its number. CompareContacts is tested on both parts, so neither is
// mere decoration.
std::unique_ptr<CContactObj> Contact(const char16_t* first, std::initializer_list<std::pair<UINT, const char16_t*>> phones)
{
    auto contact = std::make_unique<CContactObj>();
    contact->SetFieldText(contactslot::kFirstName, first);
    contact->SetName(first);
    for (const auto& [id, text] : phones)
        contact->GetPhones().Add(new CNamedTextField(id, text));
    return contact;
}

} // namespace

TEST(SyncItemManagers, ContactsNewOnEitherSideReachTheOther)
{
    ManagerRig rig(4);
    auto local = Contact(u"Ada", {});
    local->SetCurrentUser(u"DBA");
    ASSERT_EQ(rig.Save(*local), 0);
    // The stamp lies in the past, yet the first session has to read the item, because no earlier
    // session has moved the mark.
    rig.google.items[u"people/c1"] = RemoteItem{Contact(u"Grace", {}), synctest::LocalNowPlus(-60)};
    rig.google.groups.push_back(Group(u"contactGroups/myContacts", u"myContacts", 2, true));

    EXPECT_EQ(rig.RunSession(), 0);
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM CONTACTS WHERE NAME_FIRST = 'Grace'"), 1);
    // An item that arrives through the sync is expected to have its creator stored with a leading
    // "#", unlike one the user saved.
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM BASE B JOIN CONTACTS C ON C.UID = B.UID WHERE C.NAME_FIRST = 'Grace' "
                        "AND B.SZ_USER_CREATED = '#DBA'"),
              1);
    EXPECT_EQ(rig.google.added, 1); // Ada went to Google
    // One pairing row for each contact, Ada and Grace, and both know their local UID.
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_DATA WHERE UIDS = 9101 AND UID IS NOT NULL"), 2);
    EXPECT_EQ(rig.google.groupToken, u"groups-1");

    // Google changes Grace: the unchanged local copy takes it, no second Grace appears.
    RemoteItem& grace = rig.google.items[u"people/c1"];
    // Edits the lasting Google state directly. Stamp and version are raised by hand below, as
    // without the later stamp the second session would not see the change.
    grace.item->SetFieldText(contactslot::kLastName, u"Hopper");
    grace.modified = synctest::LocalNowPlus(5);
    ++grace.version;
    EXPECT_EQ(rig.RunSession(), 0);
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM CONTACTS WHERE NAME_FIRST = 'Grace'"), 1);
    EXPECT_EQ(rig.database.QueryText("SELECT NAME_LAST FROM CONTACTS WHERE NAME_FIRST = 'Grace'"), "Hopper");
}

TEST(SyncItemManagers, ContactGroupsArePairedWithTheCategories)
{
    ManagerRig rig(4);
    // A local contact category "Chess" (hidden, as group categories are) on a contact of the folder, not
    // yet a group.
    rig.database.Exec("INSERT INTO MCATEGORIES (UID, SZ_CATEGORY, F_HIDDEN, DT_MODIFIED) VALUES "
                      "(7001, 'Chess', 1, CURRENT_TIMESTAMP)");
    auto member = Contact(u"Bobby", {});
    member->SetCurrentUser(u"DBA");
    member->GetCategories().Add(7001);
    ASSERT_EQ(rig.Save(*member), 0);
    // The elements of an initializer list are const and a unique_ptr in it could not be moved out.
    // The pointers are released here and owned again by emplace_back.
    for (auto* group : {Group(u"contactGroups/z", u"Zeta", 1, false).release(),
                        Group(u"contactGroups/all", u"all", 5, true).release(),
                        Group(u"contactGroups/myContacts", u"myContacts", 3, true).release(),
                        Group(u"contactGroups/chess", u"Chess", 1, false).release(),
                        Group(u"contactGroups/a", u"Alpha", 1, false).release()})
        rig.google.groups.emplace_back(group);

    EXPECT_EQ(rig.RunSession(), 0);
    // Ordering by UIDS shows the order in which the pairs were made: first the group matching an
    // existing category, then the system group, then the rest by name. Alpha comes before Zeta
    // although Google listed Zeta first.
    EXPECT_EQ(rig.database.QueryText("SELECT LIST(SZ_ID, ',') FROM (SELECT SZ_ID FROM S_MCATEGORY ORDER BY UIDS)"),
              "contactGroups/chess,contactGroups/myContacts,contactGroups/a,contactGroups/z");
    // The category of the exact name is the group's; "all" never becomes a category.
    EXPECT_EQ(rig.Count("SELECT UID_CATEGORY FROM S_MCATEGORY WHERE SZ_ID = 'contactGroups/chess'"), 7001);
    // STARTING WITH also catches a second category whose name merely begins with Chess, so a
    // renamed duplicate would fail the test too.
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM MCATEGORIES WHERE SZ_CATEGORY STARTING WITH 'Chess'"), 1);
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_MCATEGORY WHERE SZ_ID = 'contactGroups/all'"), 0);
    // Chess already has its group on Google, so no new one may be asked for.
    EXPECT_TRUE(rig.google.created.empty());
}

TEST(SyncItemManagers, ARenameOntoAnotherCategorysNameCommitsNothing)
{
    ManagerRig rig(4);
    rig.database.Exec("INSERT INTO MCATEGORIES (UID, SZ_CATEGORY, DT_MODIFIED) VALUES (7001, 'Work', CURRENT_TIMESTAMP)");
    rig.database.Exec("INSERT INTO MCATEGORIES (UID, SZ_CATEGORY, DT_MODIFIED) VALUES (7002, 'Home', CURRENT_TIMESTAMP)");
    // Group h is paired with Home (7002). Renaming it to Work collides with category 7001, which
    // has no pairing.
    rig.database.Exec("INSERT INTO S_MCATEGORY (UIDD, UIDS, UIDFOLDER, UID_CATEGORY, F_SYSTEM, SZ_ID, SZ_NAME) VALUES "
                      "(8001, 1, " + std::to_string(rig.folder) + ", 7002, 0, 'contactGroups/h', 'Home')");
    CSyncManGoogleContacts manager(nullptr, new CSyncStorageDatabase(1, 1, rig.session.get(), nullptr),
                                   new ManagerRig::ForwardingSide(rig.google), nullptr, nullptr);
    CSyncStorageDatabase& side = *manager.GetDatabaseStorage();
    // No session is run here; the database side is called directly, so its owner and folder have
    // to be set up by hand before SaveContactGroups.
    side.owner = &manager;
    ASSERT_EQ(side.PrepareFolder(), 0);
    GoogleContactGroupList groups;
    // The valid new group stands before the failing rename on purpose: if its rows were kept
    // despite the failure, the counts below would be 2 and 3 instead of 1 and 2.
    auto added = Group(u"contactGroups/n", u"New", 0, false);
    added->m_rowAction = 11;
    groups.push_back(std::move(added));
    auto renamed = Group(u"contactGroups/h", u"Work", 0, false);
    // Points to the S_MCATEGORY row inserted above with UIDS 1. Row action 12 changes that row,
    // while 11 on the other group adds one.
    renamed->m_storedRow = 1;
    renamed->m_rowAction = 12;
    groups.push_back(std::move(renamed));
    EXPECT_EQ(side.SaveContactGroups(groups), HRESULT(0x800405C6));
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM S_MCATEGORY"), 1);
    EXPECT_EQ(rig.database.QueryText("SELECT SZ_NAME FROM S_MCATEGORY"), "Home");
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM MCATEGORIES"), 2);
    side.owner = nullptr;
}

// The expected answers come in three steps: 7 when phones and categories hold the same entries in
// whatever order, 3 when only the categories differ, and 0 as soon as a phone differs in number,
// label or count.
TEST(SyncItemManagers, ContactsCompareListsAsSets)
{
    ManagerRig rig(4);
    CSyncManGoogleContacts manager(nullptr, new CSyncStorageDatabase(1, 1, rig.session.get(), nullptr),
                                   new ManagerRig::ForwardingSide(rig.google), nullptr, nullptr);
    const struct {
        const char* name;
        std::vector<std::pair<UINT, const char16_t*>> localPhones, googlePhones;
        std::vector<UINT> localCategories, googleCategories;
        int answer;
    } cases[] = {
        {"phone order", {{1, u"1"}, {2, u"2"}}, {{2, u"2"}, {1, u"1"}}, {5, 6}, {5, 6}, 7},
        {"category order", {{1, u"1"}}, {{1, u"1"}}, {5, 6}, {6, 5}, 7},
        {"other categories", {{1, u"1"}}, {{1, u"1"}}, {5}, {6}, 3},
        {"another number", {{1, u"1"}}, {{1, u"9"}}, {}, {}, 0},
        {"another label", {{1, u"1"}}, {{2, u"1"}}, {}, {}, 0},
        {"one number more", {{1, u"1"}}, {{1, u"1"}, {2, u"2"}}, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both contacts have the same name, so an answer can differ only through the lists of the
        // case.
        auto mine = Contact(u"Ada", {});
        auto theirs = Contact(u"Ada", {});
        for (const auto& [id, text] : c.localPhones)
            mine->GetPhones().Add(new CNamedTextField(id, text));
        for (const auto& [id, text] : c.googlePhones)
            theirs->GetPhones().Add(new CNamedTextField(id, text));
        for (UINT category : c.localCategories)
            mine->GetCategories().Add(category);
        for (UINT category : c.googleCategories)
            theirs->GetCategories().Add(category);
        // The records take over the released contacts. The second argument tells the sides apart:
        // 1 for the local record, 0 for Google's, as in ReadModifiedRecords.
        CSyncObj local(4, 1, u"people/c1", mine.release());
        CSyncObj google(4, 0, u"people/c1", theirs.release());
        EXPECT_EQ(manager.CompareContacts(local, google), c.answer);
    }
}

TEST(SyncItemManagers, ARecurringTaskCompletedOnGoogleMovesOnAndKeepsTheCompletedOccurrence)
{
    ManagerRig rig(6);
    CTaskObj weekly;
    weekly.SetName(u"Water the plants");
    weekly.SetCurrentUser(u"DBA");
    weekly.SetDueDate(COleDateTime(2026, 3, 2, 0, 0, 0));
    // The recurrence begins on the due date, 2 March 2026, so completing that day's task completes
    // the first occurrence of the series.
    weekly.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 7, 2, 0, COleDateTime(2026, 3, 2, 0, 0, 0),
                         COleDateTime());
    ASSERT_EQ(rig.Save(weekly), 0);
    ASSERT_EQ(rig.RunSession(), 0);
    // With exactly one item in the map, begin() below is sure to be the plant task.
    ASSERT_EQ(rig.google.items.size(), 1u);

    // Google has no recurrence: the list's task is simply completed there.
    RemoteItem& remote = rig.google.items.begin()->second;
    // The cast holds because a rig of kind 6 keeps only tasks in the map.
    auto& done = static_cast<CTaskObj&>(*remote.item);
    done.MarkCompleted(COleDateTime(2026, 3, 2, 0, 0, 0));
    remote.modified = synctest::LocalNowPlus(5);
    ++remote.version;
    ASSERT_EQ(rig.RunSession(), 0);

    // One row is the series, the other the occurrence split off as completed.
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM TASKS"), 2);
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM TASKS WHERE DT_COMPLETED IS NOT NULL"), 1);
    // The series keeps its item and moved on, open.
    EXPECT_EQ(rig.Count("SELECT COUNT(*) FROM TASKS WHERE UID = " + std::to_string(weekly.GetUid()) +
                        " AND DT_DUE > '2026-03-02' AND DT_COMPLETED IS NULL"),
              1);
    // The completed occurrence went to Google as a task of its own; the series came back open.
    ASSERT_EQ(rig.google.items.size(), 2u);
    int completed = 0;
    // Counts over the whole map instead of picking an entry, since the ids decide the order. One
    // completed out of two means the series is open on Google again.
    for (const auto& [id, entry] : rig.google.items)
        completed += static_cast<const CTaskObj&>(*entry.item).IsCompleted() ? 1 : 0;
    EXPECT_EQ(completed, 1);
}
