// The recurrence of Outlook appointments and tasks (CImportDataFromPST): the blob's pattern becomes
// the item's pattern, and an appointment's deleted and modified occurrences become stored exceptions.
// The blob itself is read by pst::ReadRecurrenceBlob, bounds-checked: a blob that is cut short skips
// the message.
#include "core/log/ResultCodesProgram.h"
#include "exchange/CImportDataFromPST.h"
#include "exchange/ImportPstShared.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/RecurrenceDates.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/LogDateFormatters.h"
#include "core/text/StringConversions.h"
#include "exchange/pst/RecurrenceBlob.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/base/LegacyCodePage.h"

#include <map>

using namespace pstimport;

namespace {

constexpr DWORD kEndsAtDate = 0x2000000;
// This value includes the bit of kEndsAtDate, so testing that bit alone does not tell the two
// endings apart; both bits have to be compared.
constexpr DWORD kEndsAfterCount = 0x3000000;
constexpr DWORD kRegenerating = 0x4000;

// For the 8-bit subject and location of an exception; the wide versions, where the blob has them,
// replace these texts in a later pass.
CString LegacyText(const std::string& bytes)
{
    const std::u16string text = platform::LegacyBytesToWide(bytes);
    return CString(text.c_str(), int(text.size()));
}

CString DateText(const COleDateTime& date) { return CString(FormatLogDateTime(date).c_str()); }

// Logs a refused blob or pattern: the reason, and for pattern refusals the value as the code.
void LogRefusal(const std::string& why, HRESULT code)
{
    QLOG_ERROR(code, Utf8ToWide(why.c_str()));
}

// Chooses the number worth logging: type 3 with a specific value of 5 logs 5, while any other type
// logs the type itself.
HRESULT PatternRefusalCode(const pst::RecurrenceBlob& blob)
{
    return blob.patternType == 3 ? HRESULT(blob.patternTypeSpecific) : HRESULT(blob.patternType);
}

} // namespace

// Works in a fixed order: pattern and first date, end, the event's own start, then deleted and
// modified occurrences. The exceptions come last because they are checked against the recurrence
// set on the event. A false return can come after the event's times or recurrence have been
// changed.
bool CImportDataFromPST::ReadAppointmentRecurrence(CEventObj& event, AppointmentWork& work,
                                                   const std::vector<uint8_t>& bytes)
{
    pst::RecurrenceBlob blob;
    std::string why;
    if (FAILED(pst::ReadRecurrenceBlob(bytes.data(), bytes.size(), true, blob, why))) {
        LogRefusal(why, QRVN_E_INVALID_DATA);
        return false;
    }
    COleDateTime working = work.start;
    // The offset is in minutes after the start date: 570 gives 09:30.
    const COleDateTime patternStart = MinutesToDate(blob.startDate) + COleDateTimeSpan(0, 0, int(blob.startTimeOffset), 0);
    if (!SameMoment(patternStart, working)) {
        working = patternStart;
        // If the pattern starts at midnight and the duration is whole days, the event is turned
        // into an all-day one. finalStart is updated with it, because it is compared with the
        // series start further down.
        if (IsMidnight(patternStart) && IsWholeDaysSpan(work.duration) && !event.IsAllDay()) {
            if (!event.SetTimes(TRUE, patternStart, patternStart + work.duration, &work.startZone, &work.endZone,
                                CString(), CString(), work.startZoneText, work.endZoneText)) {
                QLOG_ERROR(1, CString(u"all-day pattern start refused"));
                return false;
            }
            work.finalStart = patternStart;
        }
    }
    pst::RecurrencePattern pattern;
    if (FAILED(pst::ComputeAppointmentPattern(blob, working.GetDay(), pattern, why))) {
        LogRefusal(why, PatternRefusalCode(blob));
        return false;
    }
    COleDateTime first;
    if (!FindFirstRecurrenceDate(working, pattern.interval, pattern.day, working.GetMonth(), pattern.flags, first)) {
        QLOG_ERROR(1, CString(u"no first occurrence"));
        return false;
    }
    // The search supplies the date and working the time of day.
    const COleDateTime start = CombineDateAndTime(first, working);
    DWORD flags = pattern.flags;
    WORD count = 0;
    COleDateTime end;
    // Moves the end to 23:59 of its day. Ending at midnight, a series whose first occurrence is at
    // 15:00 on the end date would fail the start > end test.
    const COleDateTimeSpan lastMinute(0, 23, 59, 0);
    // kNoEndDate outweighs the end type: with it neither branch runs, count stays 0 and the flags
    // get no ending.
    if (blob.endDate != pst::kNoEndDate && blob.endType == pst::kEndTypeDate) {
        end = GetDatePart(MinutesToDate(blob.endDate)) + lastMinute;
        flags |= kEndsAtDate;
        if (start > end) {
            QLOG_ERROR(1, DateText(end));
            return false;
        }
    } else if (blob.endDate != pst::kNoEndDate && blob.endType == pst::kEndTypeCount) {
        count = WORD(blob.occurrenceCount);
        flags |= kEndsAfterCount;
        // A scratch event carries the pattern without an ending, so the date of the last counted
        // occurrence can be worked out before the real event receives its recurrence.
        CEventObj scratch;
        scratch.SetRecurrence(pattern.flags, BYTE(pattern.weekStart), WORD(pattern.interval), BYTE(pattern.day), 0,
                              start, COleDateTime());
        end = GetDatePart(scratch.GetNthOccurrence(start, count)) + lastMinute;
    }
    event.SetStateFlags(itemstate::kRecurring);
    event.SetRecurrence(flags, BYTE(pattern.weekStart), WORD(pattern.interval), BYTE(pattern.day), count, start, end);

    // The event's start follows the pattern, in the computer's time.
    COleDateTime seriesStart = event.GetStartDate();
    // All-day events keep their date unconverted; a shift between zones could move them to another
    // day.
    if (!event.IsAllDay() && !ZoneTimeToLocalTime(&event.GetStartZone(), &seriesStart)) {
        QLOG_ERROR(1, DateText(seriesStart));
        return false;
    }
    if (!SameMoment(work.finalStart, seriesStart)) {
        event.SetStartEnd(event.IsAllDay(), seriesStart, seriesStart + work.duration);
        // SetStartEnd's outcome is checked by reading the start back: if it did not take the
        // value, the import of this recurrence stops.
        if (!SameMoment(event.GetStart(), seriesStart)) {
            QLOG_ERROR(1, DateText(seriesStart));
            return false;
        }
    }

    if (blob.exceptions.size() != blob.modifiedDates.size()) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"exception count"));
        return false;
    }
    FILETIME now = DateTimeToFileTime(GetCurrentDateTime());
    const COleDateTime patternTime = event.GetStartDate();
    for (uint32_t minutes : blob.deletedDates) {
        // Only the date is taken from the deleted entry; the time of day comes from the series, so
        // that the result can match an occurrence.
        const COleDateTime occurrence = CombineDateAndTime(MinutesToDate(minutes), patternTime);
        if (!event.IsOccurrenceDate(occurrence)) {
            QLOG_ERROR(1, DateText(occurrence));
            continue;
        }
        if (CEventInstance* exception = event.GetException(occurrence, TRUE)) {
            exception->MarkDeleted(occurrence);
            exception->SetModified(now);
        }
    }

    std::map<uint32_t, COleDateTime> originals; // OriginalStartDate -> the occurrence stored
    for (const pst::RecurrenceException& info : blob.exceptions) {
        // The occurrence is assembled in a local object and reaches the event only at the end of
        // the loop body, so each continue below drops it whole, with its subject and location.
        CEventInstance exception;
        if (info.overrideFlags & pst::overrideflag::kSubject)
            exception.SetName(TRUE, LegacyText(info.subject));
        if (info.overrideFlags & pst::overrideflag::kLocation)
            exception.SetLocation(TRUE, LegacyText(info.location));
        // Values above 3 are capped, then shifted by one: 0 becomes 1, 3 becomes 4 and 7 also
        // becomes 4.
        if (info.overrideFlags & pst::overrideflag::kBusyStatus)
            exception.SetShowTimeAs(TRUE, BYTE((info.busyStatus > 3 ? 3 : info.busyStatus) + 1));
        // The original start stays as the blob gives it, since it is the key for FindException;
        // only the new start and end are converted to local time below.
        const COleDateTime original = MinutesToDate(info.originalStart);
        if (!event.IsOccurrenceDate(original)) {
            QLOG_ERROR(1, DateText(original));
            continue;
        }
        COleDateTime start = MinutesToDate(info.start);
        COleDateTime end = MinutesToDate(info.end);
        if (end < start) {
            QLOG_ERROR(1, DateText(start));
            continue;
        }
        // The exception's own setting counts if it overrides it, otherwise the series' one.
        bool allDay = (info.overrideFlags & pst::overrideflag::kSubType) ? info.subType != 0 : event.IsAllDay() != 0;
        // An all-day occurrence has to run from midnight to midnight over whole days. One from
        // 09:00 to 10:00 is logged and kept as a timed occurrence.
        if (allDay && !(IsMidnight(start) && IsMidnight(end) && IsWholeDaysSpan(end - start))) {
            GetAppLog()->LogError(0, DateText(start), DateText(end), 2, __FILE__, __LINE__, TRUE, TRUE);
            allDay = false;
        }
        if (!allDay && (!ZoneTimeToLocalTime(&work.zoneStruct, &start) || !ZoneTimeToLocalTime(&work.zoneStruct, &end))) {
            QLOG_ERROR(1, DateText(start));
            continue;
        }
        const EventTimes& times = event.GetTimes();
        if (!exception.SetTimes(allDay ? TRUE : FALSE, start, end, &times.startZone.record, &times.endZone.record,
                                times.startZone.id, times.endZone.id, times.startZone.name, times.endZone.name)) {
            QLOG_ERROR(1, DateText(start));
            continue;
        }
        // A moved occurrence keeps the time it was moved to, whichever zone the series ends up in.
        exception.SetInstanceDate(original);
        // An exception already stored for this start is overwritten, so a repeated start leaves
        // one entry with the later values. After an insertion it is looked up again, to set the
        // modified time on the stored object and not on the local one.
        CEventInstance* stored = event.FindException(original);
        if (stored) {
            stored->Copy(exception);
        } else {
            event.InsertException(exception);
            stored = event.FindException(original);
        }
        if (stored)
            stored->SetModified(now);
        // Only occurrences that got this far enter the map, so the pass below finds nothing for
        // the skipped ones.
        originals[info.originalStart] = original;
    }

    // The second pass puts the wide texts over the 8-bit ones. It matches by extendedOriginalStart
    // and not by position, so it has to wait until all exceptions are stored.
    for (const pst::RecurrenceException& info : blob.exceptions) {
        if ((info.overrideFlags & (pst::overrideflag::kSubject | pst::overrideflag::kLocation)) == 0)
            continue;
        const auto found = originals.find(info.extendedOriginalStart);
        CEventInstance* stored = found != originals.end() ? event.FindException(found->second) : nullptr;
        if (!stored)
            continue;
        if (info.hasWideSubject)
            stored->SetName(TRUE, CString(info.wideSubject.c_str(), int(info.wideSubject.size())));
        if (info.hasWideLocation)
            stored->SetLocation(TRUE, CString(info.wideLocation.c_str(), int(info.wideLocation.size())));
    }
    return true;
}

// The task counterpart of ReadAppointmentRecurrence, working with dates alone: there are no zones,
// no time of day and no exceptions to store.
bool CImportDataFromPST::ReadTaskRecurrence(CBaseObj& task, const std::vector<uint8_t>& bytes, const COleDateTime& start)
{
    (void)start;
    pst::RecurrenceBlob blob;
    std::string why;
    if (FAILED(pst::ReadRecurrenceBlob(bytes.data(), bytes.size(), false, blob, why))) {
        LogRefusal(why, QRVN_E_INVALID_DATA);
        return false;
    }
    const COleDateTime patternStart = GetDatePart(MinutesToDate(blob.startDate));
    pst::RecurrencePattern pattern;
    if (FAILED(pst::ComputeTaskPattern(blob, patternStart.GetDay(), pattern, why))) {
        LogRefusal(why, PatternRefusalCode(blob));
        return false;
    }
    COleDateTime first;
    if (!FindFirstRecurrenceDate(patternStart, pattern.interval, pattern.day, patternStart.GetMonth(), pattern.flags,
                                 first)) {
        QLOG_ERROR(1, CString(u"no first occurrence"));
        return false;
    }
    DWORD flags = pattern.flags;
    WORD count = 0;
    COleDateTime end;
    if (blob.endDate != pst::kNoEndDate && blob.endType == pst::kEndTypeDate) {
        // The end stays at midnight here, because first comes from a date without a time; a task
        // that starts and ends on the same day passes the test below.
        end = GetDatePart(MinutesToDate(blob.endDate));
        flags |= kEndsAtDate;
        if (first > end) {
            QLOG_ERROR(HRESULT(0), DateText(end));
            return false;
        }
    } else if (blob.endDate != pst::kNoEndDate && blob.endType == pst::kEndTypeCount) {
        count = WORD(blob.occurrenceCount);
        flags |= kEndsAfterCount;
        // For a regenerating pattern the blob's end date is taken as it is; for the others the end
        // is computed from the count with a scratch task that has no ending of its own.
        if (pattern.flags & kRegenerating) {
            end = GetDatePart(MinutesToDate(blob.endDate));
        } else {
            CTaskObj scratch;
            scratch.SetRecurrence(pattern.flags, BYTE(pattern.weekStart), WORD(pattern.interval), BYTE(pattern.day), 0,
                                  first, COleDateTime());
            end = scratch.GetNthOccurrence(first, count);
        }
    }
    task.SetStateFlags(itemstate::kRecurring);
    // The task arrives as a CBaseObj, so its pattern is set through the recurrence interface it
    // returns.
    if (CBaseRecurrenceImpl* recurrence = task.GetRecurrence())
        recurrence->SetRecurrence(flags, BYTE(pattern.weekStart), WORD(pattern.interval), BYTE(pattern.day), count,
                                  first, end);
    return true;
}
