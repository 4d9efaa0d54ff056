/*
 * Builds INSERT texts as plain strings and never touches a database itself. Values reach the text
 * in different ways: numbers through std::to_string, plain text through the quoting helpers, bytes
 * as a hex literal, and fields that already hold SQL text unchanged. The functions share no state,
 * so the same row gives the same text again. The statement lists put the BASE row ahead of the
 * rows that repeat its UID.
 */
#include "support/db/ItemRows.h"

#include <cstdio>

namespace dbtest {

namespace {

// Doubles each single quote inside the text so that it can't end the SQL literal early: O'Hara
// becomes 'O''Hara'. Empty text gives '', not NULL.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// An empty field becomes the keyword NULL, so a row can't hold an empty string through this
// helper.
std::string QuotedOrNull(const std::string& text) { return text.empty() ? "NULL" : Quoted(text); }

} // namespace

std::string BlobLiteral(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return "NULL";
    std::string text = "x'";
    char hex[3];
    for (uint8_t b : bytes) {
        // The padding keeps two digits per byte: 0A and FF give x'0AFF'. The buffer holds just
        // those two and the terminating zero.
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    return text + "'";
}

// priority, recurStart and recurEnd are pasted unquoted, so a timestamp there must bring its own
// quotes, while start and end get theirs here.
std::vector<std::string> EventStatements(const EventRow& e)
{
    const std::string uid = std::to_string(e.uid);
    std::vector<std::string> statements = {
        "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, DT_CREATED, DT_MODIFIED, SZ_USER_OWNER, "
        "SZ_USER_CREATED, SZ_USER_MODIFIED, GUID) VALUES (" +
            uid + ", 3, 0, " + std::to_string(e.access) + ", '2026-01-01 10:00:00', '2026-01-02 10:00:00', " +
            Quoted(e.owner) + ", " + Quoted(e.owner) + ", " + Quoted(e.owner) + ", 'guid-" + uid + "')",
        "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(e.folder) + ", " + uid + ")",
        "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_LOCATION, PRIORITY, STATUS, FLAG_SHOWTIMEAS, "
        "RECUR_FLAGS, RECUR_SPAN, RECUR_DAY, RECUR_START, RECUR_END, SZ_TZS, BIN_TZS, BIN_TZE, NOTES_TB) VALUES (" +
            uid + ", " + std::to_string(e.allDay) + ", " + Quoted(e.start) + ", " + Quoted(e.end) + ", " +
            Quoted(e.name) + ", " + QuotedOrNull(e.location) + ", " + e.priority + ", " + std::to_string(e.status) +
            ", " + std::to_string(e.showTimeAs) + ", " + std::to_string(e.recurFlags) + ", " +
            std::to_string(e.recurSpan) + ", " + std::to_string(e.recurDay) + ", " + e.recurStart + ", " +
            e.recurEnd + ", 'Zone', " + BlobLiteral(e.zone) + ", " + BlobLiteral(e.zone) + ", " +
            QuotedOrNull(e.notes) + ")",
    };
    // One row per entry, repeated ones included: categories 2 and 5 bring the list to five
    // statements.
    for (int category : e.categories)
        statements.push_back("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (" + uid + ", " +
                             std::to_string(category) + ")");
    return statements;
}

// OBJ is 6 here, against 3 for an event. The three times are pasted as SQL text, so NULL stays a
// keyword and a timestamp needs its own quotes.
std::vector<std::string> TaskStatements(const TaskRow& t)
{
    const std::string uid = std::to_string(t.uid);
    return {
        "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, DT_CREATED, DT_MODIFIED, SZ_USER_OWNER, "
        "SZ_USER_CREATED, SZ_USER_MODIFIED, GUID) VALUES (" +
            uid + ", 6, 0, " + std::to_string(t.access) + ", '2026-01-01 10:00:00', '2026-01-02 10:00:00', " +
            Quoted(t.owner) + ", " + Quoted(t.owner) + ", " + Quoted(t.owner) + ", 'guid-" + uid + "')",
        "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(t.folder) + ", " + uid + ")",
        "INSERT INTO TASKS (UID, DT_START, DT_DUE, DT_COMPLETED, SZ_NAME, FLAG_RECUREXCEPTION, NOTES_TB) VALUES (" +
            uid + ", " + t.start + ", " + t.due + ", " + t.completed + ", " + Quoted(t.name) + ", 0, " +
            QuotedOrNull(t.notes) + ")",
    };
}

// Unlike an event's name, the name here is pasted unquoted, so a changed one must come with its
// quotes. start and end each fill two columns, while instance sets DT_INSTANCE alone and can
// differ from start for a moved occurrence.
std::string OccurrenceStatement(const OccurrenceRow& x)
{
    return "INSERT INTO EVENTSX (UID, DT_INSTANCE, FLAG_DELETED, DT_INST_START, DT_INST_END, ALLDAY, DT_START, "
           "DT_END, SZ_NAME, PRIORITY, DT_MODIFIED_X, SZ_USER_MODIFIED, SZ_TZS, BIN_TZS, BIN_TZE) VALUES (" +
           std::to_string(x.uid) + ", " + Quoted(x.instance) + ", " + std::to_string(x.deleted) + ", " +
           Quoted(x.start) + ", " + Quoted(x.end) + ", " + std::to_string(x.allDay) + ", " + Quoted(x.start) + ", " +
           Quoted(x.end) + ", " + x.name + ", " + x.priority + ", '2026-01-03 10:00:00', 'DBA', 'Zone', " +
           BlobLiteral(x.zone) + ", " + BlobLiteral(x.zone) + ")";
}

// The one time fills all three timestamp columns, so the reminder time equals the instance's
// start.
std::string ReminderStatement(int uid, int kind, const std::string& user, const std::string& reminderTime,
                              int snoozed)
{
    return "INSERT INTO REMINDERS (UID, SZ_USER, OBJ, FLAG_SNOOZED, DT_REMINDER_REAL, DT_INSTANCE, "
           "DT_INSTANCE_START) VALUES (" +
           std::to_string(uid) + ", " + Quoted(user) + ", " + std::to_string(kind) + ", " + std::to_string(snoozed) +
           ", " + Quoted(reminderTime) + ", " + Quoted(reminderTime) + ", " + Quoted(reminderTime) + ")";
}

} // namespace dbtest
