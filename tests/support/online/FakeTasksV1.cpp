/*
 * Answers Tasks requests from lists and tasks held in memory. HTTP requests enter through the
 * handler the constructor registers; changes a test makes itself enter through Insert, Patch and
 * Delete. Both paths end in Write, which merges the JSON and stamps it from the settable clock,
 * while ListTasks filters and pages the same store. The public methods and Handle take the mutex,
 * and Write, ListTasks and Serialize run with it already held, so they must not call a locking
 * method. A list has to be added before its tasks, because the test-side methods look it up with
 * at(), which throws for an unknown id.
 */
#include "support/online/FakeTasksV1.h"

#include "support/online/FakeApiSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdio>

namespace testsupport {

using namespace fakeapi;

namespace {

constexpr char kListsPrefix[] = "/tasks/v1/lists/";

std::string ToJson(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

} // namespace

// The time is kept twice: as a number here for the updatedMin filter, and as text in the JSON for
// clients. The document owns the memory of its members, so whatever is added must use its
// allocator.
struct FakeTasksV1::Task {
    rapidjson::Document json;
    int64_t updated = 0;
    int version = 0;
};

// The map sorts by id, so "order" keeps the sequence of creation that listing and paging follow.
// Write adds to both together and nothing erases from either, which is why lookups of ordered ids
// may use at().
struct FakeTasksV1::List {
    std::string id, title;
    std::map<std::string, std::unique_ptr<Task>> tasks;
    std::vector<std::string> order;
};

FakeTasksV1::FakeTasksV1(FakeGoogleServer& server) : m_server(server)
{
    m_now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
    // The server's clock counts whole seconds, so 1999 ms reads as 1. Now() locks the mutex, which
    // is not recursive: this callback must not run on a thread that already holds it.
    m_server.SetClock([this] { return time_t(Now() / 1000); });
    m_handler = m_server.AddHandler([this](const FakeGoogleServer::Request& request, const std::string& path,
                                           FakeGoogleServer::Reply& reply) { return Handle(request, path, reply); });
}

FakeTasksV1::~FakeTasksV1()
{
    // Both callbacks capture this object and have to be gone before its members are destroyed.
    m_server.RemoveHandler(m_handler);
    m_server.SetClock(nullptr);
}

void FakeTasksV1::SetNow(int64_t msUtc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = msUtc;
}

void FakeTasksV1::Advance(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += ms;
}

int64_t FakeTasksV1::Now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void FakeTasksV1::AddList(const std::string& id, const std::string& title)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto list = std::make_unique<List>();
    list->id = id;
    list->title = title;
    // An id used before gets a new, empty list in place of the old one and its tasks.
    m_lists[id] = std::move(list);
}

std::string FakeTasksV1::Insert(const std::string& listId, const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FakeGoogleServer::Reply reply;
    // The empty id makes Write create a task. Text that is not a JSON object yields an empty id,
    // as the error goes to the discarded reply.
    return Write(*m_lists.at(listId), std::string(), json, false, reply);
}

void FakeTasksV1::Patch(const std::string& listId, const std::string& id, const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FakeGoogleServer::Reply reply;
    // Merging leaves members not named in the JSON alone. An unknown id changes nothing.
    Write(*m_lists.at(listId), id, json, true, reply);
}

void FakeTasksV1::Delete(const std::string& listId, const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FakeGoogleServer::Reply reply;
    Write(*m_lists.at(listId), id, "{\"deleted\":true}", true, reply);
}

std::string FakeTasksV1::TaskJson(const std::string& listId, const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const List& list = *m_lists.at(listId);
    const auto it = list.tasks.find(id);
    return it == list.tasks.end() ? std::string() : Serialize(*it->second);
}

std::vector<std::string> FakeTasksV1::TaskIds(const std::string& listId, bool withDeleted) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> ids;
    const List& list = *m_lists.at(listId);
    for (const std::string& id : list.order) {
        const Task& task = *list.tasks.at(id);
        // HasMember has to come first, since reading a missing member with [] trips RapidJSON's
        // assertion. A task with "deleted": false counts as live.
        if (withDeleted || !(task.json.HasMember("deleted") && task.json["deleted"].IsTrue()))
            ids.push_back(id);
    }
    return ids;
}

size_t FakeTasksV1::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

std::string FakeTasksV1::Serialize(const Task& task) const
{
    return ToJson(task.json);
}

std::string FakeTasksV1::Write(List& list, const std::string& id, const std::string& body, bool patch,
                               FakeGoogleServer::Reply& reply)
{
    rapidjson::Document input;
    // Checked before anything is touched, so a bad body uses up no id and does not count as a
    // write.
    if (input.Parse(body.c_str()).HasParseError() || !input.IsObject()) {
        Error(reply, 400, "parseError", "Parse Error");
        return std::string();
    }
    std::string taskId = id;
    Task* task = nullptr;
    if (taskId.empty()) {
        char text[32];
        // The padding is a minimum width: 1 gives T0001-x_y, 10000 gives T10000-x_y.
        std::snprintf(text, sizeof text, "T%04d-x_y", m_nextId++);
        taskId = text;
        auto created = std::make_unique<Task>();
        // A new document is a null value, and members can be added to an object alone.
        created->json.SetObject();
        task = created.get();
        list.tasks[taskId] = std::move(created);
        list.order.push_back(taskId);
    } else {
        const auto it = list.tasks.find(taskId);
        // A tombstone refuses a replacement but accepts a patch, so patching "deleted" to false
        // brings the task back.
        if (it == list.tasks.end() ||
            (it->second->json.HasMember("deleted") && it->second->json["deleted"].IsTrue() && !patch)) {
            Error(reply, 404, "notFound", "Not Found");
            return std::string();
        }
        task = it->second.get();
        if (!patch) {
            // A PUT replaces the task's own members.
            task->json.SetObject();
        }
    }
    // The input document dies with this call, so names and values are deep-copied into the task's
    // own allocator.
    auto& allocator = task->json.GetAllocator();
    for (auto member = input.MemberBegin(); member != input.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
        // These members belong to the server, so values sent for them are dropped. "position" is
        // not among them: a body may set it.
        if (name == "id" || name == "updated" || name == "etag" || name == "kind")
            continue;
        rapidjson::Value key(name.c_str(), allocator);
        rapidjson::Value value(member->value, allocator);
        // AddMember does not look for an existing name; without the removal a patched member would
        // appear twice. If the body repeats a name, the last value wins.
        task->json.RemoveMember(name.c_str());
        task->json.AddMember(key, value, allocator);
    }
    task->updated = m_now;
    // The version makes the etag change with each write: "T0001-x_y/1" after creation,
    // "T0001-x_y/2" after the next. The quotes are part of the etag's value.
    ++task->version;
    const auto set = [&](const char* name, const std::string& text) {
        task->json.RemoveMember(name);
        task->json.AddMember(rapidjson::Value(name, allocator), rapidjson::Value(text.c_str(), allocator), allocator);
    };
    set("kind", "tasks#task");
    set("id", taskId);
    set("etag", "\"" + taskId + "/" + std::to_string(task->version) + "\"");
    set("updated", FormatMs(m_now));
    // A replacement has cleared the old position, so it returns to this default unless the body
    // brings one.
    if (!task->json.HasMember("position"))
        set("position", "0000000001");
    // Counts the test's own Insert, Patch and Delete as well as requests carried out, but nothing
    // that was refused.
    ++m_writes;
    reply.status = 200;
    reply.body = Serialize(*task);
    return taskId;
}

void FakeTasksV1::ListTasks(const List& list, const std::map<std::string, std::string>& args,
                            FakeGoogleServer::Reply& reply)
{
    const auto arg = [&args](const char* name) {
        const auto it = args.find(name);
        return it == args.end() ? std::string() : it->second;
    };
    // -1 stands for no filter; a negative result of parsing is answered with 400.
    int64_t updatedMin = -1;
    if (!arg("updatedMin").empty() && (updatedMin = ParseMs(arg("updatedMin"))) < 0) {
        Error(reply, 400, "invalid", "Invalid value for: updatedMin");
        return;
    }
    const bool showDeleted = arg("showDeleted") == "true";
    const bool showHidden = arg("showHidden") == "true";
    const int pageSize = arg("maxResults").empty() ? 100 : std::stoi(arg("maxResults"));
    // The page token carries an offset into the filtered list, which is built anew for each page,
    // so a client must repeat the same filters with the token.
    int64_t offset = 0;
    if (!arg("pageToken").empty() && !ReadToken("Tk", arg("pageToken"), offset)) {
        Error(reply, 400, "invalid", "Invalid page token");
        return;
    }
    std::vector<const Task*> matching;
    for (const std::string& id : list.order) {
        const Task& task = *list.tasks.at(id);
        const bool deleted = task.json.HasMember("deleted") && task.json["deleted"].IsTrue();
        const bool hidden = task.json.HasMember("hidden") && task.json["hidden"].IsTrue();
        // The bound is inclusive: with updatedMin at 5000 ms a task stamped 5000 is listed and one
        // stamped 4999 is not.
        if ((deleted && !showDeleted) || (hidden && !showHidden) || (updatedMin >= 0 && task.updated < updatedMin))
            continue;
        matching.push_back(&task);
    }
    const bool idsOnly = arg("fields") == "items(id)";
    std::string body = "{\"kind\":\"tasks#tasks\",\"etag\":\"\\\"list\\\"\"";
    // With nothing left to show, "items" is left out altogether instead of being an empty array.
    if (offset < int64_t(matching.size())) {
        body += ",\"items\":[";
        // With 250 matches and a page size of 100, the pages start at 0, 100 and 200. The first
        // two hand out tokens for 100 and 200; the third ends at 250 and has none.
        const int64_t end = std::min<int64_t>(offset + pageSize, int64_t(matching.size()));
        for (int64_t i = offset; i < end; ++i) {
            if (i > offset)
                body += ",";
            body += idsOnly ? "{\"id\":" + Quote(matching[size_t(i)]->json["id"].GetString()) + "}"
                            : Serialize(*matching[size_t(i)]);
        }
        body += "]";
        if (end < int64_t(matching.size()))
            body += ",\"nextPageToken\":" + Quote(Token("Tk", end));
    }
    body += "}";
    reply.status = 200;
    reply.body = body;
}

void FakeTasksV1::RefuseWrite(int nth, int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writesUntilRefusal = nth;
    m_refusalStatus = status;
}

bool FakeTasksV1::Handle(const FakeGoogleServer::Request& request, const std::string& path,
                         FakeGoogleServer::Reply& reply)
{
    if (path.rfind(kListsPrefix, 0) != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // ["tasks", "v1", "lists", <list>, "tasks", <task>?], decoded segment by segment.
    const std::vector<std::string> segments = PathSegments(request.target);
    // Fewer than five segments give end(), and the test below then stops before it reads
    // segments[4]. Five segments name the task collection, six a single task.
    const auto listIt = segments.size() >= 5 ? m_lists.find(segments[3]) : m_lists.end();
    if (listIt == m_lists.end() || segments[4] != "tasks" || segments.size() > 6) {
        Error(reply, 404, "notFound", "Not Found");
        return true;
    }
    List& list = *listIt->second;
    std::string body;
    if (!RequestBody(request, body)) {
        Error(reply, 400, "parseError", "Parse Error");
        return true;
    }
    // With RefuseWrite(2, ...) the first write lowers the count to 1 and passes, the second
    // reaches 0 and is refused, and 0 then leaves later writes alone. Requests turned away above
    // for their list or body do not count.
    if (request.method != "GET" && m_writesUntilRefusal > 0 && --m_writesUntilRefusal == 0) {
        Error(reply, m_refusalStatus, "invalid", "Refused by the test.");
        return true;
    }
    if (segments.size() == 5) {
        if (request.method == "GET")
            ListTasks(list, Arguments(request.query), reply);
        else if (request.method == "POST")
            Write(list, std::string(), body, false, reply);
        else
            Error(reply, 405, "methodNotAllowed", "Method Not Allowed");
        return true;
    }
    const std::string id = segments[5];
    const auto taskIt = list.tasks.find(id);
    // Matters to DELETE alone: GET still answers a tombstone, while a second DELETE gets 404.
    const bool gone = taskIt == list.tasks.end() ||
                      (taskIt->second->json.HasMember("deleted") && taskIt->second->json["deleted"].IsTrue());
    if (request.method == "GET") {
        if (taskIt == list.tasks.end())
            Error(reply, 404, "notFound", "Not Found");
        else
            reply.body = Serialize(*taskIt->second);
    } else if (request.method == "PUT") {
        // Write itself answers 404 for an unknown or deleted task.
        Write(list, id, body, false, reply);
    } else if (request.method == "DELETE") {
        if (gone) {
            Error(reply, 404, "notFound", "Not Found");
        } else {
            // Write fills in status 200 and the task's JSON, so the empty 204 answer has to be set
            // after it.
            Write(list, id, "{\"deleted\":true}", true, reply);
            reply.status = 204;
            reply.body.clear();
        }
    } else {
        Error(reply, 405, "methodNotAllowed", "Method Not Allowed");
    }
    return true;
}

} // namespace testsupport
