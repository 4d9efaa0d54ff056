// FakeCalendarV3: a stateful stand-in for Google Calendar API v3 on a FakeGoogleServer. It keeps
// calendars and their events as Google does: the server sets "id", "iCalUID", "created", "updated"
// (with milliseconds, from a clock the test may set), "sequence", "etag", "organizer.self" and
// "status"; a deleted event stays as a "cancelled" tombstone. Lists page by "maxResults" and
// "pageToken" (tokens hold characters that must be percent-encoded), filter by "updatedMin" (answering
// 410 "updatedMinTooLongAgo" for a mark older than the kept history), "showDeleted" and "iCalUID".
// Writes take plain or gzip bodies and check "sequence" like Google ("Invalid sequence value.").
// Occurrences of a series are resources "<series id>_<yyyymmddThhmmssZ>" (or "_<yyyymmdd>" for
// all-day series) with "recurringEventId" and "originalStartTime". Also the calendar list and the
// time-zone setting. Faults and 401s come from the FakeGoogleServer underneath.
#pragma once

#include "support/online/FakeGoogleServer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class FakeCalendarV3 {
public:
    explicit FakeCalendarV3(FakeGoogleServer& server);
    ~FakeCalendarV3();
    FakeCalendarV3(const FakeCalendarV3&) = delete;
    FakeCalendarV3& operator=(const FakeCalendarV3&) = delete;

    // The clock behind "updated" and the Date header, in milliseconds since 1970 (UTC).
    void SetNow(int64_t msUtc);
    void Advance(int64_t ms);
    int64_t Now() const;
    // How far back "updatedMin" may reach (default 28 days).
    void SetHistory(int64_t ms);

    void AddCalendar(const std::string& id, const std::string& summary, const std::string& timeZone = "UTC",
                     const std::string& accessRole = "owner");
    // The calendar's "defaultReminders" as a JSON array text.
    void SetDefaultReminders(const std::string& calendarId, const std::string& jsonArray);
    void SetAccessRole(const std::string& calendarId, const std::string& accessRole);
    void SetSettingTimeZone(const std::string& timeZone);

    // Changes made by someone else: the JSON object of the event (server fields are set here).
    // Returns the new event's id.
    std::string Insert(const std::string& calendarId, const std::string& json);
    // Replaces the members given (a JSON object); the sequence goes up by one. An occurrence id
    // "<series id>_<suffix>" of a series names that occurrence, as Google's own clients change one.
    void Patch(const std::string& calendarId, const std::string& id, const std::string& json);
    void Delete(const std::string& calendarId, const std::string& id);

    // The stored resource as JSON text ("" when none).
    std::string EventJson(const std::string& calendarId, const std::string& id) const;

    // Faults of the events collection, matched by the request: the next count requests of the
    // method (any method when empty) whose target contains targetPart get Google's JSON error with
    // the status and reason, applied after the request took effect when afterEffect is set (an insert
    // that happened, answered 503); status 0 answers the normal reply cut in half (a list page whose
    // connection broke off).
    struct RequestFault {
        std::string method;
        std::string targetPart;
        int status = 503;
        std::string reason = "backendError";
        int count = 1;
        bool afterEffect = false;
        std::vector<std::pair<std::string, std::string>> headers;  // added to the error answer
    };
    void AddRequestFault(const RequestFault& fault);
    std::vector<std::string> EventIds(const std::string& calendarId, bool withCancelled = false) const;
    size_t Writes() const;

private:
    struct Calendar;
    struct Event;
    bool Handle(const FakeGoogleServer::Request& request, const std::string& path, FakeGoogleServer::Reply& reply);
    void HandleEvents(Calendar& calendar, const FakeGoogleServer::Request& request, const std::string& rest,
                      FakeGoogleServer::Reply& reply);
    void List(Calendar& calendar, const std::map<std::string, std::string>& args, FakeGoogleServer::Reply& reply);
    std::string WriteEvent(Calendar& calendar, const std::string& id, const std::string& body, bool insert,
                           bool patch, FakeGoogleServer::Reply& reply);
    void MaterializeOccurrence(Calendar& calendar, const std::string& id);
    // The fault that matches the request (its count used up), if any.
    bool TakeRequestFault(const FakeGoogleServer::Request& request, RequestFault& fault);
    std::string Stamp() const;
    std::string NewId();

    FakeGoogleServer& m_server;
    mutable std::mutex m_mutex;
    int64_t m_now = 0;
    int64_t m_history = 28LL * 86400 * 1000;
    int m_nextId = 1;
    size_t m_writes = 0;
    std::string m_settingTimeZone = "UTC";
    std::map<std::string, std::unique_ptr<Calendar>> m_calendars;
    std::vector<std::string> m_calendarOrder;
    std::vector<RequestFault> m_requestFaults;
};

} // namespace testsupport
