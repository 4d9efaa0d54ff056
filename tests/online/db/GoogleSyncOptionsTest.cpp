// The synchronization options without their window, on real databases made by the program's creation
// code and against the fake of Google's services.
#include "online/CGoogleSyncOptions.h"

#include "core/paths/Profile.h"
#include "items/CDbTreeFolderStorage.h"
#include "online/ISyncOptionsHost.h"
#include "online/SyncSettingsStore.h"
#include "core/paths/SyncSupport.h"
#include "platform/files/ProcessLauncher.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "dbman/ItemSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace sessiontest;
using testsupport::FakeGoogleServer;

namespace {

// The program around the options: what they asked of it, in order.
struct RecordingHost : ISyncOptionsHost {
    // Both flags go through one helper that stores the new value and hands back the old one, which
    // lets the options restore on closing what they found on opening.
    int ExchangeGoogleSyncFlag(int value) override { return Exchange(googleFlag, value, "google"); }
    int ExchangeInternetCalendarSyncFlag(int value) override { return Exchange(icalFlag, value, "ical"); }
    // Keeps a running balance: opening the options adds one and closing them takes it back, so a
    // nonzero value after closing means an unpaired call.
    void ChangeSyncActivity(int delta) override { activity += delta; }
    void SetAutoSyncOption(int value) override { calls.push_back("autosync " + std::to_string(value)); }
    CDbTreeFolderStorage* GetFolderTree() override { return tree; }
    int RunAuthorization(CServiceGCal& service, HWND) override
    {
        calls.push_back("authorize");
        // Stands in for the sign-in window. The code is exchanged for tokens at the fake server,
        // so the service object really holds new credentials when IDOK is returned.
        const int result = service.ExchangeAuthorizationCode(CStringA(code.c_str()), "http://127.0.0.1:8888") == S_OK ? IDOK : IDCANCEL;
        // Runs after the exchange and before the options go on. A test can use it to make the next
        // request fail without disturbing the exchange itself.
        if (afterAuthorization)
            afterAuthorization();
        return result;
    }
    HRESULT ReloadCategories() override
    {
        calls.push_back("categories");
        return S_OK;
    }
    void OnCategoriesChanged() override { calls.push_back("categories changed"); }
    void OnFoldersChanged(bool removed) override { calls.push_back(removed ? "folders removed" : "folders changed"); }
    void ShowDefaultFolders(int, int, int) override { calls.push_back("default folders"); }
    void RefreshSyncSchedule() override { calls.push_back("schedule"); }

    // Records the new value under the flag's name, for example "google 0", and returns the
    // previous value.
    int Exchange(int& flag, int value, const char* name)
    {
        calls.push_back(std::string(name) + " " + std::to_string(value));
        const int old = flag;
        flag = value;
        return old;
    }

    // The flags start as set, so that taking them is visible as a change to 0.
    int googleFlag = 1;
    int icalFlag = 1;
    int activity = 0;
    CDbTreeFolderStorage* tree = nullptr;
    // Has to match the code the fake server was given a token grant for, or the exchange fails and
    // the authorization counts as cancelled.
    std::string code = "4/code";
    std::function<void()> afterAuthorization;
    std::vector<std::string> calls;
};

// Builds one entry of Google's calendar list as JSON. The arguments are inserted without escaping,
// so they must not contain quotes or backslashes. The primary mark is left out when false.
std::string Calendar(const std::string& id, const std::string& name, const std::string& role, bool primary = false)
{
    return "{\"id\":\"" + id + "\",\"summary\":\"" + name + "\",\"accessRole\":\"" + role + "\"" +
           (primary ? ",\"primary\":true" : "") + ",\"backgroundColor\":\"#9fe1e7\",\"foregroundColor\":\"#000000\"}";
}

// A session, its options and a fake Google account with a primary calendar, a shared one and a task list.
struct Options {
    // The order of the members matters. They are constructed from top to bottom and destroyed in
    // reverse, so the session outlives the options that use its manager, and the fake server
    // outlives the endpoints that point to it.
    SessionEnvironment env;
    ItemSession session{env};
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    RecordingHost host;
    CGoogleSyncOptions options{session.manager, host};

    Options()
    {
        host.tree = &session.tree;
        options.m_service.m_secure = 0;
        server.SetTokenGrant("4/code", "1//refresh-anna");
        SetAccount("anna@example.org", {Calendar("anna@example.org", "Anna", "owner", true),
                                        Calendar("team@example.org", "Team", "reader")});
        // No groups exist by default, but the answer still carries a sync token. Tests that need
        // groups replace this resource before they grant access or tick the contacts.
        server.SetResource("/v1/contactGroups", R"({"totalItems":0,"nextSyncToken":"cg-1","contactGroups":[]})");
        server.SetResource("/tasks/v1/users/@me/lists/@default", R"({"id":"MDk","title":"My Tasks"})");
        server.SetPagedList("/tasks/v1/users/@me/lists", "items", {{R"({"id":"MDk","title":"My Tasks"})"}});
    }
    // The first argument is not used. What makes the account is the calendar list, since no other
    // prepared answer of the fake contains its address.
    void SetAccount(const std::string&, const std::vector<std::string>& calendars)
    {
        server.SetPagedList("/calendar/v3/users/me/calendarList", "items", {calendars});
    }
    long long Query(const std::string& sql) { return session.Query(sql); }
    // The list line of a Google name.
    CGoogleSyncOptions::ListEntry& Entry(const char16_t* name)
    {
        for (auto& entry : options.m_list)
            if (entry.record->m_name == name)
                return entry;
        ADD_FAILURE() << "no line";
        return options.m_list.front();
    }
    CGoogleFolderInfo& Record(const char16_t* name) { return *Entry(name).record; }
    // Grants access from scratch and saves.
    void GrantAndSave()
    {
        // The calls must come in this order: open, load the stored settings, grant access to get
        // the list, tick, pass the ticks on, save. The ASSERT macros here leave only this helper,
        // not the test that called it.
        options.Open();
        ASSERT_EQ(options.DeferredLoad(), 1);
        options.OnGrantAccess(nullptr);
        for (auto& entry : options.m_list)
            entry.checked = true;
        // The answer No is set beforehand, so that UpdateFolderSelection does not have to ask
        // about default folders and no reply needs to be queued.
        options.m_defaultFoldersAnswer = 0;
        options.UpdateFolderSelection(nullptr);
        ASSERT_EQ(options.ApplyChanges(nullptr), 1) << env.Log();
    }
    // Collects the messages shown since the boxes were last cleared, in order. Tests that count
    // messages clear the boxes first if earlier steps may have shown some.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto& box : env.Boxes().Boxes())
            texts.push_back(std::string(CStringA(box.text).GetString()));
        return texts;
    }
};

} // namespace

// Granting access only fills the options in memory; the database is written when the changes are
// applied.
TEST(GoogleSyncOptions, GrantReadsTheListsAndOkStoresTheAccount)
{
    Options t;
    t.options.Open();
    ASSERT_EQ(t.options.DeferredLoad(), 1);
    EXPECT_EQ(t.options.m_statusText, u"Click \"Grant Access...\"");
    EXPECT_FALSE(t.options.m_revokeEnabled);
    t.options.OnGrantAccess(nullptr);
    EXPECT_EQ(t.options.m_statusText, u"Access granted (anna@example.org)") << t.env.Log();
    EXPECT_TRUE(t.options.m_listEnabled);
    ASSERT_EQ(t.options.m_list.size(), 4u);   // contacts, Anna (primary first), Team, My Tasks
    EXPECT_EQ(t.options.m_list[1].record->m_name, u"Anna");
    EXPECT_EQ(t.options.m_list[2].record->m_name, u"Team");
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_DEVICE"), 0);   // nothing stored before OK
    ASSERT_EQ(t.options.ApplyChanges(nullptr), 1);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_DEVICE WHERE SZ_ID = 'anna@example.org'"), 1);
    // A row for every Google folder; a local folder for those ticked as the list came from Google.
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_FOLDER"), 4);
    // Each Google folder has a row whether ticked or not, but only a ticked one refers to a local
    // folder. The query therefore counts 1 for ticked lines and 0 for the others.
    for (const auto& entry : t.options.m_list)
        EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_FOLDER WHERE UIDFOLDER IS NOT NULL AND SZ_ID = '" +
                          std::string(CStringA(entry.record->m_googleId).GetString()) + "'"),
                  entry.checked ? 1 : 0);
}

// Follows three folders through two saves. The first creates their local folders; before the
// second, one is unticked, one renamed and one deleted at Google.
TEST(GoogleSyncOptions, SaveCreatesRenamesAndRemovesTheLocalFolders)
{
    Options t;
    t.GrantAndSave();
    // The uids are copied as plain numbers, because after the second save some of these records
    // are gone or no longer have a local folder.
    const int anna = t.Record(u"Anna").m_localFolder;
    const int team = t.Record(u"Team").m_localFolder;
    const int tasks = t.Record(u"My Tasks").m_localFolder;
    ASSERT_NE(anna, 0);
    ASSERT_NE(team, 0);
    ASSERT_NE(tasks, 0);
    EXPECT_TRUE(t.options.m_syncAfter);
    // Ticked: a folder of the Google group, of the record's kind, read-only for a reader, checked.
    const struct {
        // Calendars become folders of type 3 and the task list one of type 6. Team has the access
        // role reader, so its folder must have the read-only flag, here 4, while the others have
        // 0.
        int uid, folderType, flags;
    } created[] = {{anna, 3, 0}, {team, 3, 4}, {tasks, 6, 0}};
    for (const auto& c : created) {
        const CDbTreeFolderElem* folder = t.session.tree.FindByUid(c.uid);
        ASSERT_NE(folder, nullptr) << c.uid;
        EXPECT_EQ(folder->m_rootType, 101);
        EXPECT_EQ(folder->m_kind, 12);
        EXPECT_EQ(folder->m_folderType, c.folderType);
        EXPECT_EQ(folder->m_flags & folderflag::kReadOnly, c.flags);
        EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERGROUPCONTENT WHERE UID = " + std::to_string(c.uid) +
                          " AND F_SELECT = 0"),
                  0);
        EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_FOLDER WHERE UIDFOLDER = " + std::to_string(c.uid)), 1);
    }
    EXPECT_EQ(t.Query("SELECT F_SAG FROM FOLDERU WHERE UID = " + std::to_string(anna)), 1);
    EXPECT_EQ(t.Query("SELECT F_STP FROM FOLDERU WHERE UID = " + std::to_string(tasks)), 1);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERDEFAULT WHERE UID IN (" + std::to_string(anna) + "," +
                      std::to_string(tasks) + ")"),
              0);   // the question was answered No

    // Unticked, renamed on Google (case only), deleted on Google.
    t.Entry(u"Team").checked = false;
    // The untick has to take effect before the list is refreshed, because it must survive the
    // merge with what Google answers.
    t.options.UpdateFolderSelection(nullptr);
    // The id stays the same and only the first letter of the name changes, so the existing folder
    // must be renamed in place. A comparison that ignores case would miss this.
    t.SetAccount("", {Calendar("anna@example.org", "anna", "owner", true), Calendar("team@example.org", "Team", "reader")});
    // The former task list MDk is missing from both answers and a new one, L2, appears, which to
    // the options means that MDk was deleted at Google.
    t.server.SetResource("/tasks/v1/users/@me/lists/@default", R"({"id":"L2","title":"Other"})");
    t.server.SetPagedList("/tasks/v1/users/@me/lists", "items", {{R"({"id":"L2","title":"Other"})"}});
    t.options.OnRefreshList(nullptr);
    ASSERT_EQ(t.options.ApplyChanges(nullptr), 1) << t.env.Log();
    EXPECT_EQ(QueryText(t.session.manager.GetConnection(), "SELECT SZ_NAME FROM FOLDERS WHERE UID = " + std::to_string(anna)), "anna");
    // Unticking and deleting differ in what remains. Team still exists at Google, so its sync row
    // stays without a local folder; MDk is gone there, so both its folder and its row disappear.
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERS WHERE UID = " + std::to_string(team)), 0);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_FOLDER WHERE SZ_ID = 'team@example.org' AND UIDFOLDER IS NULL"), 1);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERS WHERE UID = " + std::to_string(tasks)), 0);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_FOLDER WHERE SZ_ID = 'MDk'"), 0);
    EXPECT_NE(std::find(t.host.calls.begin(), t.host.calls.end(), "folders removed"), t.host.calls.end());
}

// A save is all or nothing. The calendars could be stored, but the one record of an unfitting kind
// must undo their folders and the account row as well.
TEST(GoogleSyncOptions, AFolderOfAnotherKindStoresNothing)
{
    Options t;
    t.options.Open();
    ASSERT_EQ(t.options.DeferredLoad(), 1);
    t.options.OnGrantAccess(nullptr);
    for (auto& entry : t.options.m_list)
        entry.checked = true;
    t.options.m_defaultFoldersAnswer = 0;
    t.options.UpdateFolderSelection(nullptr);
    // Changed only after the list has been read and ticked, so that the error first shows up while
    // saving.
    t.Record(u"My Tasks").m_itemKind = 5;
    const long long folders = t.Query("SELECT COUNT(*) FROM FOLDERS");
    // Called directly instead of through ApplyChanges, because the test wants the exact error code
    // and not just a 0.
    EXPECT_EQ(t.options.SaveSyncSettings(), HRESULT(0x80040552));
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERS"), folders);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_DEVICE"), 0);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_FOLDER"), 0);
}

TEST(GoogleSyncOptions, DefaultFoldersOnlyAfterYesAndThePrimaryCalendarFirst)
{
    Options t;
    // The other calendar comes first both in Google's answer and by name. Anna can become the
    // default calendar only because it is the primary one.
    t.SetAccount("", {Calendar("work@example.org", "A work", "writer"), Calendar("anna@example.org", "Anna", "owner", true)});
    t.options.Open();
    ASSERT_EQ(t.options.DeferredLoad(), 1);
    t.options.OnGrantAccess(nullptr);
    for (auto& entry : t.options.m_list)
        entry.checked = true;
    // The reply has to be queued before UpdateFolderSelection, which is the call that asks the
    // question.
    t.env.Boxes().QueueReply(IDYES);
    t.options.UpdateFolderSelection(nullptr);
    EXPECT_EQ(t.options.m_defaultFoldersAnswer, 1);
    ASSERT_EQ(t.options.ApplyChanges(nullptr), 1) << t.env.Log();
    const int anna = t.Record(u"Anna").m_localFolder;
    const int tasks = t.Record(u"My Tasks").m_localFolder;
    EXPECT_EQ(t.Query("SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 3"), anna);
    EXPECT_EQ(t.Query("SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 6"), tasks);
}

// A second grant for the account already in use only renews the access. Its records must keep
// their local folders, so that the next save finds them instead of making new ones.
TEST(GoogleSyncOptions, GrantOfTheSameAccountAsksNothingAndKeepsTheFolders)
{
    Options t;
    t.GrantAndSave();
    const int anna = t.Record(u"Anna").m_localFolder;
    t.env.Boxes().Clear();
    t.options.OnGrantAccess(nullptr);
    EXPECT_TRUE(t.Texts().empty());
    EXPECT_EQ(t.Record(u"Anna").m_localFolder, anna);
    EXPECT_EQ(t.options.m_askDefaultFolders, 0);
    ASSERT_EQ(t.options.ApplyChanges(nullptr), 1);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERS WHERE UID = " + std::to_string(anna)), 1);
}

TEST(GoogleSyncOptions, AnotherAccountRefusedOrUnreadableLeavesTheOldCredentials)
{
    Options t;
    t.GrantAndSave();
    CString account, access, refresh;
    // A copy of the credentials before any change. Both failed attempts below are compared with
    // it.
    t.options.m_service.GetTokens(account, access, refresh);
    const CGoogleAccountInfo before = t.options.m_account;

    // Another account, and the question answered No.
    t.server.SetTokenGrant("4/code", "1//refresh-bert");
    t.SetAccount("", {Calendar("bert@example.org", "Bert", "owner", true)});
    t.env.Boxes().Clear();
    t.env.Boxes().QueueReply(IDNO);
    t.options.OnGrantAccess(nullptr);
    ASSERT_EQ(t.Texts().size(), 1u);
    // Searching backwards from position 0 can match only at the start of the text, so this checks
    // the beginning of the message and leaves the rest open.
    EXPECT_EQ(t.Texts()[0].rfind("You already granted access to anna@example.org.", 0), 0u);
    // The new account's calendar list cannot be read: its tokens are not kept beside the old e-mail.
    CString a, b, c;
    // The code has already been exchanged for the other account's tokens by now, so equal values
    // mean the options put the former ones back after the No.
    t.options.m_service.GetTokens(a, b, c);
    EXPECT_EQ(a, account);
    EXPECT_EQ(b, access);
    EXPECT_EQ(c, refresh);
    EXPECT_EQ(t.options.m_account.m_email, before.m_email);
    EXPECT_EQ(t.options.m_account.m_deviceRow, before.m_deviceRow);

    // The new account's calendar list cannot be read: its tokens are not kept beside the old e-mail.
    t.env.Boxes().Clear();
    // Queued after the authorization, the error hits the first request that follows it. Queued
    // earlier, it would have hit the token exchange and tested a different path.
    t.host.afterAuthorization = [&t] { t.server.PushGoogleError(404, "notFound"); };
    t.options.OnGrantAccess(nullptr);
    // A single message shows that the attempt ended at the failed read and never reached the
    // question about the other account.
    EXPECT_EQ(t.Texts().size(), 1u);   // the reader's message
    t.options.m_service.GetTokens(a, b, c);
    EXPECT_EQ(a, account);
    EXPECT_EQ(b, access);
    EXPECT_EQ(c, refresh);
    ASSERT_EQ(t.options.ApplyChanges(nullptr), 1);
    // A save after the failed attempts must still hold the first account's token; otherwise its
    // folders would be synchronized with another account's access.
    EXPECT_EQ(t.options.m_account.m_refreshToken, u"1//refresh-anna");
}

// Checks both halves of a revocation, the local removal and the call to Google, and then that a
// failure of the first prevents the second.
TEST(GoogleSyncOptions, RevokeRemovesTheAccountAndEndsTheGrantAtGoogle)
{
    Options t;
    t.GrantAndSave();
    const int anna = t.Record(u"Anna").m_localFolder;
    t.env.Boxes().QueueReply(IDYES);
    t.options.OnRevokeAccess(nullptr);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_DEVICE"), 0);
    // The account's folders went into the deleted items with it.
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERS WHERE SZ_USER_DELETED IS NULL AND UID = " + std::to_string(anna)), 0);
    EXPECT_EQ(t.options.m_statusText, u"Click \"Grant Access...\"");
    EXPECT_TRUE(t.options.m_list.empty());
    // The refresh token is what gets revoked, exactly once.
    EXPECT_EQ(t.server.RevokedTokens(), std::vector<std::string>{"1//refresh-anna"});

    // A failed save keeps everything; a refused revocation at Google is only logged.
    Options u;
    u.GrantAndSave();
    // Without a connection the account cannot be removed locally. Google must then not be asked
    // either, or the stored account would remain with a grant that no longer works.
    u.session.manager.Disconnect(FALSE);
    u.env.Boxes().QueueReply(IDYES);
    u.options.OnRevokeAccess(nullptr);
    EXPECT_EQ(u.Texts().back(), "Unable to revoke access.");
    EXPECT_EQ(u.options.m_statusText, u"Access granted (anna@example.org)");
    EXPECT_TRUE(u.server.RevokedTokens().empty());
}

TEST(GoogleSyncOptions, ApplyRefusesRecordVersionsItCannotStore)
{
    const struct {
        int version;
        // Version 0 of a new record and 0x00010002 can be stored. The neighbours on both sides,
        // 0x00010001 and 0x00010003, are refused, so neither an older nor a newer record is
        // overwritten.
        int result;
    } cases[] = {{0, 1}, {0x00010002, 1}, {0x00010001, 0}, {0x00010003, 0}};
    for (const auto& c : cases) {
        Options t;
        t.options.Open();
        ASSERT_EQ(t.options.DeferredLoad(), 1);
        t.options.m_account.m_recordVersion = c.version;
        EXPECT_EQ(t.options.ApplyChanges(nullptr), c.result) << c.version;
        // Compares two conditions, so it checks both directions: the message must appear on a
        // refusal and must not appear on a success.
        EXPECT_EQ(!t.Texts().empty() && t.Texts()[0] == "Unable to save synchronization settings.", c.result == 0);
    }
}

TEST(GoogleSyncOptions, OpenHoldsTheSyncFlagsAndGfaIsWrittenOnlyWhenChanged)
{
    Options t;
    // One flag is already 0 before the options open, to check that closing restores the value
    // found and does not simply set both flags.
    t.host.icalFlag = 0;
    t.options.Open();
    EXPECT_EQ(t.host.googleFlag, 0);
    EXPECT_EQ(t.host.activity, 1);
    ASSERT_EQ(t.options.DeferredLoad(), 1);
    // The value 7 is one the check box would not write. It survives the first save because the box
    // was not touched; after the click the same save writes 0.
    WriteProfileInt(u"Sync", u"GFA", 7);
    ASSERT_EQ(t.options.ApplyChanges(nullptr), 1);
    EXPECT_EQ(GetProfileInt(u"Sync", u"GFA", 1), 7u);
    t.options.OnAutoSyncClicked(false);
    ASSERT_EQ(t.options.ApplyChanges(nullptr), 1);
    EXPECT_EQ(GetProfileInt(u"Sync", u"GFA", 1), 0u);
    t.options.Close();
    EXPECT_EQ(t.host.googleFlag, 1);
    EXPECT_EQ(t.host.icalFlag, 0);   // was not set when the page took it
    EXPECT_EQ(t.host.activity, 0);
    const std::string log = t.env.Log();
    EXPECT_LT(log.find("OSSTART"), log.find("OSEND"));
}

// The three profile values act as one check box. Choosing it flips the common state: if all are
// set, all become 0, otherwise all become 1.
TEST(GoogleSyncOptions, ResynchronizeAllIsCheckedOnlyWhenAllThreeAreSet)
{
    testsupport::TempHome home;
    const struct {
        int sac, saa, sat;
        bool checked;
        int written;
    } cases[] = {{1, 1, 1, true, 0}, {1, 1, 0, false, 1}, {0, 0, 0, false, 1}, {2, 1, 5, true, 0}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Sync", u"SAC", c.sac);
        WriteProfileInt(u"Sync", u"SAA", c.saa);
        WriteProfileInt(u"Sync", u"SAT", c.sat);
        EXPECT_EQ(CGoogleSyncOptions::IsResynchronizeAllChecked(), c.checked);
        CGoogleSyncOptions::ChooseResynchronizeAll();
        // The default of 9 differs from both possible results, so a key that was never written
        // cannot pass as 0 or 1.
        for (const char16_t* key : {u"SAC", u"SAA", u"SAT"})
            EXPECT_EQ(GetProfileInt(u"Sync", key, 9), UINT(c.written));
    }
}

namespace {

// An account stored with the People API's groups, then turned back into one of the older feed: the
// groups carry the older feed's identifiers and the record its older version.
void MakeOlderAccount(Options& t)
{
    // One system group and one user group, because the older feed names them differently: the
    // first by a number, the second by the same id without the prefix.
    t.server.SetResource("/v1/contactGroups", R"({"totalItems":2,"nextSyncToken":"cg-1","contactGroups":[
        {"resourceName":"contactGroups/myContacts","groupType":"SYSTEM_CONTACT_GROUP","formattedName":"myContacts"},
        {"resourceName":"contactGroups/abc123","groupType":"USER_CONTACT_GROUP","formattedName":"Club"}]})");
    t.GrantAndSave();
    ASSERT_NE(t.options.m_folders.m_contacts, nullptr);
    ASSERT_EQ(t.Query("SELECT COUNT(*) FROM S_MCATEGORY"), 2);
    // The identifiers are changed in the database and then in the loaded records too. The two must
    // agree, since the upgrade starts from the records in memory and its result is checked in the
    // tables.
    Exec(t.session.manager.GetConnection(), {"UPDATE S_MCATEGORY SET SZ_ID = '6' WHERE SZ_ID = 'contactGroups/myContacts'",
                                  "UPDATE S_MCATEGORY SET SZ_ID = 'abc123' WHERE SZ_ID = 'contactGroups/abc123'"});
    for (auto& group : t.options.m_folders.m_contacts->m_groups)
        group->m_resourceName = group->m_resourceName == u"contactGroups/myContacts" ? CString(u"6") : CString(u"abc123");
    t.options.m_account.m_recordVersion = googleversion::kOlder;
    // Sends the requests for the older feed to the fake server as well.
    t.options.m_oldFeedBase = CStringA(t.server.BaseUrl().c_str());
}

// Reads the version back through the normal loading code, so the tests see what was really saved
// and not just the value in the options' memory.
int StoredRecordVersion(Options& t)
{
    CGoogleAccountInfo account;
    CGoogleFoldersStorage folders;
    EXPECT_EQ(LoadSyncSettings(&t.session.manager.GetConnection(), account, folders), S_OK);
    return account.m_recordVersion;
}

} // namespace

TEST(GoogleSyncOptions, MigrationGivesTheStoredGroupsTheirResourceNames)
{
    Options t;
    MakeOlderAccount(t);
    // The feed lists only the system group. Its entry id ends in 6 and names the system group
    // Contacts, which leads to contactGroups/myContacts. The user group abc123 is not listed and
    // still has to become contactGroups/abc123.
    t.server.SetResource("/m8/feeds/groups/default/full",
                         R"({"feed":{"openSearch$totalResults":{"$t":"1"},"openSearch$startIndex":{"$t":"1"},)"
                         R"("openSearch$itemsPerPage":{"$t":"25"},"entry":[{"id":{"$t":"http://www.google.com/m8/)"
                         R"(feeds/groups/a/base/6"},"gContact$systemGroup":{"id":"Contacts"}}]}})");
    EXPECT_EQ(t.options.UpgradeContactGroups(), 1) << t.env.Log();
    EXPECT_EQ(t.options.m_account.m_recordVersion, googleversion::kCurrent);
    EXPECT_EQ(t.Query("SELECT COUNT(*) FROM S_MCATEGORY WHERE SZ_ID IN ('contactGroups/myContacts', 'contactGroups/abc123')"),
              2);
    EXPECT_EQ(StoredRecordVersion(t), googleversion::kCurrent);
}

// When the older feed answers with one of these errors, the group names cannot be translated. The
// upgrade then succeeds without a message: it drops the groups and empties the contacts folder, so
// the contacts can be read anew.
TEST(GoogleSyncOptions, MigrationStartsTheContactsAfreshWhenTheOlderFeedIsRetired)
{
    for (const int status : {400, 404, 410}) {
        Options t;
        MakeOlderAccount(t);
        const int contactsFolder = t.options.m_folders.m_contacts->m_localFolder;
        ASSERT_NE(contactsFolder, 0);
        // The error is queued just before the upgrade, so it answers the upgrade's first request,
        // the one to the older feed.
        t.server.PushGoogleError(status, "gone");
        EXPECT_EQ(t.options.UpgradeContactGroups(), 1) << status << t.env.Log();
        ASSERT_NE(t.options.m_folders.m_contacts, nullptr);
        EXPECT_TRUE(t.options.m_folders.m_contacts->m_groups.empty()) << status;
        // The contacts folder itself keeps its uid and only its contents go, so whatever refers to
        // the folder remains valid.
        EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERS WHERE UID = " + std::to_string(contactsFolder)), 1) << status;
        EXPECT_EQ(t.Query("SELECT COUNT(*) FROM FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(contactsFolder)), 0);
        EXPECT_EQ(StoredRecordVersion(t), googleversion::kCurrent) << status;
        EXPECT_TRUE(t.Texts().empty()) << status;
    }
}

TEST(GoogleSyncOptions, ViewSyncLogBeforeAnyRunTellsThePath)
{
    Options t;
    // Takes the place of the real launcher for this test, so that viewing the log starts no
    // program.
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scoped(launcher);
    const CString path = GetFullSyncLogName();
    ASSERT_FALSE(path.IsEmpty());
    t.options.OnViewSyncLog(nullptr);
    ASSERT_EQ(t.Texts().size(), 1u);
    EXPECT_EQ(t.Texts()[0], "The file does not exist.\n\n" + std::string(CStringA(path).GetString()));
    // Creates the log at the very path named in the message. The second call then finds it, and
    // the message count stays at 1.
    testsupport::WriteFileBytes(std::string(CStringA(path).GetString()), "log\n");
    t.options.OnViewSyncLog(nullptr);
    EXPECT_EQ(t.Texts().size(), 1u);
}

TEST(GoogleSyncOptions, TickingContactsReadsTheGroupsOrRefusesTheTick)
{
    Options t;
    t.options.Open();
    ASSERT_EQ(t.options.DeferredLoad(), 1);
    t.options.OnGrantAccess(nullptr);
    ASSERT_NE(t.options.m_folders.m_contacts, nullptr);
    // Granting access has already marked the options as changed. The mark is cleared so that the
    // last check can only see the one set by the tick.
    t.options.m_changed = 0;
    t.options.m_folders.m_contacts->m_selected = 0;
    t.server.SetResource("/v1/contactGroups", R"({"totalItems":1,"nextSyncToken":"cg-2","contactGroups":[
        {"resourceName":"contactGroups/abc123","groupType":"USER_CONTACT_GROUP","formattedName":"Club"}]})");
    // The queued error answers only the next request. The first tick therefore fails and is
    // refused, while the second gets the list prepared above.
    t.server.PushGoogleError(404, "notFound");
    EXPECT_FALSE(t.options.OnContactsTicked(nullptr));
    EXPECT_EQ(t.options.m_folders.m_contacts->m_selected, 0);
    EXPECT_EQ(t.Texts().size(), 1u);
    EXPECT_TRUE(t.options.OnContactsTicked(nullptr));
    EXPECT_EQ(t.options.m_folders.m_contacts->m_selected, 1);
    ASSERT_EQ(t.options.m_folders.m_contacts->m_groups.size(), 1u);
    // The sync token has to be taken over together with the groups, because it stands for exactly
    // the state of the list just read.
    EXPECT_EQ(t.options.m_account.m_contactGroupsSyncToken, u"cg-2");
    EXPECT_EQ(t.options.m_changed, 1);
}
