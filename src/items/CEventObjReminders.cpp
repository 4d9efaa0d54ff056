// When the reminders of an event and its occurrences fall. The reminder part holds the spans before
// the start and the latest reminder time already shown: a reminder at or before that time has been
// shown and is passed over. Times here are local; the occurrence walks run in the series' zone time.
#include "items/CEventObj.h"

#include "core/log/CLogMan.h"
#include "core/dates/DateTimeUtils.h"

namespace {

// A reminder search that passes this many occurrences gives up: only absurd spans or a latest
// reminder time far in the future get there.
constexpr int kMaxReminderWalk = 10000;

bool HasTime(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid && date.m_dt != 0.0;
}

void LogWalkTooLong()
{
    QLOG_LINE(CString(u"The reminder search of an event passed too many occurrences and stopped."), 2);
}

} // namespace

COleDateTime CEventObj::GetReminderTime(const COleDateTime& occurrenceStart, const COleDateTime& now) const
{
    // The spans are tried in their order: a reminder still to come is kept while a later span may
    // give one that is already due; one at or before the latest shown reminder ends the search.
    bool haveCandidate = false;
    COleDateTime candidate;
    COleDateTime time(0.0);
    for (const COleDateTimeSpan& span : m_reminderSpans) {
        time = occurrenceStart - span;
        if (m_latestReminderTime < time) {
            if (!(now < time))
                return time;
            candidate = time;
            haveCandidate = true;
            continue;
        }
        return haveCandidate ? candidate : time;
    }
    return time;
}

bool CEventObj::FindNextReminder(int mode, const COleDateTime& date, COleDateTime& instanceDate,
                                 COleDateTime& reminderTime) const
{
    const COleDateTime now = GetCurrentDateTime();
    if (!IsRecurring()) {
        const COleDateTime time = GetReminderTime(m_times.start, now);
        if (mode == remindermode::kDueOnly && date < time)
            return false;
        instanceDate = m_times.start;
        reminderTime = time;
        return true;
    }

    const COleDateTime seriesDate = LocalToSeriesTime(date);
    COccurrenceCursor cursor;
    for (int step = 0; step < kMaxReminderWalk; ++step) {
        if (!GetNextVisibleOccurrence(seriesDate, cursor)) {
            if (mode == remindermode::kNextUpcoming)
                return false;
            return WalkRemindersBack(date, COccurrenceCursor(), false, COleDateTime(), COleDateTime(),
                                     instanceDate, reminderTime);
        }
        COleDateTime start;
        if (!VisibleOccurrenceStart(cursor, start))
            return false;
        const COleDateTime time = GetReminderTime(start, now);
        if (!(m_latestReminderTime < time))
            continue; // shown already
        if (mode == remindermode::kNextUpcoming) {
            if (time < date)
                continue;
            instanceDate = cursor.instanceDate;
            reminderTime = time;
            return true;
        }
        if (!(date < time)) {
            instanceDate = cursor.instanceDate;
            reminderTime = time;
            return true;
        }
        // Still to come: an earlier occurrence may have a reminder that is due now.
        const bool keep = mode == remindermode::kDueOrNext;
        return WalkRemindersBack(date, cursor, keep, cursor.instanceDate, time, instanceDate, reminderTime);
    }
    LogWalkTooLong();
    return false;
}

bool CEventObj::WalkRemindersBack(const COleDateTime& date, COccurrenceCursor from, bool haveKept,
                                  const COleDateTime& keptInstance, const COleDateTime& keptTime,
                                  COleDateTime& instanceDate, COleDateTime& reminderTime) const
{
    const COleDateTime now = GetCurrentDateTime();
    const COleDateTime seriesDate = LocalToSeriesTime(date);
    COccurrenceCursor cursor = from;
    for (int step = 0; step < kMaxReminderWalk; ++step) {
        if (!GetPreviousVisibleOccurrence(seriesDate, cursor))
            break;
        COleDateTime start;
        if (!VisibleOccurrenceStart(cursor, start))
            return false;
        const COleDateTime time = GetReminderTime(start, now);
        if (!(m_latestReminderTime < time))
            break; // from here back every reminder has been shown
        if (!(date < time)) {
            instanceDate = cursor.instanceDate;
            reminderTime = time;
            return true;
        }
        if (step + 1 == kMaxReminderWalk)
            LogWalkTooLong();
    }
    if (!haveKept)
        return false;
    instanceDate = keptInstance;
    reminderTime = keptTime;
    return true;
}

bool CEventObj::ComputeNextReminder(const COleDateTime& date, COleDateTime& instanceDate,
                                    COleDateTime& reminderTime) const
{
    if (!IsReminderSet())
        return false;
    if (IsSnoozed()) {
        instanceDate = m_reminderInstanceDate;
        if (HasTime(m_realReminderTime)) {
            reminderTime = m_realReminderTime;
            return true;
        }
        COleDateTime start = m_reminderInstanceDate;
        COleDateTime end;
        GetOccurrenceTimes(m_reminderInstanceDate, start, end);
        reminderTime = GetReminderTime(start, GetCurrentDateTime());
        return true;
    }
    return FindNextReminder(remindermode::kDueOrNext, date, instanceDate, reminderTime);
}

bool CEventObj::SetNextReminderFrom(const COleDateTime& date)
{
    COleDateTime instanceDate, reminderTime;
    if (ComputeNextReminder(date, instanceDate, reminderTime)) {
        m_realReminderTime = reminderTime;
        m_reminderInstanceDate = instanceDate;
        return true;
    }
    m_realReminderTime = COleDateTime(0.0);
    m_reminderInstanceDate = COleDateTime(0.0);
    return false;
}
