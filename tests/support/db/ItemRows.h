// Rows of items written straight into the tables, for the tests of the readers that come before the
// writers: an event with its BASE and FOLDERCONTENT rows, a stored occurrence, a reminder. Each maker
// gives the statements; the test runs them on the connection it arranges rows with. Times are SQL
// timestamp texts ("2026-12-14 09:00:00") and go into the tables as they are (timed event times are UTC
// there); a zone record is the bytes of the blob.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dbtest {

struct EventRow {
    int uid = 0;
    int folder = 0;
    std::string owner = "DBA";
    int access = 0; // FLAG_ACCESS: 0 normal, 1 private, 2 shared
    int allDay = 0;
    std::string start;
    std::string end;
    std::string name = "Event";
    std::string location;
    std::string notes; // NOTES_TB; empty: NULL
    std::string priority = "3"; // SQL text, "NULL" allowed
    int status = 0;
    int showTimeAs = 3;
    int recurFlags = 0;
    int recurSpan = 0;
    int recurDay = 0;
    std::string recurStart = "NULL"; // SQL value text
    std::string recurEnd = "NULL";
    std::vector<uint8_t> zone; // BIN_TZS and BIN_TZE
    std::vector<int> categories;
};

struct OccurrenceRow {
    int uid = 0;
    std::string instance;
    int deleted = 0;
    int allDay = 0;
    std::string start;
    std::string end;
    std::string name = "NULL"; // SQL value texts: NULL follows the series
    std::string priority = "NULL";
    std::vector<uint8_t> zone;
};

struct TaskRow {
    int uid = 0;
    int folder = 0;
    std::string owner = "DBA";
    int access = 0;
    std::string start = "NULL"; // SQL value texts
    std::string due = "NULL";
    std::string completed = "NULL";
    std::string name = "Task";
    std::string notes; // NOTES_TB; empty: NULL
};

// A blob literal of the bytes (x'..'), or NULL for none.
std::string BlobLiteral(const std::vector<uint8_t>& bytes);
// The bytes of a record.
template <class T>
std::vector<uint8_t> BytesOf(const T& record)
{
    const auto* first = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(first, first + sizeof record);
}

// How many events carry navigator columns (EVENTS.NAV_*) that differ from the rows they repeat.
inline constexpr const char* kEventsWithStaleNavigatorColumns =
    "SELECT COUNT(*) FROM EVENTS E LEFT JOIN FOLDERCONTENT C ON C.UID = E.UID LEFT JOIN BASE B ON B.UID = E.UID "
    "WHERE E.NAV_FOLDER IS DISTINCT FROM C.UIDFOLDER "
    "OR E.NAV_DELETED IS DISTINCT FROM IIF(B.SZ_USER_DELETED IS NULL, 0, 1) "
    "OR E.NAV_ACCESS IS DISTINCT FROM B.FLAG_ACCESS OR E.NAV_OWNER IS DISTINCT FROM B.SZ_USER_OWNER "
    "OR E.NAV_CATEGORY IS DISTINCT FROM (SELECT MIN(K.UID_CATEGORY) FROM CATEGORIES K WHERE K.UID = E.UID)";

std::vector<std::string> EventStatements(const EventRow& event);
std::vector<std::string> TaskStatements(const TaskRow& task);
std::string OccurrenceStatement(const OccurrenceRow& occurrence);
// The user's reminder row of an item.
std::string ReminderStatement(int uid, int kind, const std::string& user, const std::string& reminderTime,
                              int snoozed = 0);

} // namespace dbtest
