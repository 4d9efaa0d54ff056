// The note and task converters of CImportDataFromPST. A note keeps only its subject and the plain text
// of its body; a task its dates, completion, status, priority, reminder, recurrence, categories, body
// and attachments.
#include "exchange/CImportDataFromPST.h"
#include "exchange/ImportPstShared.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"
#include "dbman/CDbManager.h"
#include "exchange/pst/PstTexts.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "richtext/RichTextConversion.h"
#include "exchange/ImportConstants.h"

#include <cstring>

using namespace importvalue;
using namespace pstimport;

namespace {

constexpr uint16_t kLidTaskStatus = 0x8101;
constexpr uint16_t kLidPercentComplete = 0x8102;
constexpr uint16_t kLidTaskStartDate = 0x8104;
constexpr uint16_t kLidTaskDueDate = 0x8105;
constexpr uint16_t kLidTaskDeadOccurrence = 0x8109;
constexpr uint16_t kLidTaskDateCompleted = 0x810F;
constexpr uint16_t kLidTaskRecurrence = 0x8116;
constexpr uint16_t kLidTaskComplete = 0x811C;
constexpr uint16_t kLidTaskFRecurring = 0x8126;
constexpr uint16_t kLidReminderTime = 0x8502;
// Outlook's "no date" for task dates: 4501-01-01 as a FILETIME with these low bits and no high ones.
constexpr uint64_t kNoTaskDate = 0x5AE980E0;

// An id of 0 means the message does not hold the property. The "no date" value is compared in its
// raw 64 bits, before any conversion. On false the date keeps its old value, so callers must test
// the result before using it; on true it may still be the date 0, from a zero FILETIME.
bool ReadTaskDate(const pst::IPstPropertyBag& properties, uint16_t id, COleDateTime& date)
{
    if (id == 0 || properties.ReadFixed(id) == kNoTaskDate)
        return false;
    date = ReadFileTimeDate(properties, id);
    return true;
}

} // namespace

// Percent and status of an open task from PidLidTaskStatus and the fraction complete; an unknown
// status is 0 with 0 percent (false: the caller logs it).
bool TaskStatusAndPercent(int32_t status, double fraction, BYTE& taskStatus, BYTE& percent)
{
    // The fraction is cut off, not rounded: 0.5 gives 50 and 0.999 gives 99. An open task can't be
    // at 100, so 1.0 falls outside 0 to 99 and becomes 0, as a negative fraction does.
    int read = int(fraction * 100.0);
    if (read < 0 || read > 99)
        read = 0;
    switch (status) {
    case 0:
        taskStatus = 0;
        percent = 0;
        return true;
    case 1:
    // Only 1, 3 and 4 keep the stored percent: status 3 with a fraction of 0.25 gives 3 and 25.
    case 3:
    case 4:
        taskStatus = BYTE(status);
        percent = BYTE(read);
        return true;
    // The fraction is ignored here: a task with status 2 gets 100 percent even though its
    // completion flag was off.
    case 2:
        taskStatus = 2;
        percent = 100;
        return true;
    default:
        taskStatus = 0;
        percent = 0;
        return false;
    }
}

// Builds the note on the stack and hands it to the writer only after all reading succeeded, so a
// read that throws logs the message as skipped and inserts nothing. The insert lies outside the
// try, so its exceptions reach the caller.
void CImportDataFromPST::ImportNote(const pst::IPstMessage& message, int folderUid)
{
    CNoteObj note;
    try {
        const pst::IPstPropertyBag& properties = message.Properties();
        if (properties.Has(pst::kPropertySubject))
            note.SetName(Text(properties, pst::kPropertySubject, false));
        CStringA rtf;
        if (ReadBodyRtf(rtf, properties)) {
            // The body goes from RTF to plain text and back, which drops its formatting. If either
            // conversion fails, the error is logged and the note keeps the RTF as it was read,
            // rather than losing its text.
            CStringA plain;
            CStringA plainRtf;
            if (!RtfToPlainText(rtf.GetString(), plain, true))
                QLOG_ERROR(1, note.GetStoredName());
            else if (!PlainTextToRtf(Utf8ToWide(plain.GetString()), plainRtf))
                QLOG_ERROR(1, note.GetStoredName());
            else
                rtf = plainRtf;
            note.SetNotesRtf(rtf);
        }
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it has to be caught first; otherwise running
        // out of memory would be logged as one skipped note and the import would go on.
        throw;
    } catch (const std::exception& error) {
        QLOG_ERROR(1, Utf8ToWide(error.what()));
        LogSkipped(message, note.GetStoredName(), __FILE__, __LINE__);
        return;
    }
    SetItemUsers(note, folderUid);
    m_writer.InsertNote(&m_transaction, &note);
}

// The order of steps matters: completion is settled before the status is looked at, the due date
// before the recurrence that takes it, and the task is inserted before its attachments are read. A
// failure up to the insert skips the whole task.
void CImportDataFromPST::ImportTask(const pst::IPstMessage& message, int folderUid)
{
    CTaskObj task;
    try {
        const pst::IPstPropertyBag& properties = message.Properties();
        const LidMap lids = ReadNamedProperties(task, properties);
        if (properties.Has(pst::kPropertySubject))
            task.SetName(Text(properties, pst::kPropertySubject, false));
        if (const uint16_t id = Lid(lids, properties, kLidLocation))
            task.SetLocation(Text(properties, id, false));
        COleDateTime date;
        // The start date is looked at only when there is a due date, so a task with a start but no
        // due date gets neither.
        if (ReadTaskDate(properties, Lid(lids, properties, kLidTaskDueDate), date)) {
            task.SetDueDate(date);
            if (ReadTaskDate(properties, Lid(lids, properties, kLidTaskStartDate), date))
                task.SetStartDate(date);
        }
        if (LidFlag(lids, properties, kLidTaskComplete)) {
            COleDateTime completed;
            if (const uint16_t id = Lid(lids, properties, kLidTaskDateCompleted))
                completed = ReadFileTimeDate(properties, id);
            else
                completed.SetStatus(COleDateTime::null);
            // A missing completion date arrives here as null and a zero FILETIME as the date 0.
            // Both are logged and replaced by the current date, so the task still counts as
            // completed; only the date part is kept either way.
            if (completed.GetStatus() != COleDateTime::valid || DATE(completed) == 0) {
                QLOG_ERROR(1, task.GetStoredName());
                completed = GetCurrentDateTime();
            }
            task.MarkCompleted(GetDatePart(completed));
        }
        if (LidFlag(lids, properties, kLidPrivate))
            task.SetAccessCode(kAccessPrivate, FALSE);
        if (!task.IsCompleted()) {
            const uint16_t percentId = Lid(lids, properties, kLidPercentComplete);
            double fraction = 0;
            if (percentId) {
                // The fraction is a double whose eight bytes ReadFixed returns as an integer, so
                // the bits are copied and not converted: 0x3FE0000000000000 becomes 0.5, later 50
                // percent.
                const uint64_t bits = properties.ReadFixed(percentId);
                static_assert(sizeof(double) == sizeof(uint64_t));
                std::memcpy(&fraction, &bits, sizeof fraction);
            }
            // Without a status property the fraction read above is dropped and the task keeps its
            // initial status and percent.
            if (const uint16_t statusId = Lid(lids, properties, kLidTaskStatus)) {
                BYTE status = 0, percent = 0;
                const int32_t value = properties.ReadLong(statusId);
                if (!TaskStatusAndPercent(value, fraction, status, percent))
                    QLOG_ERROR(HRESULT(value), task.GetStoredName());
                task.SetStatus(status);
                task.SetPercentComplete(percent);
            }
        }
        if (properties.Has(kImportance))
            task.SetPriority(PriorityOfImportance(properties.ReadLong(kImportance)));
        const uint16_t reminderTime = Lid(lids, properties, kLidReminderTime);
        // The flag alone is not enough: without a stored time no reminder is set. The time is
        // converted from UTC to local, whereas the due, start and completion dates are taken
        // without a zone conversion.
        if (LidFlag(lids, properties, kLidReminderSet) && reminderTime)
            task.SetReminderDate(TRUE, UtcToLocalDateTime(ReadFileTimeDate(properties, reminderTime)));
        if (LidFlag(lids, properties, kLidTaskFRecurring)) {
            if (const uint16_t id = Lid(lids, properties, kLidTaskRecurrence)) {
                // The recurrence is read against the due date set above. If it can't be read, the
                // task is skipped as a whole instead of being imported as a single one.
                if (!ReadTaskRecurrence(task, properties.ReadBytes(id), task.GetDueDate())) {
                    LogSkipped(message, task.GetStoredName(), __FILE__, __LINE__);
                    return;
                }
                if (LidFlag(lids, properties, kLidTaskDeadOccurrence))
                    task.SetStateFlags(itemstate::kTaskRecurrenceException);
            }
        }
        CStringA rtf;
        if (ReadBodyRtf(rtf, properties))
            task.SetNotesRtf(rtf);
        ImportExceptionMessages(task, message);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        QLOG_ERROR(1, Utf8ToWide(error.what()));
        LogSkipped(message, task.GetStoredName(), __FILE__, __LINE__);
        return;
    }
    SetItemUsers(task, folderUid);
    task.SetLoadFlags(kImportingTask);
    m_writer.InsertTask(&m_transaction, &task);
    task.ClearLoadFlags(kImportingTask);
    // The task has already been handed to the writer, so a failure here is logged but does not
    // take it back; it stays without the attachments not yet read.
    try {
        ImportAttachments(task, message);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        QLOG_ERROR(1, Utf8ToWide(error.what()));
        LogSkipped(message, task.GetStoredName(), __FILE__, __LINE__);
    }
}
