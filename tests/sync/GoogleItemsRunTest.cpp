// Contact groups and task lists synchronized as the Google run synchronizes them: the session runners
// over a real database and the stateful fakes of the People and Tasks APIs on 127.0.0.1. A first run
// joins both sides, the next one asks Google one question; a person Google stored but answered 503 for
// is bound, not sent twice; a refused task stops the save and the next run sends the rest; due days
// keep their day in every zone; the diagnostic mode switches the request trace on.
#include "sync/GoogleSyncTestSupport.h"
#include "sync/SyncEngineSupport.h"

#include "core/paths/SyncSupport.h"
#include "dbtools/DbCreatePredefinedFields.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "platform/images/CRasterImage.h"
#include "support/TestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/FakePeopleV1.h"
#include "support/online/FakeTasksV1.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/CSyncManGoogleTasks.h"
#include "sync/CSyncStorageGoogleTasks.h"
#include "sync/SyncGoogleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using testsupport::FakeGoogleServer;

namespace itemsrun {

// Row numbers the rig gives to the two S_FOLDER records. The same numbers go into m_storedRow of
// the folder records and are what Bindings looks up as S_DATA.UIDS, so the three places have to
// agree.
constexpr int kContactsRow = 9201;
constexpr int kTaskListRow = 9301;
// The plus, slash and equals signs are deliberate: they have a meaning of their own in URLs, so a
// run reaches this list only if the id is escaped in the request path.
constexpr char kListId[] = "MDk+/list=";
// Result expected from a run whose write was answered with HTTP 503.
constexpr HRESULT kServiceUnavailable = HRESULT(0x80040708);
// Result expected when a run that is not full meets contacts of the older data version and leaves
// them alone.
constexpr HRESULT kSkipped = HRESULT(0x80040725);

// A UTC timestamp literal of the database, seconds from now.
std::string UtcLiteralFromNow(int seconds)
{
    // The text includes its own single quotes, so it is pasted into SQL as it is. gmtime_r keeps
    // it in UTC whatever zone a test has set. tm_year counts from 1900 and tm_mon from 0, so March
    // 2024 arrives as 124 and 2 and prints as 2024-03. The result has 21 characters, well inside
    // the buffer.
    const time_t when = std::time(nullptr) + seconds;
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "'%04d-%02d-%02d %02d:%02d:%02d'", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// One contacts folder and one task list of DBA paired with the fake account, and the run's objects.
struct ItemsRunRig {
    // The order of the steps matters: device and folder rows first, then the session, then the
    // predefined fields, and only then the loads that read them. Checks in here are EXPECT and not
    // ASSERT, because a fatal assertion returns from its function and cannot be used in a
    // constructor.
    ItemsRunRig()
    {
        // MIN makes the choice repeatable when DBA owns several folders of a type. The types 4 and
        // 6 are the same numbers the tests pass to Run and SaveLocal as the item kind.
        contactsFolder = int(database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 4"));
        taskFolder = int(database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 6"));
        // The device id is derived from the account's address, so this address, SZ_ID below and
        // m_email have to stay the same text.
        const std::string deviceId = CStringA(BuildSyncDeviceId(u"anna@example.org").GetString()).GetString();
        // BDATA starts as the marker 'x'. The test of the older feed counts rows whose BDATA
        // differs from it to see that a run has stored the account record.
        database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                      "VALUES (" + std::to_string(synctest::kDevice) + ", 'DBA', 1, 'Google Account', "
                      "'anna@example.org', '" + deviceId + "', 'x', CURRENT_TIMESTAMP)");
        database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (" +
                      std::to_string(synctest::kDevice) + ", " + std::to_string(kContactsRow) + ", " +
                      std::to_string(contactsFolder) + ", 4, 'contactGroups/myContacts')");
        database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (" +
                      std::to_string(synctest::kDevice) + ", " + std::to_string(kTaskListRow) + ", " +
                      std::to_string(taskFolder) + ", 6, '" + kListId + "')");
        // The session opens the same database file that the rig's own connection fills and
        // queries, which lets tests check with plain SQL what a run has written.
        session = std::make_unique<CDbManagerSync>(u"DBA", contactsFolder);
        session->SetCryptKey(CString());
        EXPECT_EQ(session->Connect(u"", CString(database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1,
                                   nullptr, 1),
                  0);
        // A database as the program creates it holds the predefined contact fields.
        size_t predefined = 0;
        // Returns the first entry and puts the number of entries into predefined, so the loop
        // walks the table by pointer and count. Ids go through int32_t, so one with the top bit
        // set is written as a negative number.
        const PredefinedField* field = GetPredefinedFields(predefined);
        for (size_t i = 0; i < predefined; ++i, ++field)
            database.Exec("INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME) VALUES (" +
                          std::to_string(int32_t(field->fieldId)) + ", 4, " + std::to_string(field->group) +
                          ", 1, 1, 1, '" + field->name + "')");
        // The run's categories and field descriptions, read as the entry point reads them.
        EXPECT_EQ(session->LoadCategories(categories, u"DBA"), 0);
        // Has to follow the inserts into CUSTOM_FIELD_DESC, or the run would work without the
        // predefined fields.
        EXPECT_EQ(session->LoadCustomFieldDescriptions(fields), 0);
        tasks.AddList(kListId, "Errands");
        account.m_recordVersion = googleversion::kCurrent;
        // The version at which a run takes contacts without converting them first. The test of the
        // older feed lowers it to 0x10001 after the rig is built.
        account.m_contactsDataVersion = 0x10002;
        account.m_deviceRow = synctest::kDevice;
        account.m_email = u"anna@example.org";
        // The trace test searches the HTTP log for exactly this text, so a change here needs the
        // same change there.
        account.m_accessToken = u"ya29.fake-0";
        account.m_refreshToken = u"1//refresh";
        // These records repeat in memory what the two S_FOLDER rows say: local folder, stored row
        // and Google id must match the inserts above.
        Select(contacts, 4, contactsFolder, kContactsRow, u"contactGroups/myContacts", u"My Contacts");
        Select(taskList, 6, taskFolder, kTaskListRow, CString(kListId), u"Errands");
    }

    // The folder record of a selected folder as the run reads it.
    static void Select(CGoogleFolderInfo& folder, int kind, int localFolder, int row, const CString& googleId,
                       const CString& name)
    {
        folder.m_itemKind = kind;
        folder.m_selected = 1;
        folder.m_localFolder = localFolder;
        folder.m_storedRow = row;
        folder.m_googleId = googleId;
        folder.m_name = name;
    }

    // The engine's log is printed only when the current test has failed. HasFailure looks at the
    // whole test, so in a test that builds a rig per loop pass, a failure in the first pass also
    // prints the logs of the later ones.
    ~ItemsRunRig()
    {
        if (!::testing::Test::HasFailure())
            return;
        for (const std::string& line : log.Texts())
            std::printf("log: %s\n", line.c_str());
    }

    // One session of the kind's folder as the run starts it; Google's clocks move on a second first.
    HRESULT Run(int kind, bool full = true)
    {
        // Both fakes count in milliseconds. Moving them before every run keeps what one run writes
        // on Google apart in time from what the previous run wrote.
        people.Advance(1000);
        tasks.Advance(1000);
        // Marks where this run's requests begin in the server's history; RequestsOfLastRun cuts
        // there. Requests made before the next Run still count to this one.
        before = server.RequestCount();
        // Cleared so that a value seen after the run, such as the -1 of a run without changes, was
        // written by the run and not left over.
        localChanges = remoteChanges = 0;
        // One session serves both kinds, so the folder has to be switched to the right one before
        // each run.
        session->SetCurrentFolder(kind == 4 ? contactsFolder : taskFolder);
        if (kind == 4)
            return SyncGoogleContactsFolder(nullptr, 0x04010000, *session, categories, fields, account, service,
                                            contacts, full, localChanges, remoteChanges);
        return SyncGoogleTaskListFolder(nullptr, 0x04010000, *session, categories, account, service, taskList, full,
                                        localChanges, remoteChanges);
    }

    // The requests of the last run, one "METHOD target" a line.
    std::string SentLastRun() const
    {
        // Used mostly as the message of a failed count, so the output names the requests that were
        // sent.
        std::string sent;
        for (const auto& request : RequestsOfLastRun())
            sent += request.method + " " + request.target + "\n";
        return sent;
    }
    std::vector<FakeGoogleServer::Request> RequestsOfLastRun() const
    {
        // The server keeps the requests of the rig's whole life. With three of them before the run
        // and five now, before is 3 and the last two are returned. Before the first Run it is 0
        // and the whole history comes back.
        const auto all = server.Requests();
        return std::vector<FakeGoogleServer::Request>(all.begin() + long(before), all.end());
    }
    int CountRequests(const std::string& method, const std::string& targetPart = std::string()) const
    {
        // An empty targetPart is found in every target, so leaving it out counts by method alone.
        const auto requests = RequestsOfLastRun();
        return int(std::count_if(requests.begin(), requests.end(), [&](const FakeGoogleServer::Request& r) {
            return r.method == method && r.target.find(targetPart) != std::string::npos;
        }));
    }

    // Stores an item as a local edit would, in a write transaction of the run's own session. The
    // assertions return from this helper only; a test that calls it goes on, though it is marked
    // as failed.
    void SaveLocal(int kind, CBaseObj& item)
    {
        item.SetCurrentUser(u"DBA");
        session->SetCurrentFolder(kind == 4 ? contactsFolder : taskFolder);
        // Starts as a failure, so a transaction that reports success without having called the
        // lambda is still caught by the second check. The two results are separate: one for the
        // transaction, one for the save inside it.
        HRESULT saved = -1;
        ASSERT_EQ(RunDbTransaction(
                      session->GetConnection(), TransactionMode::WriteWait,
                      [&](CDbTransaction& tr) { saved = session->SaveSyncItem(tr, kind, item); }, __FILE__, __LINE__),
                  0);
        ASSERT_EQ(saved, 0);
    }
    // The name goes into three places: the first name, which LocalNames reads, the file-as field
    // and the name of the object itself.
    void AddContact(const char16_t* first)
    {
        CContactObj contact;
        contact.SetFieldText(contactslot::kFirstName, first);
        // The contact editor always files a contact under a name.
        contact.SetFieldText(contactslot::kFileAs, first);
        contact.SetName(first);
        SaveLocal(4, contact);
    }
    void AddTask(const char16_t* name)
    {
        CTaskObj task;
        task.SetName(name);
        SaveLocal(6, task);
    }

    // The live items' names of either side, sorted, joined by "|".
    std::string LocalNames(int kind)
    {
        // Items with a deleting user are left out, so a contact or task in the trash does not
        // count as live. The inner query sorts and LIST joins the rows in that order.
        const std::string sql =
            kind == 4 ? "SELECT LIST(N, '|') FROM (SELECT C.NAME_FIRST AS N FROM CONTACTS C JOIN BASE B ON B.UID = C.UID "
                        "WHERE B.SZ_USER_DELETED IS NULL ORDER BY 1)"
                      : "SELECT LIST(N, '|') FROM (SELECT T.SZ_NAME AS N FROM TASKS T JOIN BASE B ON B.UID = T.UID "
                        "WHERE B.SZ_USER_DELETED IS NULL ORDER BY 1)";
        const std::string names = database.QueryText(sql);
        // LIST over no rows gives NULL, which QueryText reports as "<null>"; tests compare with an
        // empty string instead.
        return names == "<null>" ? std::string() : names;
    }
    std::string GooglePeople() const
    {
        std::vector<std::string> names;
        for (const std::string& resourceName : people.PersonNames()) {
            const std::string json = people.PersonJson(resourceName);
            // A plain text search is enough for the simple names used here. The key with its
            // quotes and colon is 13 characters long, so the name starts at offset 13 and runs to
            // the next quote: "givenName":"Ada" yields Ada. It relies on JSON without spaces after
            // the colon and on names without escaped quotes.
            const size_t at = json.find("\"givenName\":\"");
            names.push_back(at == std::string::npos ? std::string()
                                                    : json.substr(at + 13, json.find('"', at + 13) - at - 13));
        }
        return Joined(names);
    }
    std::string GoogleTasks() const
    {
        std::vector<std::string> names;
        for (const std::string& id : tasks.TaskIds(kListId)) {
            const std::string json = tasks.TaskJson(kListId, id);
            // Same search as for persons, with a key of 9 characters up to the first letter of the
            // title.
            const size_t at = json.find("\"title\":\"");
            names.push_back(at == std::string::npos ? std::string()
                                                    : json.substr(at + 9, json.find('"', at + 9) - at - 9));
        }
        return Joined(names);
    }
    static std::string Joined(std::vector<std::string> names)
    {
        // Sorting makes the result independent of the order in which the fakes list their entries.
        // The vector is taken by value, so the caller's list keeps its order.
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& name : names)
            joined += (joined.empty() ? "" : "|") + name;
        return joined;
    }
    long long Bindings(int row)
    {
        // Counts the item pairs stored for a folder row; the tests expect one for each item that
        // exists on both sides.
        return database.QueryInt("SELECT COUNT(*) FROM S_DATA WHERE UIDS = " + std::to_string(row));
    }

    // The order of the members matters, because they are built from top to bottom and destroyed in
    // reverse. The endpoints and both fakes refer to server and so come after it, and session,
    // declared after database, is closed before the database goes away.
    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::SyncDatabase database;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    testsupport::FakePeopleV1 people{server};
    testsupport::FakeTasksV1 tasks{server};
    synctest::TestGoogleService service;
    CCategoryMan categories;
    CCustomColumnMan fields;
    CGoogleAccountInfo account;
    CGoogleFolderInfo contacts;
    CGoogleFolderInfo taskList;
    int contactsFolder = 0;
    int taskFolder = 0;
    std::unique_ptr<CDbManagerSync> session;
    size_t before = 0;
    int localChanges = 0;
    int remoteChanges = 0;
};

} // namespace itemsrun

using itemsrun::ItemsRunRig;

// Starts with one person on either side, so the first run has to send one and take one. The runs
// after it check that nothing is repeated.
TEST(GoogleItemsRun, AContactsRunJoinsBothSidesAndTheNextAsksGoogleOnce)
{
    ItemsRunRig rig;
    rig.AddContact(u"Ada");
    rig.people.AddPerson("{\"names\":[{\"givenName\":\"Grace\"}],\"phoneNumbers\":[{\"value\":\"+49 30 1\","
                         "\"type\":\"workMobile\"}]}");
    ASSERT_EQ(rig.Run(4), 0);
    EXPECT_EQ(rig.GooglePeople(), "Ada|Grace");
    EXPECT_EQ(rig.LocalNames(4), "Ada|Grace");
    EXPECT_EQ(rig.Bindings(itemsrun::kContactsRow), 2);
    // One item moved in each direction: Ada went to Google and Grace came from it.
    EXPECT_EQ(rig.localChanges, 1);
    EXPECT_EQ(rig.remoteChanges, 1);
    // Without a stored token the load asks for one; the new contact joins My Contacts only.
    const auto requests = rig.RequestsOfLastRun();
    const auto load = std::find_if(requests.begin(), requests.end(), [](const FakeGoogleServer::Request& r) {
        return r.target.find("/people/me/connections") != std::string::npos;
    });
    // Fatal, because the iterator is dereferenced in the next lines.
    ASSERT_NE(load, requests.end());
    EXPECT_NE(load->target.find("requestSyncToken=true"), std::string::npos) << load->target;
    // The leading ampersand ties the search to a parameter of that exact name, apart from
    // requestSyncToken in the same query.
    EXPECT_EQ(load->target.find("&syncToken="), std::string::npos) << load->target;
    // A phone of type workMobile is kept in the second work phone of the contact.
    EXPECT_EQ(rig.database.QueryText("SELECT PHONE_WORK_2 FROM CONTACTS WHERE NAME_FIRST = 'Grace'"), "+49 30 1");

    ASSERT_EQ(rig.Run(4), 0);
    const auto manual = rig.RequestsOfLastRun();
    // A full run without changes still has to ask Google whether anything is new, which takes a
    // single GET. The same run with full off, below, sends nothing at all.
    ASSERT_EQ(manual.size(), 1u) << rig.SentLastRun();
    EXPECT_EQ(manual[0].method, "GET");
    EXPECT_EQ(rig.localChanges, -1);
    ASSERT_EQ(rig.Run(4, false), 0);
    EXPECT_TRUE(rig.RequestsOfLastRun().empty());

    // A change on Google reaches the local contact and nothing goes back.
    rig.people.Advance(5000);
    for (const std::string& name : rig.people.PersonNames())
        if (rig.people.PersonJson(name).find("Grace") != std::string::npos)
            rig.people.UpdatePerson(name, "{\"names\":[{\"givenName\":\"Grace\",\"familyName\":\"Hopper\"}]}");
    ASSERT_EQ(rig.Run(4), 0);
    EXPECT_EQ(rig.database.QueryText("SELECT NAME_LAST FROM CONTACTS WHERE NAME_FIRST = 'Grace'"), "Hopper");
    // The change just taken from Google must not count as a local edit, or each run would send
    // back what the last one received.
    EXPECT_EQ(rig.CountRequests("PATCH") + rig.CountRequests("POST"), 0);
    EXPECT_EQ(rig.LocalNames(4), "Ada|Grace");
}

// The fake stores the person and only then answers 503, so the run ends with an error while Google
// already has Ada. The next run has to recognise her in the loaded list and pair her with the
// local contact; sending her again would leave two on Google.
TEST(GoogleItemsRun, APersonStoredButAnswered503IsBoundByTheNextRunNotSentAgain)
{
    ItemsRunRig rig;
    rig.AddContact(u"Ada");
    rig.people.FailAfterNextPersonWrite(503);
    EXPECT_EQ(rig.Run(4), itemsrun::kServiceUnavailable);
    EXPECT_EQ(rig.GooglePeople(), "Ada");
    ASSERT_EQ(rig.Run(4), 0);
    // Limited to createContact, since the point is that no second person is made.
    EXPECT_EQ(rig.CountRequests("POST", "createContact"), 0);
    EXPECT_EQ(rig.GooglePeople(), "Ada");
    EXPECT_EQ(rig.LocalNames(4), "Ada");
    // One pair, not two: the person is tied to the contact that was already there.
    EXPECT_EQ(rig.Bindings(itemsrun::kContactsRow), 1);
}

// A photo travels in a request of its own, apart from the fields. The test counts the two kinds of
// request separately, first for a new contact with a picture and then for an edit of the last
// name.
TEST(GoogleItemsRun, APictureGoesOutOnceAndALaterEditLeavesTheUnchangedPhotoAlone)
{
    ItemsRunRig rig;
    CContactObj contact;
    contact.SetFieldText(contactslot::kFirstName, u"Ada");
    contact.SetFieldText(contactslot::kFileAs, u"Ada");
    contact.SetName(u"Ada");
    CRasterImage image;
    ASSERT_TRUE(image.Create(40, 30, {200, 10, 10, 255}));
    ASSERT_TRUE(contact.SetPicture(image));
    rig.SaveLocal(4, contact);
    ASSERT_EQ(rig.Run(4), 0);
    EXPECT_EQ(rig.CountRequests("PATCH", ":updateContactPhoto"), 1) << rig.SentLastRun();
    const std::vector<std::string> persons = rig.people.PersonNames();
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_FALSE(rig.people.PhotoBytes(persons[0]).empty());
    EXPECT_NE(rig.database.QueryInt("SELECT CREC FROM S_DATA WHERE UIDS = " + std::to_string(itemsrun::kContactsRow)),
              0);

    rig.database.Exec("UPDATE CONTACTS SET NAME_LAST = 'Lovelace' WHERE NAME_FIRST = 'Ada'");
    // The edit is made in SQL past the session, so the modification time has to be set by hand.
    // Ten seconds ahead makes it later than the first run even when both fall into the same
    // second.
    rig.database.Exec("UPDATE BASE SET DT_MODIFIED = " + itemsrun::UtcLiteralFromNow(10) +
                      " WHERE UID = (SELECT UID FROM CONTACTS WHERE NAME_FIRST = 'Ada')");
    ASSERT_EQ(rig.Run(4), 0);
    // The question mark ends the method name, so this pattern does not match updateContactPhoto,
    // which begins with the same letters.
    EXPECT_EQ(rig.CountRequests("PATCH", ":updateContact?"), 1) << rig.SentLastRun();
    EXPECT_EQ(rig.CountRequests("PATCH", ":updateContactPhoto"), 0) << rig.SentLastRun();
    EXPECT_NE(rig.people.PersonJson(persons[0]).find("Lovelace"), std::string::npos);
}

TEST(GoogleItemsRun, ContactsOfTheOlderFeedAreConvertedByAFullRunOnlyAndTheAccountKeepsTheNewVersion)
{
    ItemsRunRig rig;
    rig.account.m_contactsDataVersion = 0x10001;
    rig.AddContact(u"Ada");
    // A run that is not full must neither convert nor contact Google; it reports the skip as its
    // result.
    EXPECT_EQ(rig.Run(4, false), itemsrun::kSkipped);
    EXPECT_TRUE(rig.RequestsOfLastRun().empty());
    EXPECT_TRUE(rig.log.Has("SKIPPED")) << "the result block names the skipped session";
    rig.people.AddPerson("{\"names\":[{\"givenName\":\"Grace\"}]}");
    ASSERT_EQ(rig.Run(4), 0);
    EXPECT_EQ(rig.LocalNames(4), "Ada|Grace");
    EXPECT_EQ(rig.GooglePeople(), "Ada|Grace");
    // The run's end stored the account record with today's version.
    EXPECT_EQ(rig.database.QueryInt("SELECT COUNT(*) FROM S_DEVICE WHERE BDATA <> 'x'"), 1);
}

// A due day has no time of day, and Google sends it as midnight UTC. Read as a moment,
// 2024-03-05T00:00Z is 19:00 on 4 March in New York; in Berlin, local midnight of the 5th is 23:00
// UTC on the 4th. A zone on each side of UTC therefore shows a slip in either direction.
TEST(GoogleItemsRun, ATaskListRunJoinsBothSidesAndKeepsTheDueDayInEveryZone)
{
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(zone);
        // Set before the rig is built, so the session and the run work in this zone from the
        // start, and the rig is destroyed before the zone is.
        testsupport::ScopedTimeZone tz(zone);
        ItemsRunRig rig;
        rig.AddTask(u"Call Eva");
        const std::string pay =
            rig.tasks.Insert(itemsrun::kListId, "{\"title\":\"Pay\",\"due\":\"2024-03-05T00:00:00.000Z\"}");
        ASSERT_EQ(rig.Run(6), 0);
        EXPECT_EQ(rig.GoogleTasks(), "Call Eva|Pay");
        EXPECT_EQ(rig.LocalNames(6), "Call Eva|Pay");
        EXPECT_EQ(rig.Bindings(itemsrun::kTaskListRow), 2);
        // The cast drops the time of day, so only the calendar day is compared.
        EXPECT_EQ(rig.database.QueryText("SELECT CAST(DT_DUE AS DATE) FROM TASKS WHERE SZ_NAME = 'Pay'"), "2024-03-05");
        EXPECT_EQ(rig.localChanges, 1);
        EXPECT_EQ(rig.remoteChanges, 1);

        ASSERT_EQ(rig.Run(6), 0);
        const auto manual = rig.RequestsOfLastRun();
        ASSERT_EQ(manual.size(), 1u) << rig.SentLastRun();
        EXPECT_EQ(manual[0].method, "GET");

        // A local rename goes back with the due day as Google had it.
        rig.database.Exec("UPDATE TASKS SET SZ_NAME = 'Pay rent' WHERE SZ_NAME = 'Pay'");
        // The task is found by its new name, so this has to follow the rename. The time lies ahead
        // for the same reason as in the photo test.
        rig.database.Exec("UPDATE BASE SET DT_MODIFIED = " + itemsrun::UtcLiteralFromNow(10) +
                          " WHERE UID = (SELECT UID FROM TASKS WHERE SZ_NAME = 'Pay rent')");
        ASSERT_EQ(rig.Run(6), 0);
        const std::string json = rig.tasks.TaskJson(itemsrun::kListId, pay);
        EXPECT_NE(json.find("\"title\":\"Pay rent\""), std::string::npos) << json;
        // The whole timestamp is compared: a day that was shifted on the way in and shifted back
        // on the way out would pass here, which is why the stored day is checked above as well.
        EXPECT_NE(json.find("\"due\":\"2024-03-05T00:00:00.000Z\""), std::string::npos) << json;
    }
}

TEST(GoogleItemsRun, ARefusedAdditionStopsTheSaveAndTheNextRunSendsTheRest)
{
    ItemsRunRig rig;
    for (const char16_t* name : {u"Alpha", u"Bravo", u"Charlie"})
        rig.AddTask(name);
    // The second write is answered with 400, so one of the three tasks is stored and one refused.
    rig.tasks.RefuseWrite(2, 400);
    EXPECT_NE(rig.Run(6), 0);
    // Two requests and not three: the save stops at the refusal and does not try the last task.
    EXPECT_EQ(rig.CountRequests("POST"), 2);
    EXPECT_EQ(rig.tasks.TaskIds(itemsrun::kListId).size(), 1u);
    EXPECT_EQ(rig.LocalNames(6), "Alpha|Bravo|Charlie");
    // The task that was accepted is bound even though the run failed. Without that, the next run
    // could not tell it from a new one.
    EXPECT_EQ(rig.Bindings(itemsrun::kTaskListRow), 1);

    ASSERT_EQ(rig.Run(6), 0);
    // Again two: the refused task and the one that was not tried. The bound one is not sent a
    // second time.
    EXPECT_EQ(rig.CountRequests("POST"), 2);
    EXPECT_EQ(rig.GoogleTasks(), "Alpha|Bravo|Charlie");
    EXPECT_EQ(rig.LocalNames(6), "Alpha|Bravo|Charlie");
    EXPECT_EQ(rig.Bindings(itemsrun::kTaskListRow), 3);
}

// Builds the storages and the manager directly and not through Run, because it needs the Google
// storage afterwards to read its diagnostic member.
TEST(GoogleItemsRun, TheDiagnosticModeTracesTheSessionsRequests)
{
    for (const bool diagnostic : {false, true}) {
        SCOPED_TRACE(diagnostic);
        ItemsRunRig rig;
        // Has to be set before the manager runs, as the mode is taken from the options during the
        // session.
        rig.log.Module().Options().m_syncDiagnosticMode = diagnostic ? 1 : 0;
        // Gives the session something to send, since the check below looks for a traced POST.
        rig.AddTask(u"Call Eva");
        rig.session->SetCurrentFolder(rig.taskFolder);
        // The test does not delete the two storages it hands to the manager, and it reads google
        // only while the manager is still alive.
        auto* database = new CSyncStorageDatabase(syncside::kProviderGoogle, syncside::kDatabase, rig.session.get(),
                                                  &rig.categories);
        auto* google = new CSyncStorageGoogleTasks(syncside::kRemote, rig.account, &rig.service, &rig.taskList);
        CSyncManGoogleTasks manager(nullptr, database, google, &rig.categories);
        ASSERT_EQ(manager.Run(), 0);
        EXPECT_EQ(google->diagnostic, diagnostic ? 1 : 0);
        EXPECT_EQ(rig.service.GetLogFlags(), diagnostic ? 0x2830000u : 0u);
        EXPECT_EQ(rig.log.Has("Diagnostic Mode Sync"), diagnostic);
        const std::string trace = testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetSyncLogName(synclog::kHttp).GetString()));
        // One check for both modes: the POST must be in the trace with the mode on and absent with
        // it off.
        EXPECT_EQ(trace.find("POST to:") != std::string::npos, diagnostic) << trace;
        // The trace never shows the account's token.
        EXPECT_EQ(trace.find("ya29.fake-0"), std::string::npos);
    }
}
