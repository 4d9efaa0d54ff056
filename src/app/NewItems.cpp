/*
 * Makes a new event, note or task with its starting values, inside a holder the caller supplies.
 * MakeNewItem creates the item, then sets its folder and users, and last its dates. The folder has
 * to come before FillNewEvent, which looks it up for the all-day setting, duration and reminders.
 * Nothing here saves the item.
 */
#include "app/NewItems.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventObj.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "platform/dates/TimeZones.h"

#include <algorithm>

namespace {

constexpr int kMinutesPerDay = 24 * 60;
// Show-time-as of a new event: busy, or free when "NSF" asks for it.
constexpr BYTE kShowFree = 1;
constexpr BYTE kShowBusy = 3;
constexpr BYTE kSharedWithListedUsers = 3;

BYTE NewEventAvailability(const CEventObj& event, int newEventFree)
{
    // 2 makes every new event free; 1 does so only for events with the sharing value tested here;
    // other values leave it busy.
    if (newEventFree == 2 || (newEventFree == 1 && event.GetSharing() == kSharedWithListedUsers))
        return kShowFree;
    return kShowBusy;
}

bool FillNewEvent(CEventObj& event, CItemObjMan& items, const CGlobalOptionsData& options,
                  const COleDateTime* date)
{
    // A missing or invalid date falls back to the current time, so an event gets a start in either
    // case.
    COleDateTime start = RoundUpToHalfHour(date && date->GetStatus() == COleDateTime::valid ? *date
                                                                                             : GetCurrentDateTime());
    BOOL allDay = FALSE;
    COleDateTimeSpan duration(0, 0, options.m_defaultEventMinutes, 0);
    if (const CDbTreeFolderElem* folder = items.GetFolderTreeStorage().FindByUid(event.GetFolderUid())) {
        allDay = folder->m_settings.allDay != 0;
        // A folder duration under one minute counts as not set, and the one from the options
        // stays.
        if (folder->m_defaultDuration.GetTotalMinutes() >= 1)
            duration = folder->m_defaultDuration;
        if (folder->m_reminderSpans.GetSize() > 0)
            event.SetReminder(TRUE, &folder->m_reminderSpans);
    }
    if (allDay) {
        start = COleDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
        // Rounds up to whole days, at least one: 1500 minutes give (1500 + 1439) / 1440, cut to 2
        // days, while 0 minutes would give 0 and is raised to 1.
        const int days = std::max(1, int((duration.GetTotalMinutes() + kMinutesPerDay - 1) / kMinutesPerDay));
        duration = COleDateTimeSpan(days, 0, 0, 0);
    }
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    const std::shared_ptr<CTimeZoneInfoStorage> zones = options.m_timeZones;
    const CString zoneName = zones ? zones->GetDisplayName(zone) : CString();
    if (!event.SetTimes(allDay, start, start + duration, &zone, &zone, CString(), CString(), zoneName, zoneName))
        return false;
    event.SetShowTimeAs(NewEventAvailability(event, options.m_newEventAvailability));
    return true;
}

} // namespace

COleDateTime RoundUpToHalfHour(const COleDateTime& time)
{
    const COleDateTime minute(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(), 0);
    // Minute 10 adds 50 % 30 = 20 and gives half past; minute 45 adds 15 and reaches the next
    // hour, or the next day after 23:45. Minutes 0 and 30 add nothing, so 10:30:40 becomes
    // 10:30:00.
    return minute + COleDateTimeSpan(0, 0, (60 - time.GetMinute()) % 30, 0);
}

bool MakeNewItem(CItemObjMan& items, const CGlobalOptionsData& options, int kind, int folderUid,
                 const COleDateTime* date, CNewObjContainer& holder)
{
    // Refused before the holder is touched, so it stays as the caller passed it.
    if (!items.IsConnected() || items.GetDbManager().IsReadOnly())
        return false;
    CBaseObj* item = holder.NewItem(kind, 0);
    if (!item || item->GetKind() != kind)
        return false;
    // The item kinds and their folder types have the same numbers.
    item->SetFolderUid(items.ResolveFolderForNewItem(kind, folderUid));
    CDbManager& db = items.GetDbManager();
    const CString user = db.GetSessionUserName();
    item->SetUsers(FALSE, db, user, user, CStringArray());
    const bool dated = date && date->GetStatus() == COleDateTime::valid;
    bool made = true;
    // Only events are filled in without a date; a note or task then keeps the dates it was created
    // with.
    if (CEventObj* event = holder.GetEvent())
        made = FillNewEvent(*event, items, options, date);
    else if (CNoteObj* note = holder.GetNote(); note && dated)
        note->SetNoteDate(*date);
    else if (CTaskObj* task = holder.GetTask(); task && dated) {
        task->SetDueDate(*date);
        task->SetStartDate(*date);
    }
    if (!made) {
        QLOG_ERROR(E_INVALIDARG, u"The new event's times");
        // The holder must let go of the item before it is deleted, or it would be left pointing at
        // freed memory.
        holder.Detach();
        delete item;
        return false;
    }
    return true;
}
