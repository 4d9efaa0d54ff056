// FakePeopleV1: a stateful stand-in for Google People API v1 on a FakeGoogleServer: the account's
// persons ("connections") and contact groups as Google keeps them. The server sets "resourceName",
// "etag" (a new one with every change) and the "CONTACT" source's "updateTime" (from a clock the test
// may set); a deleted person stays as a tombstone that incremental lists report with
// "metadata.deleted". Connections and groups page by "pageSize"/"pageToken" and hand out sync tokens
// ("nextSyncToken") that a later list redeems for the changes since; the test may expire them, also in
// the middle of a load. Updates check the person's etag ("FAILED_PRECONDITION") and refuse
// memberships of deprecated system groups ("INVALID_ARGUMENT"). Photos are stored from "photoBytes" and
// served at an address on the same server. Tokens hold characters a client must percent-encode.
#pragma once

#include "support/online/FakeGoogleServer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class FakePeopleV1 {
public:
    explicit FakePeopleV1(FakeGoogleServer& server);
    ~FakePeopleV1();
    FakePeopleV1(const FakePeopleV1&) = delete;
    FakePeopleV1& operator=(const FakePeopleV1&) = delete;

    // The clock behind "updateTime" and the Date header, in milliseconds since 1970 (UTC).
    void SetNow(int64_t msUtc);
    void Advance(int64_t ms);
    int64_t Now() const;

    // Changes made by someone else. AddPerson takes the person's own members (names, emailAddresses,
    // memberships ...) and returns its resource name; UpdatePerson replaces the members given.
    std::string AddPerson(const std::string& json);
    void UpdatePerson(const std::string& resourceName, const std::string& json);
    void DeletePerson(const std::string& resourceName);
    void SetPhoto(const std::string& resourceName, const std::string& bytes);

    // The person as a list answers it ("" when none), its photo's bytes, the live persons' names.
    std::string PersonJson(const std::string& resourceName) const;
    std::string PhotoBytes(const std::string& resourceName) const;
    std::vector<std::string> PersonNames() const;

    // Contact groups: system groups (myContacts, starred ...) and user groups.
    void AddGroup(const std::string& resourceName, const std::string& name, bool system);
    void DeleteGroup(const std::string& resourceName);
    // Memberships of the group are refused from now on, as Google refuses its retired system groups.
    void DeprecateGroup(const std::string& resourceName);

    // Every sync token handed out so far is expired; or the same after that many more pages read with
    // a token (0: off).
    void ExpireSyncTokens();
    void ExpireSyncTokensAfterPages(int pages);
    // The next write of a person is carried out and then answered with Google's error of that status,
    // as when Google stored a change but its answer was lost.
    void FailAfterNextPersonWrite(int status);
    size_t Writes() const;

private:
    struct Person;
    struct Group;
    bool Handle(const FakeGoogleServer::Request& request, const std::string& path, FakeGoogleServer::Reply& reply);
    void ListConnections(const std::map<std::string, std::string>& args, FakeGoogleServer::Reply& reply);
    void ListGroups(const std::map<std::string, std::string>& args, FakeGoogleServer::Reply& reply);
    void CreateGroup(const std::string& body, FakeGoogleServer::Reply& reply);
    void HandlePerson(const FakeGoogleServer::Request& request, const std::string& name, const std::string& verb,
                      const std::string& body, FakeGoogleServer::Reply& reply);
    // Creation (name empty) or update of a person from a request body; false with the reply set on refusal.
    bool WritePerson(Person& person, const std::string& body, const std::string& updateFields, bool checkEtag,
                     FakeGoogleServer::Reply& reply);
    // Replaces a carried-out write's answer by the error FailAfterNextPersonWrite asked for.
    void LoseAnswerOfWrite(const FakeGoogleServer::Request& request, FakeGoogleServer::Reply& reply);
    std::string Serialize(const Person& person, bool metadataOnly) const;
    std::string SerializeGroup(const Group& group) const;
    Person& NewPerson();
    void Touch(Person& person);
    bool TokenExpired(int64_t number) const;
    int64_t RedeemPage(bool withToken);

    FakeGoogleServer& m_server;
    int m_handler = 0;
    mutable std::mutex m_mutex;
    int64_t m_now = 0;
    int64_t m_sequence = 0;
    int64_t m_expiredBelow = 0;
    int m_expireAfterPages = 0;
    int m_failAfterWrite = 0;
    int m_nextId = 1;
    size_t m_writes = 0;
    std::map<std::string, std::unique_ptr<Person>> m_persons;
    std::vector<std::string> m_personOrder;
    std::map<std::string, std::unique_ptr<Group>> m_groups;
    std::vector<std::string> m_groupOrder;
};

} // namespace testsupport
