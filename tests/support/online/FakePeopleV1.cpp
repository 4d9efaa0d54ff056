/*
 * Serves contacts and contact groups in the manner of Google's People API on a FakeGoogleServer,
 * from records kept in memory. A request enters at Handle, which takes m_mutex, picks the resource
 * by path and passes the work to the list, group or person methods; tests change the same records
 * through the public methods, which take the same lock. A change that a sync must report takes the
 * next number of m_sequence, and a sync token carries such a number, so an incremental list is the
 * records numbered above it. Deleted records stay in the maps so that those lists can report them.
 * The private helpers expect the lock to be held already, and since std::mutex is not recursive
 * they must not call the public methods.
 */
#include "support/online/FakePeopleV1.h"

#include "support/online/FakeApiSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

namespace testsupport {

using namespace fakeapi;

namespace {

constexpr char kPeoplePrefix[] = "/v1/people/";
constexpr char kConnectionsPath[] = "/v1/people/me/connections";
constexpr char kGroupsPath[] = "/v1/contactGroups";
constexpr char kPhotoPrefix[] = "/fake-photos/";
constexpr char kTokenExpired[] = "Sync token is expired. Clear local cache and retry call without the sync token.";
constexpr char kEtagChanged[] =
    "Request person.etag is different than the current person.etag. Clear local cache and get the latest person.";
constexpr char kDeprecated[] = "Cannot add contacts to deprecated system contact group resource name ";

std::string ToJson(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Collects six bits per character and emits a byte as soon as eight are there. For "TWFu" the
// values 19 and 22 make 1238 with 12 bits, and 1238 >> 4 is 77, the byte 'M'; 4 bits wait for the
// next character. Decoding ends at the first '=', missing padding is accepted, and a character
// outside the alphabet, even a line break, makes it return false with bytes partly filled.
bool DecodeBase64(const std::string& text, std::string& bytes)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    bytes.clear();
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const size_t at = alphabet.find(c);
        if (at == std::string::npos)
            return false;
        // Old bits run off the top of value without harm, because at most the low 12 bits are
        // still needed.
        value = (value << 6) | unsigned(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(char((value >> bits) & 0xFF));
        }
    }
    return true;
}

// Empty parts are dropped: "a,,b" gives "a" and "b", and an empty text gives no parts, which
// WritePerson relies on to recognise a missing mask.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // A missing separator is turned into text.size(), so the last part is taken too; start then
    // becomes size + 1 and ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

// One contact. The name has the form "people/c<n>", and other code cuts it at fixed positions:
// from 7 it is "c<n>", from 8 only the number.
struct FakePeopleV1::Person {
    std::string name;
    // Holds no resourceName, etag, metadata or photos: WritePerson skips them on input and
    // Serialize adds them from the other fields, so they can't appear twice.
    rapidjson::Document json;  // the person's own members
    int64_t updated = 0;
    // The value of m_sequence at the last change; sync compares this and not the time, since the
    // test clock may stand still between two changes.
    int64_t sequence = 0;
    // Part of the etag, so raising it makes an etag read earlier stale.
    int version = 0;
    bool deleted = false;
    std::string photo;
    // The last part of the photo's address. It only grows, so a new photo gets a new address and
    // the old one answers 404.
    int photoVersion = 0;
};

// A contact group. Once deleted it stays in the map as a marker for incremental lists; deprecated
// has no effect on lists and only makes WritePerson refuse memberships in it.
struct FakePeopleV1::Group {
    std::string resourceName, name;
    bool system = false, deprecated = false, deleted = false;
    int64_t updated = 0, sequence = 0;
    int version = 1;
};

// The clock starts at the system time and from then on moves only through SetNow and Advance. The
// server's Date header follows it, in seconds where m_now is in milliseconds. Both callbacks
// capture this, so the object must stay where it is while they are registered.
FakePeopleV1::FakePeopleV1(FakeGoogleServer& server) : m_server(server)
{
    m_now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
    m_server.SetClock([this] { return time_t(Now() / 1000); });
    m_handler = m_server.AddHandler([this](const FakeGoogleServer::Request& request, const std::string& path,
                                           FakeGoogleServer::Reply& reply) { return Handle(request, path, reply); });
    AddGroup("contactGroups/myContacts", "myContacts", true);
}

// Unhooks the two callbacks before the members they use are destroyed. The server is used here, so
// it must outlive this object.
FakePeopleV1::~FakePeopleV1()
{
    m_server.RemoveHandler(m_handler);
    m_server.SetClock(nullptr);
}

void FakePeopleV1::SetNow(int64_t msUtc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = msUtc;
}

void FakePeopleV1::Advance(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += ms;
}

// Takes the lock because the server's clock callback calls it. Code that already holds m_mutex
// reads m_now directly.
int64_t FakePeopleV1::Now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

// Registers an empty person in both the map and the order list, which must stay in step because
// the lists look up each ordered name with at(). The returned reference stays valid as the map
// grows, since the person lives on the heap. The caller has to Touch it, normally through
// WritePerson.
FakePeopleV1::Person& FakePeopleV1::NewPerson()
{
    auto person = std::make_unique<Person>();
    char text[32];
    std::snprintf(text, sizeof text, "people/c%d", m_nextId++);
    person->name = text;
    person->json.SetObject();
    Person& made = *person;
    m_personOrder.push_back(made.name);
    m_persons[made.name] = std::move(person);
    return made;
}

// Must follow a change to a person that clients should see: the new sequence puts the person into
// incremental lists, and the new version changes the etag. Several changes leave one entry, with
// the latest number.
void FakePeopleV1::Touch(Person& person)
{
    person.updated = m_now;
    person.sequence = ++m_sequence;
    ++person.version;
}

std::string FakePeopleV1::AddPerson(const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Person& person = NewPerson();
    FakeGoogleServer::Reply reply;
    WritePerson(person, json, std::string(), false, reply);
    return person.name;
}

// Builds the update mask from the members of the JSON itself, so the members given are replaced
// and the others stay: names and emailAddresses in the input give "names,emailAddresses". The etag
// is not checked, as the change plays the part of another client. The input must be a JSON object,
// and an unknown name throws from at(). Like the other test methods it does not add to Writes().
void FakePeopleV1::UpdatePerson(const std::string& resourceName, const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    rapidjson::Document input;
    input.Parse(json.c_str());
    std::string fields;
    for (auto member = input.MemberBegin(); member != input.MemberEnd(); ++member)
        fields += std::string(fields.empty() ? "" : ",") + member->name.GetString();
    FakeGoogleServer::Reply reply;
    WritePerson(*m_persons.at(resourceName), json, fields, false, reply);
}

// Keeps the entry and only marks it, so a client with an older sync token still learns of the
// deletion.
void FakePeopleV1::DeletePerson(const std::string& resourceName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Person& person = *m_persons.at(resourceName);
    person.deleted = true;
    Touch(person);
}

void FakePeopleV1::SetPhoto(const std::string& resourceName, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Person& person = *m_persons.at(resourceName);
    person.photo = bytes;
    ++person.photoVersion;
    Touch(person);
}

// Gives an empty string for an unknown name, but for a deleted person the short form with
// "deleted" in its metadata.
std::string FakePeopleV1::PersonJson(const std::string& resourceName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_persons.find(resourceName);
    return it == m_persons.end() ? std::string() : Serialize(*it->second, false);
}

std::string FakePeopleV1::PhotoBytes(const std::string& resourceName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_persons.at(resourceName)->photo;
}

std::vector<std::string> FakePeopleV1::PersonNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (const std::string& name : m_personOrder)
        if (!m_persons.at(name)->deleted)
            names.push_back(name);
    return names;
}

void FakePeopleV1::AddGroup(const std::string& resourceName, const std::string& name, bool system)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto group = std::make_unique<Group>();
    group->resourceName = resourceName;
    group->name = name;
    group->system = system;
    group->updated = m_now;
    group->sequence = ++m_sequence;
    m_groupOrder.push_back(resourceName);
    m_groups[resourceName] = std::move(group);
}

// Memberships stored in persons are left as they are; only the group itself is reported as
// changed.
void FakePeopleV1::DeleteGroup(const std::string& resourceName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Group& group = *m_groups.at(resourceName);
    group.deleted = true;
    group.updated = m_now;
    group.sequence = ++m_sequence;
}

void FakePeopleV1::DeprecateGroup(const std::string& resourceName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groups.at(resourceName)->deprecated = true;
}

// Moves the limit just above the current sequence: at 7 it becomes 8, so tokens numbered 7 or
// lower are refused. The limit holds for the tokens of persons and groups alike.
void FakePeopleV1::ExpireSyncTokens()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_expiredBelow = m_sequence + 1;
}

// Lets the sync token run out in the middle of a paged sync. With 2, two connection requests
// carrying a sync token are still answered and the third is refused; 0 turns the countdown off.
void FakePeopleV1::ExpireSyncTokensAfterPages(int pages)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_expireAfterPages = pages;
}

size_t FakePeopleV1::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

bool FakePeopleV1::TokenExpired(int64_t number) const
{
    return number < m_expiredBelow;
}

// Builds the answer for a person from the stored members plus the ones the server owns. A deleted
// person, or a request for metadata only, gets just the name, etag and metadata. For "people/c5"
// at version 2 the etag is "%Egc5.2"; WritePerson builds the same text for its check, so both
// places must change together.
std::string FakePeopleV1::Serialize(const Person& person, bool metadataOnly) const
{
    rapidjson::Document out;
    out.SetObject();
    auto& allocator = out.GetAllocator();
    // Has to come before the AddMember calls, because CopyFrom replaces the whole value of out.
    if (!metadataOnly && !person.deleted)
        out.CopyFrom(person.json, allocator);
    const auto text = [&allocator](const std::string& value) { return rapidjson::Value(value.c_str(), allocator); };
    out.AddMember("resourceName", text(person.name), allocator);
    out.AddMember("etag", text("%Eg" + person.name.substr(7) + "." + std::to_string(person.version)), allocator);
    rapidjson::Value source(rapidjson::kObjectType);
    source.AddMember("type", "CONTACT", allocator);
    source.AddMember("id", text(person.name.substr(8)), allocator);
    source.AddMember("updateTime", text(FormatMs(person.updated)), allocator);
    rapidjson::Value sources(rapidjson::kArrayType);
    sources.PushBack(source, allocator);
    rapidjson::Value metadata(rapidjson::kObjectType);
    metadata.AddMember("sources", sources, allocator);
    if (person.deleted)
        metadata.AddMember("deleted", true, allocator);
    out.AddMember("metadata", metadata, allocator);
    if (!metadataOnly && !person.deleted && !person.photo.empty()) {
        rapidjson::Value photo(rapidjson::kObjectType);
        rapidjson::Value photoMeta(rapidjson::kObjectType);
        photoMeta.AddMember("primary", true, allocator);
        photo.AddMember("metadata", photoMeta, allocator);
        photo.AddMember("url",
                        text(m_server.BaseUrl() + kPhotoPrefix + person.name.substr(7) + "/" +
                             std::to_string(person.photoVersion)),
                        allocator);
        rapidjson::Value photos(rapidjson::kArrayType);
        photos.PushBack(photo, allocator);
        out.AddMember("photos", photos, allocator);
    }
    return ToJson(out);
}

// A deleted group is written without name and member count.
std::string FakePeopleV1::SerializeGroup(const Group& group) const
{
    std::string json = "{\"resourceName\":" + Quote(group.resourceName) + ",\"etag\":" +
                       Quote("gE" + std::to_string(group.version)) + ",\"metadata\":{\"updateTime\":" +
                       Quote(FormatMs(group.updated)) + (group.deleted ? ",\"deleted\":true" : "") + "}" +
                       ",\"groupType\":" + Quote(group.system ? "SYSTEM_CONTACT_GROUP" : "USER_CONTACT_GROUP");
    if (!group.deleted) {
        int members = 0;
        for (const auto& entry : m_persons) {
            const std::string person = ToJson(entry.second->json);
            // Counts a person when the quoted group name occurs anywhere in the stored JSON. The
            // quotes keep "contactGroups/3a1" from matching "contactGroups/3a10". Each group
            // serializes all persons, so the cost grows with groups times persons.
            if (!entry.second->deleted && person.find(Quote(group.resourceName)) != std::string::npos)
                ++members;
        }
        json += ",\"name\":" + Quote(group.name) + ",\"formattedName\":" + Quote(group.name) +
                ",\"memberCount\":" + std::to_string(members);
    }
    return json + "}";
}

// Applies a JSON body to a person. The checks all come before the first change, so a refusal fills
// reply and leaves the person as it was. An empty updateFields accepts each member of the body;
// otherwise only the fields named in it are touched. On success reply is left for the caller to
// fill.
bool FakePeopleV1::WritePerson(Person& person, const std::string& body, const std::string& updateFields,
                               bool checkEtag, FakeGoogleServer::Reply& reply)
{
    rapidjson::Document input;
    if (input.Parse(body.c_str()).HasParseError() || !input.IsObject()) {
        Error(reply, 400, "INVALID_ARGUMENT", "Invalid JSON payload received.");
        return false;
    }
    if (checkEtag) {
        const std::string current = "%Eg" + person.name.substr(7) + "." + std::to_string(person.version);
        if (!input.HasMember("etag") || !input["etag"].IsString() || current != input["etag"].GetString()) {
            Error(reply, 400, "FAILED_PRECONDITION", kEtagChanged);
            return false;
        }
    }
    // Only groups known here and marked deprecated are refused; a membership in an unknown group
    // is stored.
    if (input.HasMember("memberships") && input["memberships"].IsArray()) {
        for (const auto& membership : input["memberships"].GetArray()) {
            if (!membership.IsObject() || !membership.HasMember("contactGroupMembership"))
                continue;
            const auto& inner = membership["contactGroupMembership"];
            if (!inner.IsObject() || !inner.HasMember("contactGroupResourceName"))
                continue;
            const std::string group = inner["contactGroupResourceName"].GetString();
            const auto it = m_groups.find(group);
            if (it != m_groups.end() && it->second->deprecated) {
                Error(reply, 400, "INVALID_ARGUMENT", std::string(kDeprecated) + "\"" + group + "\".");
                return false;
            }
        }
    }
    auto& allocator = person.json.GetAllocator();
    std::set<std::string> fields;
    for (const std::string& field : Split(updateFields, ','))
        fields.insert(field);
    // Clears the masked fields first, so a field named in the mask but absent from the body is
    // deleted: mask "names,phoneNumbers" with only names in the body removes the phone numbers.
    for (const std::string& field : fields)
        person.json.RemoveMember(field.c_str());
    for (auto member = input.MemberBegin(); member != input.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
        if (name == "etag" || name == "resourceName" || name == "metadata" || name == "photos")
            continue;
        if (!fields.empty() && !fields.count(name))
            continue;
        // AddMember does not look for an existing member of that name, so the old one goes first;
        // if the body repeats a name, the last wins. Name and value are copied with the person's
        // allocator because input ends with this method.
        person.json.RemoveMember(name.c_str());
        person.json.AddMember(rapidjson::Value(name.c_str(), allocator), rapidjson::Value(member->value, allocator),
                              allocator);
    }
    Touch(person);
    return true;
}

// Without a sync token it lists the living persons; with one, those changed after it, deleted ones
// included. Page tokens are offsets into that list, which is built anew for each request: 250
// matches at page size 100 give tokens for 100 and 200, and the third page has none.
void FakePeopleV1::ListConnections(const std::map<std::string, std::string>& args, FakeGoogleServer::Reply& reply)
{
    const auto arg = [&args](const char* name) {
        const auto it = args.find(name);
        return it == args.end() ? std::string() : it->second;
    };
    const std::string syncToken = arg("syncToken");
    // -1 means that no sync token was given and a full list is wanted.
    int64_t since = -1;
    if (!syncToken.empty()) {
        if (!ReadToken("St", syncToken, since) || TokenExpired(since)) {
            Error(reply, 400, "FAILED_PRECONDITION", kTokenExpired);
            return;
        }
        // Runs after the expiry check, so the page that ends the countdown is itself still
        // answered.
        RedeemPage(true);
    }
    const int pageSize = arg("pageSize").empty() ? 100 : std::stoi(arg("pageSize"));
    int64_t offset = 0;
    if (!arg("pageToken").empty() && !ReadToken("Pg", arg("pageToken"), offset)) {
        Error(reply, 400, "INVALID_ARGUMENT", "Invalid page token.");
        return;
    }
    std::vector<const Person*> matching;
    for (const std::string& name : m_personOrder) {
        const Person& person = *m_persons.at(name);
        if (since < 0 ? !person.deleted : person.sequence > since)
            matching.push_back(&person);
    }
    const bool metadataOnly = arg("personFields") == "metadata";
    std::string body = "{";
    const int64_t end = std::min<int64_t>(offset + pageSize, int64_t(matching.size()));
    // An empty page leaves "connections" out altogether instead of sending an empty array.
    if (offset < end) {
        body += "\"connections\":[";
        for (int64_t i = offset; i < end; ++i)
            body += (i > offset ? "," : "") + Serialize(*matching[size_t(i)], metadataOnly);
        body += "],";
    }
    body += "\"totalPeople\":" + std::to_string(matching.size()) + ",\"totalItems\":" + std::to_string(matching.size());
    if (end < int64_t(matching.size()))
        body += ",\"nextPageToken\":" + Quote(Token("Pg", end));
    else if (arg("requestSyncToken") == "true" || !syncToken.empty())
        body += ",\"nextSyncToken\":" + Quote(Token("St", m_sequence));
    body += "}";
    reply.status = 200;
    reply.body = body;
}

// Counts down the pages set by ExpireSyncTokensAfterPages and moves the expiry limit when the
// count reaches zero; after that the countdown is off.
int64_t FakePeopleV1::RedeemPage(bool withToken)
{
    if (withToken && m_expireAfterPages > 0 && --m_expireAfterPages == 0)
        m_expiredBelow = m_sequence + 1;
    return m_expiredBelow;
}

// Works like ListConnections with its own token prefixes, but sends a sync token with each page
// without being asked, and its pages don't count for ExpireSyncTokensAfterPages.
void FakePeopleV1::ListGroups(const std::map<std::string, std::string>& args, FakeGoogleServer::Reply& reply)
{
    const auto arg = [&args](const char* name) {
        const auto it = args.find(name);
        return it == args.end() ? std::string() : it->second;
    };
    int64_t since = -1;
    if (!arg("syncToken").empty() && (!ReadToken("Gs", arg("syncToken"), since) || TokenExpired(since))) {
        Error(reply, 400, "FAILED_PRECONDITION", kTokenExpired);
        return;
    }
    const int pageSize = arg("pageSize").empty() ? 100 : std::stoi(arg("pageSize"));
    int64_t offset = 0;
    if (!arg("pageToken").empty() && !ReadToken("Gp", arg("pageToken"), offset)) {
        Error(reply, 400, "INVALID_ARGUMENT", "Invalid page token.");
        return;
    }
    std::vector<const Group*> matching;
    for (const std::string& name : m_groupOrder) {
        const Group& group = *m_groups.at(name);
        if (since < 0 ? !group.deleted : group.sequence > since)
            matching.push_back(&group);
    }
    std::string body = "{";
    const int64_t end = std::min<int64_t>(offset + pageSize, int64_t(matching.size()));
    if (offset < end) {
        body += "\"contactGroups\":[";
        for (int64_t i = offset; i < end; ++i)
            body += (i > offset ? "," : "") + SerializeGroup(*matching[size_t(i)]);
        body += "],";
    }
    body += "\"totalItems\":" + std::to_string(matching.size());
    if (end < int64_t(matching.size()))
        body += ",\"nextPageToken\":" + Quote(Token("Gp", end));
    body += ",\"nextSyncToken\":" + Quote(Token("Gs", m_sequence)) + "}";
    reply.status = 200;
    reply.body = body;
}

void FakePeopleV1::CreateGroup(const std::string& body, FakeGoogleServer::Reply& reply)
{
    rapidjson::Document input;
    if (input.Parse(body.c_str()).HasParseError() || !input.IsObject() || !input.HasMember("contactGroup") ||
        !input["contactGroup"].IsObject() || !input["contactGroup"].HasMember("name") ||
        !input["contactGroup"]["name"].IsString()) {
        Error(reply, 400, "INVALID_ARGUMENT", "Invalid JSON payload received.");
        return;
    }
    const std::string name = input["contactGroup"]["name"].GetString();
    // Only living groups block a name, so the name of a deleted group can be used again.
    for (const auto& entry : m_groups) {
        if (!entry.second->deleted && entry.second->name == name) {
            Error(reply, 409, "ALREADY_EXISTS", "Contact group name already exists.");
            return;
        }
    }
    char text[40];
    // Draws on the same counter as the persons: with m_nextId at 5 the group is
    // "contactGroups/3a05" and the next person "people/c6".
    std::snprintf(text, sizeof text, "contactGroups/%x", 0x3a00 + m_nextId++);
    auto group = std::make_unique<Group>();
    group->resourceName = text;
    group->name = name;
    group->updated = m_now;
    group->sequence = ++m_sequence;
    m_groupOrder.push_back(text);
    reply.status = 200;
    // Serialized before the move below, which leaves group null.
    reply.body = SerializeGroup(*group);
    m_groups[text] = std::move(group);
    ++m_writes;
}

// Carries out one request on a person; verb is the part after the colon, empty for a plain read.
// Only successful changes raise m_writes, and error branches return early so that the status 200
// at the end applies to successes alone.
void FakePeopleV1::HandlePerson(const FakeGoogleServer::Request& request, const std::string& name,
                                const std::string& verb, const std::string& body, FakeGoogleServer::Reply& reply)
{
    const auto args = Arguments(request.query);
    if (verb == "createContact" && request.method == "POST") {
        Person& person = NewPerson();
        // NewPerson has already registered the person, so a refused body must take it out of both
        // containers. The lock is held throughout, so the last name in the order is still this
        // one. The number stays used up, and person dangles after the erase.
        if (!WritePerson(person, body, std::string(), false, reply)) {
            m_persons.erase(person.name);
            m_personOrder.pop_back();
            return;
        }
        ++m_writes;
        reply.status = 200;
        reply.body = Serialize(person, false);
        return;
    }
    const auto it = m_persons.find(name);
    // A deleted person can't be read or changed any more, though incremental lists still report
    // it.
    if (it == m_persons.end() || it->second->deleted) {
        Error(reply, 404, "NOT_FOUND", "Requested entity was not found.");
        return;
    }
    Person& person = *it->second;
    if (verb.empty() && request.method == "GET") {
        const auto fields = args.find("personFields");
        // Only the exact value "metadata" shortens the answer; any other field list gets the full
        // person.
        reply.body = Serialize(person, fields != args.end() && fields->second == "metadata");
    } else if (verb == "updateContact" && request.method == "PATCH") {
        const auto fields = args.find("updatePersonFields");
        if (fields == args.end() || fields->second.empty()) {
            Error(reply, 400, "INVALID_ARGUMENT", "updatePersonFields mask is required.");
            return;
        }
        // The one caller that asks for the etag check: the body must carry the etag of the current
        // version.
        if (!WritePerson(person, body, fields->second, true, reply))
            return;
        ++m_writes;
        reply.body = Serialize(person, false);
    } else if (verb == "deleteContact" && request.method == "DELETE") {
        person.deleted = true;
        Touch(person);
        ++m_writes;
        reply.body = "{}";
    } else if (verb == "updateContactPhoto" && request.method == "PATCH") {
        rapidjson::Document input;
        std::string bytes;
        // Text that decodes to no bytes is refused as well, since an empty photo stands for having
        // none.
        if (input.Parse(body.c_str()).HasParseError() || !input.IsObject() || !input.HasMember("photoBytes") ||
            !input["photoBytes"].IsString() || !DecodeBase64(input["photoBytes"].GetString(), bytes) ||
            bytes.empty()) {
            Error(reply, 400, "INVALID_ARGUMENT", "Invalid photo bytes.");
            return;
        }
        person.photo = bytes;
        ++person.photoVersion;
        // A photo change needs no etag but raises the version, so an update with an etag read
        // before it is refused.
        Touch(person);
        ++m_writes;
        reply.body = "{\"person\":" + Serialize(person, false) + "}";
    } else if (verb == "deleteContactPhoto" && request.method == "DELETE") {
        // photoVersion stays, so the next photo still gets an address not used before.
        person.photo.clear();
        Touch(person);
        ++m_writes;
        reply.body = "{\"person\":" + Serialize(person, false) + "}";
    } else {
        Error(reply, 400, "INVALID_ARGUMENT", "Unknown request.");
        return;
    }
    reply.status = 200;
}

// Returns true when it has answered and false for a foreign path, which leaves the request to the
// server's other handlers.
bool FakePeopleV1::Handle(const FakeGoogleServer::Request& request, const std::string& path,
                          FakeGoogleServer::Reply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string body;
    if (!RequestBody(request, body)) {
        Error(reply, 400, "INVALID_ARGUMENT", "Bad gzip body.");
        return true;
    }
    // Must be tested before the general people prefix, which this path also begins with; otherwise
    // "me/connections" would be looked up as a person and answered 404.
    if (path == kConnectionsPath && request.method == "GET") {
        ListConnections(Arguments(request.query), reply);
        return true;
    }
    if (path == kGroupsPath) {
        if (request.method == "GET")
            ListGroups(Arguments(request.query), reply);
        else if (request.method == "POST")
            CreateGroup(body, reply);
        else
            Error(reply, 405, "METHOD_NOT_ALLOWED", "Method not allowed.");
        return true;
    }
    if (path.rfind(kPhotoPrefix, 0) == 0) {
        const std::vector<std::string> parts = Split(path.substr(sizeof kPhotoPrefix - 1), '/');
        // Expects "<id>/<version>", as in "c5/2". Any other number of parts gives end(), and the
        // test below then stops before it reads parts[1].
        const auto it = parts.size() == 2 ? m_persons.find("people/" + parts[0]) : m_persons.end();
        if (it == m_persons.end() || it->second->photo.empty() ||
            std::to_string(it->second->photoVersion) != parts[1]) {
            reply.status = 404;
            reply.body = "Not Found";
            reply.contentType = "text/plain";
            return true;
        }
        reply.status = 200;
        reply.body = it->second->photo;
        reply.contentType = "image/png";
        return true;
    }
    // Has no slash after "people", so the prefix test further down would not match it.
    if (path == "/v1/people:createContact") {
        HandlePerson(request, std::string(), "createContact", body, reply);
        LoseAnswerOfWrite(request, reply);
        return true;
    }
    if (path.rfind(kPeoplePrefix, 0) != 0)
        return false;
    const std::string rest = path.substr(sizeof kPeoplePrefix - 1);
    // "c5:updateContact" becomes the name "people/c5" and the verb "updateContact"; without a
    // colon the whole rest is the name.
    const size_t colon = rest.find(':');
    const std::string name = "people/" + rest.substr(0, colon);
    HandlePerson(request, name, colon == std::string::npos ? std::string() : rest.substr(colon + 1), body, reply);
    LoseAnswerOfWrite(request, reply);
    return true;
}

// Arms a single failure with the given HTTP status; 0 disarms it.
void FakePeopleV1::FailAfterNextPersonWrite(int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failAfterWrite = status;
}

// Replaces the answer after the change has been made, so the client sees an error although the
// person was written, as when a reply is lost on the way. Reads and refused requests leave the
// failure armed for the next successful write. Creating a group does not pass through here.
void FakePeopleV1::LoseAnswerOfWrite(const FakeGoogleServer::Request& request, FakeGoogleServer::Reply& reply)
{
    if (m_failAfterWrite == 0 || request.method == "GET" || reply.status != 200)
        return;
    Error(reply, m_failAfterWrite, "UNAVAILABLE", "The service is currently unavailable.");
    m_failAfterWrite = 0;
}

} // namespace testsupport
