/*
 * Checks the reading side of the Google contacts storage: the cheap check for changes, full and
 * incremental loads, the group listing and the account record saved at the end of a run. The
 * thread through most tests is the sync token: a successful load leaves one, the next check or
 * load sends it, and an expired or missing token leads back to a full read. Loaded persons land in
 * the test host's records, and a failed load must leave neither token nor time mark, or the next
 * run would skip what was not read.
 */
#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "online/GoogleAccountBlob.h"
#include "online/GoogleRecordBlobs.h"
#include "platform/files/CMemFile.h"
#include "sync/GoogleContactsSession.h"

#include <gtest/gtest.h>

#include <set>

using contactstest::ContactsSession;
using testsupport::FakeGoogleServer;

namespace {

constexpr char kConnections[] = "/v1/people/me/connections";

// The number makes each person distinct. The text is joined without escaping, which is enough for
// digits.
std::string Named(int i)
{
    return "{\"names\":[{\"givenName\":\"Person " + std::to_string(i) + "\"}]}";
}

// A full load, so the storage holds a token and a mark; the records it read are dropped.
void LoadFully(ContactsSession& session)
{
    ASSERT_EQ(session.storage->LoadPeople(), 0);
    for (CSyncObj* record : session.host.records)
        delete record;
    // Emptied so that a later size check counts only what the next load brings.
    session.host.records.clear();
    // LoadPeople leaves its new mark in nextTimeMark; taking it over here plays the end of a
    // successful run.
    session.storage->SetSyncTime(session.storage->nextTimeMark);
}

std::u16string Token(const ContactsSession& session)
{
    std::u16string token;
    session.storage->GetSyncToken(token);
    return token;
}

} // namespace

TEST(GoogleContactsStorage, WithoutATokenTheCheckAsksNothingAndTheLoadAsksForOne)
{
    ContactsSession session;
    session.people.AddPerson(Named(1));
    // With a recent mark in place, the token is the one thing missing.
    session.storage->SetSyncTime(contactstest::LocalNow());
    int changed = 0;
    ASSERT_EQ(session.storage->CheckForChanges(4, changed), 0);
    // Without a token the storage cannot ask what changed, so it reports a change and leaves the
    // answer to the load.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(session.server.RequestCount(), 0u);
    ASSERT_EQ(session.storage->LoadPeople(), 0);
    const auto targets = session.Targets();
    ASSERT_EQ(targets.size(), 1u);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(targets[0].rfind(std::string(kConnections) + "?personFields=addresses,", 0), 0u);
    EXPECT_NE(targets[0].find("&requestSyncToken=true"), std::string::npos);
    // The search is case-sensitive, so the capital S in requestSyncToken does not match.
    EXPECT_EQ(targets[0].find("syncToken="), std::string::npos);
    EXPECT_EQ(session.host.records.size(), 1u);
    EXPECT_FALSE(Token(session).empty());
}

TEST(GoogleContactsStorage, AnIncrementalRunReadsOnlyWhatChangedAndItsTokenIsEncoded)
{
    ContactsSession session;
    const std::string first = session.people.AddPerson(Named(1));
    session.people.AddPerson(Named(2));
    LoadFully(session);
    int changed = 1;
    ASSERT_EQ(session.storage->CheckForChanges(4, changed), 0);
    EXPECT_EQ(changed, 0);
    // The fake's token starts with "St+/". Unencoded, the plus sign could be read as a space, so
    // it must arrive as %2B and the slash as %2F.
    EXPECT_NE(session.Targets().back().find("&syncToken=St%2B%2F"), std::string::npos);

    session.people.UpdatePerson(first, Named(11));
    ASSERT_EQ(session.storage->CheckForChanges(4, changed), 0);
    EXPECT_EQ(changed, 1);
    // The check that has just seen the change must not use it up: the load still has to receive
    // the same person.
    ASSERT_EQ(session.storage->LoadPeople(), 0);
    ASSERT_EQ(session.host.records.size(), 1u);
    EXPECT_EQ(session.host.records[0]->id, CString(first.c_str()));
}

TEST(GoogleContactsStorage, AnExpiredTokenInTheCheckIsClearedAndCountsAsAChange)
{
    ContactsSession session;
    session.people.AddPerson(Named(1));
    LoadFully(session);
    session.people.ExpireSyncTokens();
    int changed = 0;
    // An expired token is no failure here. The check drops it and reports a change, so the
    // following load runs in full.
    ASSERT_EQ(session.storage->CheckForChanges(4, changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(Token(session).empty());
}

TEST(GoogleContactsStorage, ATokenExpiringMidLoadRestartsInFullWithoutDuplicates)
{
    ContactsSession session;
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back(session.people.AddPerson(Named(i)));
    WriteProfileInt(u"Sync", u"GSMR", 25);
    // The session's constructor has already loaded the settings, so they are read again for the
    // written value to count.
    ASSERT_EQ(session.storage->LoadSettings(), 0);
    LoadFully(session);
    // Every person changes, so the incremental listing is long enough to need a second page, where
    // the expiry strikes.
    for (const std::string& name : names)
        session.people.UpdatePerson(name, "{\"nicknames\":[{\"value\":\"again\"}]}");
    session.people.DeletePerson(names[3]);
    // The first page of the incremental load arrives, then the token expires.
    session.people.ExpireSyncTokensAfterPages(1);
    ASSERT_EQ(session.storage->LoadPeople(), 0);
    std::set<std::u16string> ids;
    for (const CSyncObj* record : session.host.records) {
        // insert reports false for an id seen before, which would happen if the records of the
        // first page survived the restart.
        EXPECT_TRUE(ids.insert(record->id.Std()).second) << WideToUtf8Std(record->id);
        EXPECT_NE(record->remoteState, syncstate::kDeleted);
    }
    // 30 persons less the deleted one. The full listing leaves that person out instead of
    // reporting a deletion.
    EXPECT_EQ(ids.size(), 29u);
    EXPECT_FALSE(Token(session).empty());
}

TEST(GoogleContactsStorage, APersonThatCannotBeReadFailsTheLoad)
{
    const char* pages[] = {
        // no etag
        R"({"connections":[{"resourceName":"people/c9","metadata":{"sources":[{"type":"CONTACT",)"
        R"("updateTime":"2024-03-01T10:00:00.000Z"}]}}],"nextSyncToken":"t"})",
        // not an object
        R"({"connections":[7],"nextSyncToken":"t"})",
        // neither token
        R"({"connections":[]})",
    };
    for (const char* page : pages) {
        ContactsSession session;
        FakeGoogleServer::Fault fault;
        fault.status = 200;
        fault.body = page;
        // The fault answers the next request with status 200 and this body, so only the content
        // can make the load fail.
        session.server.PushFault(fault);
        EXPECT_EQ(session.storage->LoadPeople(), QRVN_E_REPLY_VALUE_MISSING) << page;
        // Two of the pages do offer a token; it must not be kept when a person on the page could
        // not be read.
        EXPECT_TRUE(Token(session).empty());
        EXPECT_TRUE(IsZeroFileTime(session.storage->nextTimeMark));
    }
}

TEST(GoogleContactsStorage, ACutListingDeletesNothingBecauseTheLoadFails)
{
    ContactsSession session;
    for (int i = 0; i < 40; ++i)
        session.people.AddPerson(Named(i));
    FakeGoogleServer::Fault fault;
    fault.cutMidBody = true;
    session.server.PushFault(fault);
    // If a cut reply passed as complete, the persons missing from it would look deleted.
    EXPECT_NE(session.storage->LoadPeople(), 0);
    EXPECT_TRUE(Token(session).empty());
    EXPECT_TRUE(IsZeroFileTime(session.storage->nextTimeMark));
}

TEST(GoogleContactsStorage, ADeletedPersonArrivesAsDeletedInAnIncrementalLoad)
{
    ContactsSession session;
    const std::string name = session.people.AddPerson(Named(1));
    LoadFully(session);
    session.people.DeletePerson(name);
    ASSERT_EQ(session.storage->LoadPeople(), 0);
    ASSERT_EQ(session.host.records.size(), 1u);
    EXPECT_EQ(session.host.records[0]->remoteState, syncstate::kDeleted);
}

TEST(GoogleContactsStorage, TheUpdatedRecordsCheckComparesUpdateTimesAndDeletions)
{
    ContactsSession session;
    const std::string kept = session.people.AddPerson(Named(1));
    const std::string removed = session.people.AddPerson(Named(2));
    ASSERT_EQ(session.storage->LoadPeople(), 0);
    // The local side knows both persons as read.
    for (CSyncObj* record : session.host.records)
        session.host.localRecords.push_back(record);
    session.host.records.clear();
    // Kept from before the deletion, so that the second check below can start from the same point.
    const std::u16string token = Token(session);
    session.people.DeletePerson(removed);
    // The second record is the removed person. With both sides deleted there is nothing left to
    // do, hence no change.
    session.host.localRecords[1]->localState = syncstate::kDeleted;
    int changed = 1;
    ASSERT_EQ(session.storage->LoadRecords(4, changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(IsZeroFileTime(session.storage->GetSyncTime()));

    // The fake's clock moves on, so the update gets a later time than the one the local record
    // holds.
    session.people.Advance(5000);
    session.people.UpdatePerson(kept, Named(3));
    // The first check moved the token on. With the old one the deletion is listed again but still
    // matches, so the change comes from the kept person.
    session.storage->SetSyncToken(token);
    ASSERT_EQ(session.storage->LoadRecords(4, changed), 0);
    EXPECT_EQ(changed, 1);
}

TEST(GoogleContactsStorage, AFastRunAsksNothing)
{
    ContactsSession session;
    session.host.fastRun = true;
    session.storage->SetSyncTime(contactstest::LocalNow());
    int changed = 1;
    ASSERT_EQ(session.storage->CheckForChanges(4, changed), 0);
    ASSERT_EQ(session.storage->LoadPeople(), 0);
    // There is no token here either, which in a normal run would count as a change.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(session.server.RequestCount(), 0u);
}

TEST(GoogleContactsStorage, GroupsComeMyContactsFirstThenByNameAndIncrementallyWithTheirToken)
{
    ContactsSession session;
    session.people.AddGroup("contactGroups/b2", "Bowling", false);
    session.people.AddGroup("contactGroups/a1", "Art", false);
    GoogleContactGroupList groups;
    CString token;
    bool complete = false;
    ASSERT_EQ(session.storage->LoadContactGroups(groups, CString(), token, complete), 0);
    EXPECT_TRUE(complete);
    EXPECT_FALSE(token.IsEmpty());
    std::vector<std::string> order;
    for (const auto& group : groups)
        order.push_back(WideToUtf8Std(group->m_resourceName));
    // After My Contacts the order follows the names Art, Bowling, Friends and starred, not the
    // resource names.
    EXPECT_EQ(order, (std::vector<std::string>{"contactGroups/myContacts", "contactGroups/a1", "contactGroups/b2",
                                               "contactGroups/7ab3", "contactGroups/starred"}));

    session.people.DeleteGroup("contactGroups/b2");
    GoogleContactGroupList changes;
    CString next;
    ASSERT_EQ(session.storage->LoadContactGroups(changes, token, next, complete), 0);
    // False tells the caller that the list holds changes only, so a group missing from it is not a
    // deleted one.
    EXPECT_FALSE(complete);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0]->m_deleted);
    EXPECT_TRUE(changes[0]->m_name.IsEmpty());
    EXPECT_NE(session.Targets().back().find("&syncToken=Gs%2B%2F"), std::string::npos);
}

TEST(GoogleContactsStorage, TheEndOfARunUpgradesTheOlderAccountRecordOnce)
{
    ContactsSession session;
    session.storage->account.m_contactsDataVersion = googleversion::kOlder;
    session.storage->account.m_email = u"user@example.com";
    session.storage->account.m_refreshToken = u"1//refresh";
    ASSERT_EQ(session.storage->SaveAccountData(4), 0);
    // The first call also raises the version in memory, so the second finds nothing to save.
    ASSERT_EQ(session.storage->SaveAccountData(4), 0);
    ASSERT_EQ(session.host.savedAccounts.size(), 1u);
    CMemFile file;
    file.Write(session.host.savedAccounts[0].data(), UINT(session.host.savedAccounts[0].size()));
    // Writing left the position at the end; reading has to start at the beginning.
    file.Seek(0, CFile::begin);
    CGoogleAccountInfo stored;
    ASSERT_TRUE(ReadGoogleAccountInfo(file, stored));
    EXPECT_EQ(stored.m_contactsDataVersion, googleversion::kCurrent);
}
