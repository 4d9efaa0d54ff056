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

std::vector<std::string> EventStatements(const EventRow& event);
std::vector<std::string> TaskStatements(const TaskRow& task);
std::string OccurrenceStatement(const OccurrenceRow& occurrence);
// The user's reminder row of an item.
std::string ReminderStatement(int uid, int kind, const std::string& user, const std::string& reminderTime,
                              int snoozed = 0);

} // namespace dbtest
