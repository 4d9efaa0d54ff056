/*
 * Decides whether an old event or task may be carried over, and adjusts those that may. Each
 * Convert function changes the object in place and returns 0, or logs the item's name and returns
 * the refusal result from LeaveOut. An event can be refused after it has already been given a uid,
 * so a refused object is not necessarily unchanged. RulesForm selects the differences: Conversion
 * stamps the times, while Import leaves them and always adjusts event reminders.
 */
#include "legacy/SharedFiles/ItemConversionRules.h"

#include "core/log/ResultCodesProgram.h"
#include "legacy/SharedFiles/CEventObj.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/CTaskObj.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "legacy/SharedFiles/OldDateHelpers.h"
#include "core/crypto/CryptoHelpers.h"
#include "platform/base/Guid.h"

#include <cstdio>
#include <cstring>

namespace pvra {

namespace {

HRESULT LeaveOut(const CString& itemName)
{
    PV_LOG_TEXT(itemName, 3);
    return PV_LOG_LEVEL(QRVN_E_ITEMS_REFUSED, 2);
}

void StampTimes(CBaseObj& item)
{
    COleDateTime now = COleDateTime::GetCurrentTime();
    // Only a valid date of exactly zero counts as unset; a real creation time is kept, while
    // modified is replaced in every case.
    if (item.created.GetStatus() == COleDateTime::valid && item.created == COleDateTime(0.0))
        item.created = now;
    item.modified = now;
}

void GiveUid(CBaseObj& item)
{
    // An existing uid is kept, so the item can still be matched by it.
    if (item.uidText.IsEmpty())
        item.uidText = GenerateItemUid();
    item.changeFlags |= kChangeConverted;
}

} // namespace

CString GenerateItemUid()
{
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) {
        // Still unique enough to tell items apart: random bits, never a clock or counter alone.
        BYTE bytes[16] = {};
        GenerateRandomBytes(bytes, sizeof bytes);
        std::memcpy(&guid, bytes, sizeof guid);
    }
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return CString(text);
}

HRESULT ConvertEventObj(CEventObj& event, DWORD version, bool reminderCleanUp, RulesForm form)
{
    if (event.IsDeleted())
        return LeaveOut(event.GetOccurrenceName(nullptr));
    if (version == kFormat11 && event.IsRecurring()) {
        for (auto& exception : event.exceptions) {
            // Taken before the field is overwritten below. Flags 0x23 keep the exception's own
            // start, take the event's duration, mark it deleted and leave 0x20 in overrideFlags.
            DWORD flags = exception->overrideFlags;
            if (!(flags & 0x2))
                exception->start = exception->instanceDate;
            if (!(flags & 0x4))
                exception->duration = event.duration;
            exception->state = (flags & 0x1) ? kStateDeleted : 0;
            exception->overrideFlags = flags & (0x20 | 0x40);
            exception->modified = COleDateTime::GetCurrentTime();
        }
    }
    if ((event.recurrenceFlags & kRecurrenceHasEnd) &&
        !event.HasOccurrencesInRange(LowestSupportedDate(), HighestSupportedDate()))
        return LeaveOut(event.GetOccurrenceName(nullptr));
    GiveUid(event);
    if (event.IsRecurring()) {
        if ((event.recurrenceFlags & kRecurrenceHasEnd) &&
            GetDatePart(event.recurrenceStart) > GetDatePart(event.recurrenceEnd))
            return LeaveOut(event.GetOccurrenceName(nullptr));
        event.RemoveInvalidExceptions();
    }
    if ((event.stateFlags & kStateReminder) && (reminderCleanUp || form == RulesForm::Import)) {
        // Midnight seven days back. On the 15th this is the 8th: a single event that ended on the
        // 7th loses its reminder, while one that ended on the 9th keeps it, with lastReminderTime
        // moved to the 8th and its snooze cleared. Recurring events always take the second path.
        COleDateTime cutOff = GetDatePart(COleDateTime::GetCurrentTime()) - COleDateTimeSpan(7.0);
        COleDateTime end = event.start + event.duration;
        if (!event.IsRecurring() && end < cutOff && !(end == cutOff)) {
            event.TurnOffReminder();
        } else {
            event.stateFlags &= ~kStateSnoozed;
            event.lastReminderTime = cutOff;
        }
    }
    if (form == RulesForm::Conversion)
        StampTimes(event);
    return 0;
}

HRESULT ConvertTaskObj(CTaskObj& task, RulesForm form)
{
    if (task.IsDeleted())
        return LeaveOut(task.name);
    GiveUid(task);
    if (form == RulesForm::Conversion)
        StampTimes(task);
    return 0;
}

} // namespace pvra
