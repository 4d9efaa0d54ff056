// FakeTasksV1: a stateful stand-in for Google Tasks API v1 on a FakeGoogleServer. It keeps task lists
// and their tasks as Google does: the server sets "id", "etag", "updated" (milliseconds, from a clock
// the test may set), "kind" and "position"; a deleted task stays as a tombstone with "deleted": true.
// Lists page by "maxResults" and "pageToken" (tokens hold characters that must be percent-encoded)
// and filter by "updatedMin" (inclusive), "showDeleted" and "showHidden"; "fields=items(id)" answers
// ids only. Writes take plain or gzip bodies. Faults and 401s come from the FakeGoogleServer underneath.
#pragma once

#include "support/online/FakeGoogleServer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class FakeTasksV1 {
public:
    explicit FakeTasksV1(FakeGoogleServer& server);
    ~FakeTasksV1();
    FakeTasksV1(const FakeTasksV1&) = delete;
    FakeTasksV1& operator=(const FakeTasksV1&) = delete;

    // The clock behind "updated" and the Date header, in milliseconds since 1970 (UTC).
    void SetNow(int64_t msUtc);
    void Advance(int64_t ms);
    int64_t Now() const;

    void AddList(const std::string& id, const std::string& title);
    // Changes made by someone else: the JSON object of the task. Returns the new task's id.
    std::string Insert(const std::string& listId, const std::string& json);
    // Replaces the members given (a JSON object).
    void Patch(const std::string& listId, const std::string& id, const std::string& json);
    void Delete(const std::string& listId, const std::string& id);

    // The stored task as JSON text ("" when none).
    std::string TaskJson(const std::string& listId, const std::string& id) const;
    std::vector<std::string> TaskIds(const std::string& listId, bool withDeleted = false) const;
    size_t Writes() const;
    // The nth write request from now on (1: the next) is refused with Google's error of that status
    // and not carried out.
    void RefuseWrite(int nth, int status);

private:
    struct Task;
    struct List;
    bool Handle(const FakeGoogleServer::Request& request, const std::string& path, FakeGoogleServer::Reply& reply);
    void ListTasks(const List& list, const std::map<std::string, std::string>& args, FakeGoogleServer::Reply& reply);
    // Insert (id empty) or replace; the answer's body is the stored task.
    std::string Write(List& list, const std::string& id, const std::string& body, bool patch,
                      FakeGoogleServer::Reply& reply);
    std::string Serialize(const Task& task) const;

    FakeGoogleServer& m_server;
    int m_handler = 0;
    mutable std::mutex m_mutex;
    int64_t m_now = 0;
    int m_nextId = 1;
    size_t m_writes = 0;
    int m_writesUntilRefusal = 0;
    int m_refusalStatus = 0;
    std::map<std::string, std::unique_ptr<List>> m_lists;
};

} // namespace testsupport
