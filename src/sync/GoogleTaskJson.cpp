/*
 * Converts a task into the JSON of Google Tasks and back. JsonToTask first fills the record with
 * id, change time and deletion, and only then the task's dates, state, title and notes; TaskToJson
 * writes the same data as one object. Due dates are handled as plain calendar days, while a
 * completion date is converted from local time to UTC when sent. Both directions set the record's
 * notes checksum to 0 when there are no notes.
 */
#include "sync/GoogleTaskJson.h"

#include "core/crypto/Crc32.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/CWriterJSON.h"
#include "core/text/StringConversions.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "online/HttpDates.h"
#include "richtext/RichTextConversion.h"
#include "sync/GoogleEventText.h"
#include "sync/SyncLog.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kTaskJsonSource = "Storage_Google_Tasks_JSON";
// Longest task name in characters; JsonToTask cuts a longer title.
constexpr int kMaxName = 255;

// Returns the result of the logging call, so that a failure can be logged and returned in one
// statement.
HRESULT LogFailure(HRESULT code, const CString& text, int line) { return SyncLogError(code, text, kTaskJsonSource, line); }

// The calendar date of a Google time in UTC: the date as written when it ends in "Z", else the UTC
// form of the parsed local time. False when the text is no time stamp.
bool ReadUtcDate(const CString& text, COleDateTime& date)
{
    FILETIME local{0, 0};
    if (!ParseUtcTimestampToFileTime(text, local))
        return false;
    // For a text ending in "Z" the day is read straight from its first ten characters, so
    // "2024-03-05T00:00:00.000Z" is 5 March in each time zone. With an offset the day can shift:
    // "2024-03-05T01:00:00+02:00" is 23:00 UTC on the day before and gives 4 March.
    int year = 0, month = 0, day = 0;
    if (text.Right(1) == u"Z" && std::sscanf(WideToUtf8Std(text).c_str(), "%4d-%2d-%2d", &year, &month, &day) == 3) {
        date = COleDateTime(year, month, day, 0, 0, 0);
    } else {
        const COleDateTime utc = LocalToUtcDateTime(FileTimeToDateTime(local));
        date = COleDateTime(utc.GetYear(), utc.GetMonth(), utc.GetDay(), 0, 0, 0);
    }
    return date.GetStatus() == COleDateTime::valid;
}

// Converts nothing: the caller must pass a value that is already meant as UTC. The milliseconds
// are always written as zero.
CStringA FormatUtc(const COleDateTime& utc)
{
    CStringA text;
    text.Format("%04d-%02d-%02dT%02d:%02d:%02d.000Z", utc.GetYear(), utc.GetMonth(), utc.GetDay(), utc.GetHour(),
                utc.GetMinute(), utc.GetSecond());
    return text;
}

// Expects the value in UTF-8 and writes the member even when it is empty.
void WriteMember(CWriterJSON& writer, const char* name, const CStringA& value)
{
    writer.Name(name);
    writer.String(value.GetString(), unsigned(value.GetLength()));
}

} // namespace

CString NormalizeTaskNotes(const CString& text)
{
    return NormaliseDescription(text);
}

// Also works for a record without a task, which then receives only the id, the change time and the
// deletion. Each failure returns at once and leaves in place what was stored before it.
HRESULT JsonToTask(CSyncObj& record, const void* task)
{
    CTaskObj* item = record.item ? record.item->AsTask() : nullptr;
    const CString id = CParserJSON::GetStringW(task, "id");
    if (id.IsEmpty())
        return LogFailure(QRVN_E_REPLY_VALUE_MISSING, u"A task without \"id\"", __LINE__);
    record.SetIdText(id.GetString());
    const CString updated = CParserJSON::GetStringW(task, "updated");
    if (updated.IsEmpty())
        return LogFailure(QRVN_E_REPLY_VALUE_MISSING, u"A task without \"updated\": " + id, __LINE__);
    FILETIME updateTime{0, 0};
    if (!ParseUtcTimestampToFileTime(updated, updateTime))
        return LogFailure(QRVN_E_REPLY_VALUE_MISSING, u"An unreadable \"updated\": " + updated, __LINE__);
    if (item) {
        // A creation time of zero means none is set, and the update time then stands in for it. An
        // existing one is kept.
        if (item->GetCreated().dwLowDateTime == 0 && item->GetCreated().dwHighDateTime == 0)
            item->SetCreated(updateTime);
        item->SetModified(updateTime);
    }
    record.remoteChangeTime = updateTime;
    // Deletion is checked after the change time is stored, so a deleted task has that time too.
    // Its other members are not read.
    if (CParserJSON::GetBool(task, "deleted", 0)) {
        if (item)
            item->SetStateFlags(itemstate::kDeleted);
        record.remoteState = syncstate::kDeleted;
        return 0;
    }
    if (!item)
        return 0;

    const CString due = CParserJSON::GetStringW(task, "due");
    if (!due.IsEmpty()) {
        COleDateTime dueDate;
        // An unreadable due date fails the task instead of being passed over.
        if (!ReadUtcDate(due, dueDate))
            return LogFailure(QRVN_E_INVALID_DATA, u"An unreadable \"due\": " + due, __LINE__);
        item->SetDueDate(dueDate);
    }
    COleDateTime completedDate; // the zero date when Google gives none
    const CString completed = CParserJSON::GetStringW(task, "completed");
    // The time is checked whatever the status says, so an unreadable one fails an open task as
    // well. It is used only when the status is "completed".
    if (!completed.IsEmpty() && !ReadUtcDate(completed, completedDate))
        return LogFailure(QRVN_E_INVALID_DATA, u"An unreadable \"completed\": " + completed, __LINE__);
    if (CParserJSON::GetStringW(task, "status") == u"completed")
        item->MarkCompleted(completedDate);

    item->SetName(CParserJSON::GetStringW(task, "title").Left(kMaxName));

    const CString notes = CParserJSON::GetStringW(task, "notes");
    // The notes are the last member read, so returning here skips nothing else.
    if (notes.IsEmpty()) {
        record.notesChecksum = 0;
        return 0;
    }
    // The notes and the checksum are made from the same normalised text. No blanks are trimmed
    // from its ends here, unlike in the checksum of a contact's notes.
    const CString normal = NormalizeTaskNotes(notes);
    CStringA rtf;
    if (PlainTextToRtf(normal, rtf))
        item->SetNotesRtf(rtf);
    const std::string bytes = WideToUtf8Std(normal);
    record.notesChecksum = int(CalcCrc32(bytes.data(), bytes.size(), false));
    return 0;
}

// Body is assigned only at the end, so it stays untouched when the record has no task.
HRESULT TaskToJson(CSyncObj& record, CStringA& body)
{
    const CTaskObj* task = record.item ? record.item->AsTask() : nullptr;
    if (!task)
        return LogFailure(QRVN_E_INVALID_DATA, u"A task record without its task", __LINE__);
    CWriterJSON writer(0);
    writer.StartObject();
    // A record without an id belongs to a task Google does not know yet, so no id is sent.
    if (!record.IsIdEmpty())
        WriteMember(writer, "id", WideToUtf8(record.id.GetString()));
    WriteMember(writer, "kind", "tasks#task");
    // The due date is a calendar date: its own value is the UTC midnight Google keeps.
    if (task->HasDueDate())
        WriteMember(writer, "due", FormatUtc(task->GetDueDate()));
    WriteMember(writer, "status", task->IsCompleted() ? "completed" : "needsAction");
    // A task Google marked completed without a time keeps the zero date, which is no date to send back:
    // Google then sets the completion time itself.
    if (task->IsCompleted() && task->GetCompletedDate() != COleDateTime())
        WriteMember(writer, "completed", FormatUtc(LocalToUtcDateTime(task->GetCompletedDate())));
    WriteMember(writer, "title", WideToUtf8(task->GetStoredName().GetString()));
    CStringA notes;
    if (!task->GetNotesRtf().IsEmpty()) {
        if (RtfToPlainText(task->GetNotesRtf().GetString(), notes, true)) {
            notes.Replace('\r', '\n');
        } else {
            LogFailure(HRESULT(0x80070057), u"The task's notes cannot be sent", __LINE__);
            // Emptied so that notes that failed to convert count as no notes in the test below.
            notes.Empty();
        }
    }
    // Matches JsonToTask, which also stores 0 for empty notes. For other notes the checksum stays
    // as it is.
    if (notes.IsEmpty())
        record.notesChecksum = 0;
    WriteMember(writer, "notes", notes);
    writer.EndObject();
    body = writer.GetResultString();
    return 0;
}
