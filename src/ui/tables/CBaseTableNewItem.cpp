// The starting values of a new event, note or task made in a table: the folder's new-event settings,
// the next half hour, the computer's zone and the show-time-as rule of the options.
#include "ui/tables/CBaseTable.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemDates.h"
#include "items/ItemFlags.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives a new item its starting values according to its type, with InitNewItem as the entry point.
// An event starts at the given date or the next half hour; its folder may then change the all-day
// state, duration and reminders, and SetNewEventTimes stores the result. Notes and tasks get a day
// only when a valid date was passed. Dates are forced into the supported range by Clamped, which
// returns the nearer limit for a value outside it.
COleDateTime Clamped(const COleDateTime& date, const COleDateTime& low, const COleDateTime& high)
{
    if (date < low)
        return low;
    if (date > high)
        return high;
    return date;
}

// The limit is midnight at the start of that day, so a start at 15:00 on 31 December 4000 is
// pulled back to 00:00.
const COleDateTime& LastStartDay()
{
    static const COleDateTime day(4000, 12, 31, 0, 0, 0);
    return day;
}

// The next half hour from now, seconds dropped: 10:00 stays, 10:01 to 10:30 give 10:30.
COleDateTime NextHalfHour(const COleDateTime& now)
{
    // At 10:45 this is 15 % 30 = 15, giving 11:00; at 10:30 it is 30 % 30 = 0. Adding a span lets
    // 23:45 roll over to midnight of the next day.
    const int minutes = (60 - now.GetMinute()) % 30;
    COleDateTime start(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), 0);
    return start + COleDateTimeSpan(0, 0, minutes, 0);
}

} // namespace

// Without global options data, the struct's own initial values are returned.
TableNewItemOptions TableNewItemOptions::FromGlobalOptions()
{
    TableNewItemOptions options;
    if (const CGlobalOptionsData* global = GetGlobalOptionsData()) {
        options.defaultEventMinutes = global->m_defaultEventMinutes;
        options.newEventAvailability = global->m_newEventAvailability;
        options.deleteCompletedTasks = global->m_dct != 0;
    }
    return options;
}

// Setting 2 makes every new event free, setting 1 only those shared with all users; any other
// value gives busy.
BYTE CBaseTable::NewEventShowTimeAs(const CBaseObj& event, int newEventAvailability)
{
    const bool shared = event.GetSharing() == itemaccess::kSharingAllUsers;
    if (newEventAvailability == 2 || (newEventAvailability == 1 && shared))
        return showtimeas::kFree;
    return showtimeas::kBusy;
}

COleDateTime CBaseTable::ClampNewItemDay(const COleDateTime& date)
{
    return Clamped(GetDatePart(date), itemdates::RangeStart(), LastStartDay());
}

void CBaseTable::InitNewItem(CBaseObj* item, const COleDateTime* date, BOOL wholeDays)
{
    if (!item)
        return;
    if (const IDbUserDirectory* users = GetUserDirectory()) {
        const CString userName = GetUserName();
        item->SetUsers(FALSE, *users, userName, userName, CStringArray());
    }
    const bool haveDate = date && date->GetStatus() == COleDateTime::valid;
    const TableNewItemOptions options = GetNewItemOptions();
    if (CEventObj* event = item->AsEvent()) {
        COleDateTime start = haveDate ? *date : NextHalfHour(GetCurrentDateTime());
        BOOL allDay = FALSE;
        COleDateTimeSpan duration(0, 0, options.defaultEventMinutes, 0);
        const CDbTreeFolderElem* folder = m_pFolderTree ? m_pFolderTree->FindByUid(item->GetFolderUid()) : nullptr;
        if (folder) {
            allDay = folder->m_settings.allDay ? TRUE : FALSE;
            // The folder's duration replaces the one from the options, which therefore counts only
            // when no folder is found.
            duration = folder->m_defaultDuration;
            if (allDay)
                start = GetDatePart(start);
            if (folder->m_reminderSpans.GetSize() > 0)
                event->SetReminder(TRUE, &folder->m_reminderSpans);
            // The bit is cleared first so that the folder alone decides it; the other reminder
            // flags are kept.
            DWORD flags = event->GetReminderFlags() & ~reminderflag::kDontShowIfOver;
            if (folder->m_settings.dso)
                flags |= reminderflag::kDontShowIfOver;
            event->SetReminderFlags(flags);
        }
        // The start is limited before the end is worked out, so the duration counts from the
        // corrected start.
        start = Clamped(start, itemdates::RangeStart(), LastStartDay());
        const COleDateTime end = Clamped(start + duration, itemdates::RangeStart(), itemdates::RangeEnd());
        SetNewEventTimes(*event, allDay, start, end);
        event->SetShowTimeAs(NewEventShowTimeAs(*event, options.newEventAvailability));
    } else if (CNoteObj* note = item->AsNote()) {
        if (haveDate)
            note->SetNoteDate(ClampNewItemDay(*date));
    } else if (CTaskObj* task = item->AsTask()) {
        if (haveDate) {
            const COleDateTime day = ClampNewItemDay(*date);
            task->SetDueDate(day);
            task->SetStartDate(day);
        }
        if (options.deleteCompletedTasks)
            task->SetStateFlags(itemstate::kTaskDeleteCompleted);
    }
}

// Stores the times with the current zone for both start and end. An all-day end is recomputed as a
// whole number of days after the start, but not beyond the end of the range.
bool CBaseTable::SetNewEventTimes(CEventObj& event, BOOL allDay, const COleDateTime& start, const COleDateTime& end)
{
    const EventZone zone = GetCurrentZoneEntry();
    COleDateTime last = end;
    if (allDay) {
        // An all-day event covers whole days: a folder's duration of part of a day gives one day.
        const double days = std::max(1.0, std::ceil(double(end - start) - 1.0 / 86400.0));
        last = std::min(start + COleDateTimeSpan(days), itemdates::RangeEnd());
    }
    return event.SetTimes(allDay, start, last, &zone.record, &zone.record, zone.id, zone.id, zone.name, zone.name);
}
