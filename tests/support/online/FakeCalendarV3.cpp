/*
 * Plays the events part of the Google Calendar v3 API from memory. The constructor hooks a handler
 * and a clock into the FakeGoogleServer; a request then goes through Handle to HandleEvents, and
 * from there to List or WriteEvent. Tests change the same calendars through Insert, Patch and
 * Delete. One mutex guards the state: the public methods and Handle lock it, while the helpers
 * they call expect it to be held already. Time stands still unless a test moves it, and deleted
 * events stay stored as "cancelled" so that an incremental listing can report them.
 */
#include "support/online/FakeCalendarV3.h"

#include "support/online/FakeApiSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace testsupport {

namespace {

// An array and not a pointer, so that sizeof minus 1 gives the length of the prefix, 12.
constexpr char kCalendarBase[] = "/calendar/v3";
// Page tokens of this fake: "Ck+/<offset>==".
constexpr char kPagePrefix[] = "Ck";

using fakeapi::Arguments;
using fakeapi::Error;
using fakeapi::FormatMs;
using fakeapi::ParseMs;
using fakeapi::Quote;

std::string ToJson(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// On false the offset keeps its old value.
bool ReadPageOffset(const std::string& token, size_t& offset)
{
    int64_t number = 0;
    if (!fakeapi::ReadToken(kPagePrefix, token, number) || number < 0)
        return false;
    offset = size_t(number);
    return true;
}

} // namespace

// One stored event: its full JSON resource, and its time of change in milliseconds, which List
// compares with updatedMin. The number and the "updated" text in the JSON describe the same
// moment, so code that changes one must change the other.
struct FakeCalendarV3::Event {
    rapidjson::Document json;
    int64_t updated = 0;
};

// A calendar with its events, cancelled ones included. Each id in the order list must have an
// entry in the events map, because the listing code looks ids up with at(), which throws for a
// missing one.
struct FakeCalendarV3::Calendar {
    std::string id, summary, timeZone, accessRole;
    // Raw JSON that is pasted unchanged into replies, so it has to be a valid array.
    std::string defaultReminders = "[]";
    std::map<std::string, std::unique_ptr<Event>> events;
    // The map sorts by id, so this list is what gives listings and page offsets a stable order.
    std::vector<std::string> order;  // insertion order of ids
    int64_t updated = 0;
};

FakeCalendarV3::FakeCalendarV3(FakeGoogleServer& server) : m_server(server)
{
    // Starts at the real time and then moves only through SetNow and Advance.
    m_now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
    // The clock calls Now(), which locks m_mutex, so it must not be called by a thread that
    // already holds that lock.
    m_server.SetClock([this] { return time_t(Now() / 1000); });
    m_server.SetHandler([this](const FakeGoogleServer::Request& request, const std::string& path,
                               FakeGoogleServer::Reply& reply) { return Handle(request, path, reply); });
}

FakeCalendarV3::~FakeCalendarV3()
{
    // Both callbacks hold this object's address, so they are taken off the server before the
    // members are destroyed.
    m_server.SetHandler(nullptr);
    m_server.SetClock(nullptr);
}

void FakeCalendarV3::SetNow(int64_t msUtc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = msUtc;
}

void FakeCalendarV3::Advance(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += ms;
}

int64_t FakeCalendarV3::Now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void FakeCalendarV3::SetHistory(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // How far back, in milliseconds from the fake's present, an updatedMin may reach before List
    // answers 410.
    m_history = ms;
}

void FakeCalendarV3::AddCalendar(const std::string& id, const std::string& summary, const std::string& timeZone,
                                 const std::string& accessRole)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto calendar = std::make_unique<Calendar>();
    calendar->id = id;
    calendar->summary = summary;
    calendar->timeZone = timeZone;
    calendar->accessRole = accessRole;
    calendar->updated = m_now;
    m_calendars[id] = std::move(calendar);
    m_calendarOrder.push_back(id);
}

void FakeCalendarV3::SetDefaultReminders(const std::string& calendarId, const std::string& jsonArray)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // at() throws std::out_of_range for an id that was never added; the other test methods taking
    // a calendar id do the same.
    m_calendars.at(calendarId)->defaultReminders = jsonArray;
}

void FakeCalendarV3::SetAccessRole(const std::string& calendarId, const std::string& accessRole)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calendars.at(calendarId)->accessRole = accessRole;
}

void FakeCalendarV3::SetSettingTimeZone(const std::string& timeZone)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settingTimeZone = timeZone;
}

// Reads m_now directly because its callers hold the mutex. Calling Now() here would lock it a
// second time and deadlock.
std::string FakeCalendarV3::Stamp() const
{
    return FormatMs(m_now);
}

// A counter of 7 gives "ev000007k". The id holds no underscore, so MaterializeOccurrence does not
// take it for the name of an occurrence.
std::string FakeCalendarV3::NewId()
{
    char text[32];
    std::snprintf(text, sizeof text, "ev%06dk", m_nextId++);
    return text;
}

// Writes as the server itself would, without the access role check of HandleEvents, so a test can
// fill a calendar that is read-only for the client. Returns the new id, or an empty string when
// WriteEvent refuses the JSON.
std::string FakeCalendarV3::Insert(const std::string& calendarId, const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FakeGoogleServer::Reply reply;
    const std::string id = WriteEvent(*m_calendars.at(calendarId), std::string(), json, true, false, reply);
    return reply.status == 200 ? id : std::string();
}

void FakeCalendarV3::Patch(const std::string& calendarId, const std::string& id, const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FakeGoogleServer::Reply reply;
    // Creates the occurrence first if the id names one, since WriteEvent finds only stored events.
    // The reply is local, so a refused patch leaves the event as it was and is not reported.
    MaterializeOccurrence(*m_calendars.at(calendarId), id);
    WriteEvent(*m_calendars.at(calendarId), id, json, false, true, reply);
}

// Marks the event as cancelled and keeps it. Unlike a DELETE request, this does not raise the
// write count and accepts an event that is already cancelled. An id that is neither stored nor an
// occurrence of a stored series makes at() throw.
void FakeCalendarV3::Delete(const std::string& calendarId, const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Calendar& calendar = *m_calendars.at(calendarId);
    MaterializeOccurrence(calendar, id);
    Event& event = *calendar.events.at(id);
    event.json["status"].SetString("cancelled");
    event.updated = m_now;
    // The stamp is a temporary string, so it is copied with the document's allocator; the literal
    // "cancelled" above lives as long as the program and needs no copy.
    event.json["updated"].SetString(Stamp().c_str(), event.json.GetAllocator());
    calendar.updated = m_now;
}

std::string FakeCalendarV3::EventJson(const std::string& calendarId, const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Calendar& calendar = *m_calendars.at(calendarId);
    const auto it = calendar.events.find(id);
    // An empty string means the id is unknown; a cancelled event still returns its JSON.
    // Occurrences are not created here, so one that was never requested counts as unknown.
    return it == calendar.events.end() ? std::string() : ToJson(it->second->json);
}

std::vector<std::string> FakeCalendarV3::EventIds(const std::string& calendarId, bool withCancelled) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> ids;
    const Calendar& calendar = *m_calendars.at(calendarId);
    for (const std::string& id : calendar.order) {
        const Event& event = *calendar.events.at(id);
        if (withCancelled || std::string(event.json["status"].GetString()) != "cancelled")
            ids.push_back(id);
    }
    return ids;
}

size_t FakeCalendarV3::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

// Returns false for a path outside this API, and true once the reply is filled in, errors
// included. The mutex is held for the whole request, so a test's own change falls either before or
// after it, never in the middle.
bool FakeCalendarV3::Handle(const FakeGoogleServer::Request& request, const std::string& path,
                            FakeGoogleServer::Reply& reply)
{
    if (path.rfind(kCalendarBase, 0) != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string rest = path.substr(sizeof kCalendarBase - 1);
    if (rest == "/users/me/settings/timezone" && request.method == "GET") {
        reply.body = "{\"kind\":\"calendar#setting\",\"etag\":\"\\\"tz\\\"\",\"id\":\"timezone\",\"value\":" +
                     Quote(m_settingTimeZone) + "}";
        return true;
    }
    if (rest == "/users/me/calendarList" && request.method == "GET") {
        std::string items;
        for (const std::string& id : m_calendarOrder) {
            const Calendar& calendar = *m_calendars.at(id);
            items += std::string(items.empty() ? "" : ",") + "{\"kind\":\"calendar#calendarListEntry\",\"etag\":" +
                     Quote("\"" + std::to_string(calendar.updated) + "\"") + ",\"id\":" + Quote(calendar.id) +
                     ",\"summary\":" + Quote(calendar.summary) + ",\"timeZone\":" + Quote(calendar.timeZone) +
                     ",\"accessRole\":" + Quote(calendar.accessRole) +
                     ",\"defaultReminders\":" + calendar.defaultReminders + "}";
        }
        reply.body = "{\"kind\":\"calendar#calendarList\",\"etag\":\"\\\"l\\\"\",\"items\":[" + items + "]}";
        return true;
    }
    if (rest.rfind("/calendars/", 0) != 0)
        return false;
    // 11 is the length of "/calendars/". For "/calendars/work/events/ev000007k" the slash is at
    // 15, the calendar id is "work" and HandleEvents receives "/ev000007k".
    const size_t slash = rest.find('/', 11);
    const std::string calendarId = rest.substr(11, slash == std::string::npos ? std::string::npos : slash - 11);
    const auto it = m_calendars.find(calendarId);
    if (it == m_calendars.end()) {
        Error(reply, 404, "notFound", "Not Found");
        return true;
    }
    if (slash == std::string::npos || rest.compare(slash, 7, "/events") != 0) {
        Error(reply, 404, "notFound", "Not Found");
        return true;
    }
    // Taken only after the calendar and the "/events" part are accepted, so a request refused
    // above uses up no fault. A fault with a status and no afterEffect replaces the request; with
    // afterEffect the request takes effect and the error then hides its result, as when an answer
    // is lost after a write; status 0 lets it run and damages the reply.
    RequestFault fault;
    const bool faulty = TakeRequestFault(request, fault);
    if (faulty && !fault.afterEffect && fault.status != 0) {
        Error(reply, fault.status, fault.reason, fault.reason);
        reply.headers = fault.headers;
        return true;
    }
    HandleEvents(*it->second, request, rest.substr(slash + 7), reply);
    if (faulty && fault.status == 0) {
        // Cuts the JSON short while the status stays as set: a body of 101 bytes keeps its first
        // 50.
        reply.body = reply.body.substr(0, reply.body.size() / 2);
    } else if (faulty) {
        Error(reply, fault.status, fault.reason, fault.reason);
        reply.headers = fault.headers;
    }
    return true;
}

void FakeCalendarV3::AddRequestFault(const RequestFault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requestFaults.push_back(fault);
}

// Picks the first matching fault in the order they were added. An empty method matches every
// method, and targetPart may stand anywhere in the request's target.
bool FakeCalendarV3::TakeRequestFault(const FakeGoogleServer::Request& request, RequestFault& fault)
{
    for (auto it = m_requestFaults.begin(); it != m_requestFaults.end(); ++it) {
        if ((!it->method.empty() && it->method != request.method) ||
            request.target.find(it->targetPart) == std::string::npos)
            continue;
        // Copied before the erase, which would leave the iterator invalid. A count of 3 serves
        // three requests; a count of 1 or less serves one.
        fault = *it;
        if (--it->count <= 0)
            m_requestFaults.erase(it);
        return true;
    }
    return false;
}

// Handles what follows "/events": nothing or "/" means the collection, "/<id>" a single event.
// Reading is open to every access role, while changes need "owner" or "writer". The caller holds
// the mutex.
void FakeCalendarV3::HandleEvents(Calendar& calendar, const FakeGoogleServer::Request& request,
                                  const std::string& rest, FakeGoogleServer::Reply& reply)
{
    const std::map<std::string, std::string> args = Arguments(request.query);
    std::string body;
    if (!fakeapi::RequestBody(request, body)) {
        Error(reply, 400, "parseError", "Parse Error");
        return;
    }
    const bool writer = calendar.accessRole == "owner" || calendar.accessRole == "writer";
    if (rest.empty() || rest == "/") {
        if (request.method == "GET") {
            List(calendar, args, reply);
        } else if (request.method == "POST") {
            if (!writer)
                return Error(reply, 403, "forbidden", "Forbidden");
            WriteEvent(calendar, std::string(), body, true, false, reply);
        } else {
            Error(reply, 405, "methodNotAllowed", "Method Not Allowed");
        }
        return;
    }
    const std::string id = rest.substr(1);
    // Done before the method is looked at, so an occurrence can be changed or deleted without
    // having been read first. It also means that a plain GET can add an event to the calendar.
    MaterializeOccurrence(calendar, id);
    if (request.method == "GET") {
        const auto found = calendar.events.find(id);
        if (found == calendar.events.end())
            return Error(reply, 404, "notFound", "Not Found");
        const auto fields = args.find("fields");
        // Only the exact value "sequence" narrows the reply; any other field list gets the whole
        // resource.
        if (fields != args.end() && fields->second == "sequence")
            reply.body = "{\"sequence\":" + std::to_string(found->second->json["sequence"].GetInt()) + "}";
        else
            reply.body = ToJson(found->second->json);
        return;
    }
    if (!writer)
        return Error(reply, 403, "forbidden", "Forbidden");
    if (request.method == "PUT" || request.method == "PATCH") {
        // A deleted event can be written again only as a restore ("showdeleted").
        const auto found = calendar.events.find(id);
        if (found != calendar.events.end() && std::string(found->second->json["status"].GetString()) == "cancelled" &&
            args.count("showdeleted") == 0 && args.count("showDeleted") == 0)
            return Error(reply, 410, "deleted", "Resource has been deleted");
        // PATCH merges the body into the stored event, while PUT replaces all but the members that
        // WriteEvent keeps.
        WriteEvent(calendar, id, body, false, request.method == "PATCH", reply);
        return;
    }
    if (request.method == "DELETE") {
        const auto found = calendar.events.find(id);
        if (found == calendar.events.end())
            return Error(reply, 404, "notFound", "Not Found");
        Event& event = *found->second;
        if (std::string(event.json["status"].GetString()) == "cancelled")
            return Error(reply, 410, "deleted", "Resource has been deleted");
        // The entry stays in the map, so a second DELETE gets 410 and not 404, and a listing with
        // updatedMin can still report the deletion.
        event.json["status"].SetString("cancelled");
        event.updated = m_now;
        event.json["updated"].SetString(Stamp().c_str(), event.json.GetAllocator());
        calendar.updated = m_now;
        ++m_writes;
        reply.status = 204;
        reply.body.clear();
        return;
    }
    Error(reply, 405, "methodNotAllowed", "Method Not Allowed");
}

// "<series>_20240305T090000Z" or "<series>_20240305" names an occurrence of a recurring series; the
// first request for it makes its resource from the series, as Google keeps one for every instance.
void FakeCalendarV3::MaterializeOccurrence(Calendar& calendar, const std::string& id)
{
    // The last underscore splits the name, so a series id may contain underscores itself. An
    // occurrence that is already stored is left alone, which protects earlier changes to it.
    const size_t underscore = id.rfind('_');
    if (calendar.events.count(id) || underscore == std::string::npos)
        return;
    const auto series = calendar.events.find(id.substr(0, underscore));
    if (series == calendar.events.end() || !series->second->json.HasMember("recurrence"))
        return;
    const std::string suffix = id.substr(underscore + 1);
    std::string original;
    // Eight characters name an all-day occurrence: "20240305" becomes the date "2024-03-05".
    // Sixteen with "T" and "Z" in place name a timed one: "20240305T090000Z" becomes
    // "2024-03-05T09:00:00Z". Other shapes create nothing, so the request goes on to find no such
    // event.
    const bool allDay = suffix.size() == 8;
    if (allDay)
        original = "{\"date\":\"" + suffix.substr(0, 4) + "-" + suffix.substr(4, 2) + "-" + suffix.substr(6, 2) + "\"}";
    else if (suffix.size() == 16 && suffix[8] == 'T' && suffix[15] == 'Z')
        original = "{\"dateTime\":\"" + suffix.substr(0, 4) + "-" + suffix.substr(4, 2) + "-" + suffix.substr(6, 2) +
                   "T" + suffix.substr(9, 2) + ":" + suffix.substr(11, 2) + ":" + suffix.substr(13, 2) + "Z\"}";
    else
        return;
    const rapidjson::Document& source = series->second->json;
    auto event = std::make_unique<Event>();
    // The sequence, iCalUID and organizer are read from the series without a check; they are there
    // because WriteEvent sets them on every insert and retains or renews them on later writes.
    // Members not named here, such as a summary, are not copied.
    event->json.Parse(("{\"kind\":\"calendar#event\",\"id\":" + Quote(id) + ",\"recurringEventId\":" +
                       Quote(series->first) + ",\"originalStartTime\":" + original + ",\"start\":" + original +
                       ",\"end\":" + original + ",\"status\":\"confirmed\",\"sequence\":" +
                       std::to_string(source["sequence"].GetInt()) + ",\"iCalUID\":" +
                       Quote(source["iCalUID"].GetString()) + ",\"organizer\":" + ToJson(source["organizer"]) +
                       ",\"created\":" + Quote(Stamp()) + ",\"updated\":" + Quote(Stamp()) + ",\"etag\":\"\\\"o\\\"\"}")
                          .c_str());
    // The new occurrence counts as changed now, so an incremental listing includes it. The
    // calendar's own time and the write count stay as they are, since no client wrote anything.
    event->updated = m_now;
    calendar.order.push_back(id);
    calendar.events[id] = std::move(event);
}

// Filters the events in insertion order, then cuts one page out of the matches. Nothing is
// remembered between pages: each request filters again, so a client must repeat the same filters
// along with the page token.
void FakeCalendarV3::List(Calendar& calendar, const std::map<std::string, std::string>& args,
                          FakeGoogleServer::Reply& reply)
{
    const auto arg = [&args](const char* name) {
        const auto it = args.find(name);
        return it == args.end() ? std::string() : it->second;
    };
    size_t maxResults = 250;
    if (!arg("maxResults").empty())
        maxResults = std::min<size_t>(2500, std::max<size_t>(1, std::stoul(arg("maxResults"))));
    // -1 stands for a full listing without a time limit, which is why the tests below compare with
    // 0.
    int64_t updatedMin = -1;
    if (!arg("updatedMin").empty()) {
        updatedMin = ParseMs(arg("updatedMin"));
        if (updatedMin < 0)
            return Error(reply, 400, "invalid", "Bad Request");
        // With the present at 10000 and a history of 4000, an updatedMin of 5999 gets 410 and 6000
        // is accepted. The client then has to start again with a full listing.
        if (updatedMin < m_now - m_history)
            return Error(reply, 410, "updatedMinTooLongAgo", "The requested minimum modification time lies too far in the past.");
    }
    const bool showDeleted = arg("showDeleted") == "true";
    const std::string iCalUID = arg("iCalUID");
    std::vector<const Event*> matching;
    for (const std::string& id : calendar.order) {
        const Event& event = *calendar.events.at(id);
        const bool cancelled = std::string(event.json["status"].GetString()) == "cancelled";
        // Google lists tombstones for an incremental request even without showDeleted.
        if (cancelled && !showDeleted && updatedMin < 0)
            continue;
        // An event changed exactly at updatedMin is included, so a client that asks again from its
        // last time does not miss a change made in that same millisecond.
        if (updatedMin >= 0 && event.updated < updatedMin)
            continue;
        if (!iCalUID.empty() && std::string(event.json["iCalUID"].GetString()) != iCalUID)
            continue;
        matching.push_back(&event);
    }
    size_t offset = 0;
    if (!arg("pageToken").empty() && !ReadPageOffset(arg("pageToken"), offset))
        return Error(reply, 400, "invalid", "Invalid page token value.");
    std::string items;
    // With 5 matches and maxResults 2 the pages start at 0, 2 and 4, the first two carrying the
    // tokens "Ck+/2==" and "Ck+/4==". The last has none, since 4 + 2 is not below 5. An offset
    // past the end gives an empty list.
    for (size_t i = offset; i < matching.size() && i < offset + maxResults; ++i)
        items += (items.empty() ? "" : ",") + ToJson(matching[i]->json);
    reply.body = "{\"kind\":\"calendar#events\",\"etag\":\"\\\"" + std::to_string(calendar.updated) +
                 "\\\"\",\"summary\":" + Quote(calendar.summary) + ",\"updated\":" + Quote(FormatMs(calendar.updated)) +
                 ",\"timeZone\":" + Quote(calendar.timeZone) + ",\"accessRole\":" + Quote(calendar.accessRole) +
                 ",\"defaultReminders\":" + calendar.defaultReminders;
    if (offset + maxResults < matching.size())
        reply.body += ",\"nextPageToken\":" + Quote(fakeapi::Token(kPagePrefix, int64_t(offset + maxResults)));
    reply.body += ",\"items\":[" + items + "]}";
}

// Shared by insert, replacement (neither flag set) and patch. All checks come before the first
// change to a stored event, so a refused write leaves the calendar untouched, puts the error in
// the reply and returns an empty string. On success the reply holds the stored resource and the id
// is returned. The caller holds the mutex.
std::string FakeCalendarV3::WriteEvent(Calendar& calendar, const std::string& id, const std::string& body,
                                       bool insert, bool patch, FakeGoogleServer::Reply& reply)
{
    rapidjson::Document input;
    if (input.Parse(body.c_str()).HasParseError() || !input.IsObject()) {
        Error(reply, 400, "parseError", "Parse Error");
        return std::string();
    }
    Event* event = nullptr;
    // Owns a new event until the end of the method, so nothing enters the calendar before it is
    // complete.
    std::unique_ptr<Event> made;
    std::string eventId = id;
    if (insert) {
        if (!input.HasMember("start") || !input.HasMember("end")) {
            Error(reply, 400, "required", "Missing end time.");
            return std::string();
        }
        made = std::make_unique<Event>();
        made->json.SetObject();
        event = made.get();
        eventId = NewId();
    } else {
        const auto found = calendar.events.find(id);
        if (found == calendar.events.end()) {
            Error(reply, 404, "notFound", "Not Found");
            return std::string();
        }
        event = found->second.get();
        const int stored = event->json["sequence"].GetInt();
        // With 3 stored, a client sending 2 is refused as out of date; 3 or 4 is accepted, and the
        // event ends at 4 either way.
        if (input.HasMember("sequence") && input["sequence"].IsInt() && input["sequence"].GetInt() < stored) {
            Error(reply, 400, "invalid", "Invalid sequence value.");
            return std::string();
        }
    }
    // Read before the replacement below, which drops "sequence" from the document.
    const int previousSequence = insert ? -1 : event->json["sequence"].GetInt();
    if (!insert && !patch) {
        // A replacement keeps only what the server owns.
        rapidjson::Document kept;
        kept.SetObject();
        for (const char* name : {"id", "iCalUID", "created", "organizer", "recurringEventId", "originalStartTime"})
            if (event->json.HasMember(name))
                kept.AddMember(rapidjson::Value(name, kept.GetAllocator()),
                               rapidjson::Value(event->json[name], kept.GetAllocator()), kept.GetAllocator());
        event->json.Swap(kept);
    }
    // After the swap: the document's allocator is the one its values now live in.
    auto& allocator = event->json.GetAllocator();
    // Copies the client's members into the event, passing over those the server decides. A
    // "sequence" in the body is copied too, but is overwritten further down.
    for (auto& member : input.GetObject()) {
        const std::string name = member.name.GetString();
        if (name == "id" || name == "etag" || name == "updated" || name == "created" || name == "organizer" ||
            name == "kind" || name == "htmlLink")
            continue;
        // AddMember does not look for an existing name, so without the removal the object would
        // hold the name twice. The value is a deep copy, since the input document ends with this
        // method.
        if (event->json.HasMember(name.c_str()))
            event->json.RemoveMember(name.c_str());
        event->json.AddMember(rapidjson::Value(name.c_str(), allocator), rapidjson::Value(member.value, allocator),
                              allocator);
    }
    // Sets a member whether or not it exists. Text passed in must be a literal or be allocated
    // from the event's own allocator, or it would dangle once the method returns.
    const auto set = [&](const char* name, rapidjson::Value value) {
        if (event->json.HasMember(name))
            event->json.RemoveMember(name);
        event->json.AddMember(rapidjson::Value(name, allocator), value, allocator);
    };
    const std::string stamp = Stamp();
    set("kind", rapidjson::Value("calendar#event"));
    set("id", rapidjson::Value(eventId.c_str(), allocator));
    if (insert) {
        // The client's iCalUID wins over one built from the new id, and the iCalUID of a stored
        // series wins over both.
        std::string uid =
            input.HasMember("iCalUID") && input["iCalUID"].IsString() ? input["iCalUID"].GetString() : eventId + "@google.com";
        // An occurrence shares the iCalUID of its series.
        if (input.HasMember("recurringEventId") && input["recurringEventId"].IsString()) {
            const auto series = calendar.events.find(input["recurringEventId"].GetString());
            if (series != calendar.events.end())
                uid = series->second->json["iCalUID"].GetString();
        }
        set("iCalUID", rapidjson::Value(uid.c_str(), allocator));
        set("created", rapidjson::Value(stamp.c_str(), allocator));
        rapidjson::Value organizer(rapidjson::kObjectType);
        organizer.AddMember("email", rapidjson::Value(calendar.id.c_str(), allocator), allocator);
        organizer.AddMember("self", true, allocator);
        set("organizer", std::move(organizer));
    }
    set("updated", rapidjson::Value(stamp.c_str(), allocator));
    set("sequence", rapidjson::Value(insert ? (input.HasMember("sequence") && input["sequence"].IsInt()
                                                   ? input["sequence"].GetInt() : 0)
                                            : previousSequence + 1));
    set("etag", rapidjson::Value(("\"" + std::to_string(m_now) + std::to_string(m_writes) + "\"").c_str(), allocator));
    // A write that names no status makes the event "confirmed", which is how writing to a
    // cancelled event restores it. A status in the body was already copied above and stays.
    if (!event->json.HasMember("status") || !input.HasMember("status"))
        set("status", rapidjson::Value("confirmed"));
    event->updated = m_now;
    calendar.updated = m_now;
    // Raised only after the etag took the old count, so two writes within one standing millisecond
    // still differ: at time 5000 with counts 3 and 4 the etags hold 50003 and 50004.
    ++m_writes;
    if (made) {
        // The list and the map grow together, as the lookups with at() rely on. The move empties
        // made, so the reply below reads the event from the map.
        calendar.order.push_back(eventId);
        calendar.events[eventId] = std::move(made);
    }
    reply.status = 200;
    reply.body = ToJson(calendar.events.at(eventId)->json);
    return eventId;
}

} // namespace testsupport
