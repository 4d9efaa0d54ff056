// The reading of one event resource of Google Calendar into a Google record and its event item.
#include "sync/CSyncStorageGoogleEvents.h"

#include "core/crypto/Crc32.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "online/CServiceGCal.h"
#include "online/HttpDates.h"
#include "online/Rfc3339Dates.h"
#include "richtext/RichTextConversion.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleEventText.h"
#include "sync/GoogleZoneNames.h"
#include "sync/IGoogleSessionHost.h"

#include <algorithm>
#include <memory>
#include <string>

using Json = CParserJSON;

namespace {

// Fills a sync record and its event item from one calendar resource in JSON. ReadEvent drives the
// work: identity and change times first, then guest rights and status, then texts, times,
// recurrence, reminders and extended properties. The order matters, because the recurrence rule is
// built on the start and zones that ReadTimes stores, and the extended properties test the
// recurrence and reminder already set. The steps share the calendar's zone, default reminders,
// reminder mask and category list held by the storage object. A failure in times or recurrence
// ends the read, while one in reminders or extended properties is only logged.
constexpr char16_t kUnreadableCreated[] = u"1900-01-01T12:00:00.000Z";
constexpr int kMaxNameLength = 255;
constexpr char kExtensionPrefix[] = "X-VELMOORSOFT-";

CString MemberText(const void* object, const char* name)
{
    return Json::GetStringW(object, name);
}

// Logs an unrecognised value the way every reader of the resource does: "not implemented" and the text.
void LogUnknownValue(const CString& value)
{
    GetAppLog()->LogError(HRESULT(0x80004001), value, CString(), 0, __FILE__, __LINE__, TRUE, TRUE);
}

// Returns the member's pointer, so callers learn whether it is present, not whether its value is
// true.
const void* PresentBool(const void* object, const char* name)
{
    const void* value = Json::GetSubObject(object, name);
    return value;
}

// A time value of "start", "end" or "originalStartTime": "date", else "dateTime".
CString ExtensionText(const void* set, const char* key)
{
    // The joined key is a temporary that lives until the call returns; "TAGS", for example, is
    // looked up as the prefix followed by TAGS.
    return Json::GetStringW(set, (std::string(kExtensionPrefix) + key).c_str());
}

} // namespace

// The mask is compared with the whole constant, so a service with just some of the diagnostic bits
// set still logs the identifier only.
void CSyncStorageGoogleEvents::LogResource(const void* resource) const
{
    // A resource holds the user's texts: whole only in diagnostic mode, else its identifier.
    if (diagnostic || (service && (service->GetLogFlags() & httpdiag::kDiagnosticMode) == httpdiag::kDiagnosticMode))
        QLOG_LINE(Json::WriteDocument(resource), 3);
    else
        QLOG_LINE(CString(u"id ") + MemberText(resource, "id"), 3);
}

// Returns 0 when the resource was read, which includes a cancelled event and a record without an
// event item. Fields are written as they are read, so after a failure the record and item may be
// partly filled.
HRESULT CSyncStorageGoogleEvents::ReadEvent(CSyncObj& record, const void* resource)
{
    const CString id = MemberText(resource, "id");
    if (id.IsEmpty()) {
        LogResource(resource);
        return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(u"id"), __FILE__, __LINE__);
    }
    // Stored before anything else can fail, because the log lines of the recurrence steps name the
    // record by this identifier.
    record.id = id;
    CEventObj* event = record.item ? record.item->AsEvent() : nullptr;

    const CString created = MemberText(resource, "created");
    FILETIME createdTime{0, 0};
    if (!created.IsEmpty()) {
        // This one value is logged and passed over instead of failing the read; the creation time
        // then stays as it was and may be filled from "updated" below.
        if (created == kUnreadableCreated) {
            GetAppLog()->LogError(QRVN_E_MISSING_ARGUMENT, created, CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
        } else if (!ParseUtcTimestampToFileTime(created, createdTime)) {
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, created, __FILE__, __LINE__);
        } else if (event) {
            event->SetCreated(createdTime);
        }
    }
    const CString updated = MemberText(resource, "updated");
    // Unlike "created", this member is required: it gives the record's remote change time and the
    // item's modified times.
    if (updated.IsEmpty()) {
        LogResource(resource);
        return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(u"updated"), __FILE__, __LINE__);
    }
    FILETIME updatedTime{0, 0};
    if (!ParseUtcTimestampToFileTime(updated, updatedTime))
        return EventFailure(QRVN_E_REPLY_VALUE_MISSING, updated, __FILE__, __LINE__);
    record.remoteChangeTime = updatedTime;
    if (event) {
        // Runs after "created" was handled, so the update time stands in only where the item still
        // has no creation time.
        if (IsZeroFileTime(event->GetCreated()))
            event->SetCreated(updatedTime);
        event->SetModified(updatedTime);
        event->SetEventModified(updatedTime);
    }

    record.sequence = Json::GetInt(resource, "sequence", 0);
    record.colorId = BYTE(ParseColorId(MemberText(resource, "colorId")));

    // The flags are put back to the values that hold when the members are absent: guests may
    // invite and see others, may not modify, and the organizer is someone else. Without this a
    // record read a second time would keep bits from the earlier read.
    record.flags &= ~(googleevents::kGuestsCanModify | googleevents::kOrganizerIsSelf);
    record.flags |= googleevents::kGuestsCanInvite | googleevents::kGuestsCanSeeGuests;
    if (const void* organizer = Json::GetSubObject(resource, "organizer")) {
        if (Json::GetBool(organizer, "self", 0))
            record.flags |= googleevents::kOrganizerIsSelf;
    } else if (accessRole != u"freeBusyReader") {
        // A calendar that shows only free and busy times leaves the organizer out; any other lacks it
        // only in a resource that is not whole.
        LogResource(resource);
        return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(u"organizer"), __FILE__, __LINE__);
    }
    if (Json::GetBool(resource, "guestsCanModify", 0))
        record.flags |= googleevents::kGuestsCanModify;
    // Only a member that is present and false takes the right away; an absent one leaves the bit
    // set above.
    if (PresentBool(resource, "guestsCanInviteOthers") && !Json::GetBool(resource, "guestsCanInviteOthers", 1))
        record.flags &= ~googleevents::kGuestsCanInvite;
    if (PresentBool(resource, "guestsCanSeeOtherGuests") && !Json::GetBool(resource, "guestsCanSeeOtherGuests", 1))
        record.flags &= ~googleevents::kGuestsCanSeeGuests;

    const CString status = MemberText(resource, "status");
    // Leaves before summary, times and recurrence are read, so a cancelled event needs no "start"
    // or "end". The record is marked deleted even when it has no item to mark.
    if (status == u"cancelled") {
        if (event)
            event->SetStateFlags(itemstate::kDeleted);
        record.remoteState = syncstate::kDeleted;
        return 0;
    }
    // Without an item only the record's own fields can be filled, and that counts as success.
    if (!event)
        return 0;
    if (status == u"tentative")
        event->SetShowTimeAs(2);
    else if (!status.IsEmpty() && status != u"confirmed")
        LogUnknownValue(status);

    event->SetName(MemberText(resource, "summary").Left(kMaxNameLength));
    event->SetLocation(MemberText(resource, "location"));
    const CString description = MemberText(resource, "description");
    // Cleared first so that an event whose description is gone does not keep the checksum of its
    // former text.
    record.notesChecksum = 0;
    if (!description.IsEmpty()) {
        const CString normalised = NormaliseDescription(description);
        CStringA rtf;
        if (PlainTextToRtf(normalised, rtf))
            event->SetNotesRtf(rtf);
        // Taken from the normalised text and not from the RTF, so it is set even when the
        // conversion fails.
        record.notesChecksum = int(DescriptionChecksum(normalised));
    }

    // Read after "status", so a value given here replaces the tentative setting: "tentative" with
    // "opaque" ends as 3, while "tentative" without this member stays 2.
    const CString transparency = MemberText(resource, "transparency");
    if (transparency == u"opaque")
        event->SetShowTimeAs(3);
    else if (transparency == u"transparent")
        event->SetShowTimeAs(1);
    else if (!transparency.IsEmpty())
        LogUnknownValue(transparency);

    // Must come before the recurrence, which takes its start, duration, zones and all-day state
    // from the event.
    HRESULT hr = ReadTimes(record, *event, resource);
    if (hr != 0)
        return hr;
    if (const void* recurrence = Json::GetSubObject(resource, "recurrence")) {
        hr = ReadRecurrence(record, *event, recurrence, resource);
        if (hr != 0)
            return hr;
    }

    // "default", "confidential" and an absent member leave the item's access code as it is,
    // without a log entry.
    const CString visibility = MemberText(resource, "visibility");
    if (visibility == u"private")
        event->SetAccessCode(itemaccess::kCodePrivate, FALSE);
    else if (visibility == u"public")
        event->SetAccessCode(itemaccess::kCodeSharedWithAll, FALSE);
    else if (!visibility.IsEmpty() && visibility != u"default" && visibility != u"confidential")
        LogUnknownValue(visibility);

    // A failure here is logged with the reminder data, and the event is still accepted.
    if (const void* reminders = Json::GetSubObject(resource, "reminders")) {
        hr = ReadReminders(record, reminders);
        if (hr != 0)
            GetAppLog()->LogError(hr, Json::WriteDocument(reminders), CString(), 3, __FILE__, __LINE__, TRUE, TRUE);
    }
    // Both tests are needed: an event whose reminder is off but which already has spans keeps
    // them.
    if (!event->IsReminderOn() && event->GetReminderSpans().GetSize() == 0) {
        // An event without a reminder of its own keeps the usual 15 minutes ready for when it is set.
        CReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(0, 0, 15, 0));
        event->SetReminder(FALSE, &spans);
    }
    // Comes last because the sets add to what is already there: the age flag needs a yearly
    // recurrence and the don't-show-if-over flag needs an active reminder.
    if (const void* properties = Json::GetSubObject(resource, "extendedProperties")) {
        hr = ReadExtendedProperties(record, properties);
        if (hr != 0)
            GetAppLog()->LogError(hr, Json::WriteDocument(properties), CString(), 3, __FILE__, __LINE__, TRUE, TRUE);
    }
    return 0;
}

// Fills values[0] from "start" and values[1] from "end", each with its own zone, so an event may
// begin in one zone and end in another. A member without "timeZone" takes the calendar's zone.
// Either member missing or unreadable fails the whole read.
HRESULT CSyncStorageGoogleEvents::ReadResourceTimes(const void* resource, ResourceTime (&values)[2])
{
    // Before the first page named the calendar's zone (a reload on its own): the computer's zone.
    if (calendarZone.StandardName[0] == 0)
        ZoneNameToTimeZone(Zones(), calendarTimeZone, calendarZone);
    const char* names[2] = {"start", "end"};
    for (int i = 0; i < 2; ++i) {
        const void* member = Json::GetSubObject(resource, names[i]);
        if (!member) {
            LogResource(resource);
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(names[i]), __FILE__, __LINE__);
        }
        const CString zoneName = MemberText(member, "timeZone");
        if (!zoneName.IsEmpty())
            ZoneNameToTimeZone(Zones(), zoneName, values[i].zone);
        else
            values[i].zone = calendarZone;
        const CString text = EventTimeValue(member);
        if (text.IsEmpty()) {
            LogResource(resource);
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(names[i]), __FILE__, __LINE__);
        }
        // A date stays a calendar day; an instant becomes local time.
        if (!ParseRfc3339(text, values[i].date, values[i].dateOnly, true))
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, text, __FILE__, __LINE__);
    }
    return 0;
}

HRESULT CSyncStorageGoogleEvents::ReadTimes(CSyncObj& record, CEventObj& event, const void* resource)
{
    ResourceTime values[2];
    const HRESULT hr = ReadResourceTimes(resource, values);
    if (hr != 0)
        return hr;
    // Only the start decides this flag, and it is cleared as well as set so that a change from a
    // date to a time is followed.
    record.flags = values[0].dateOnly ? (record.flags | googleevents::kStartIsDate)
                                      : (record.flags & ~googleevents::kStartIsDate);
    const COleDateTime& start = values[0].date;
    const COleDateTime& end = values[1].date;
    const double halfSecond = 0.5 / 86400.0;
    // Dates count in days, so the tolerance is half a second. Equal start and end pass with a
    // difference of 0, while an end one second before the start gives 1/86400 and is refused.
    if (start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid ||
        double(start) - double(end) > halfSecond) {
        LogResource(resource);
        return EventFailure(QRVN_E_REPLY_VALUE_MISSING, start.Format(u"%m/%d/%Y %H:%M:%S") + u" > " +
                                                  end.Format(u"%m/%d/%Y %H:%M:%S"), __FILE__, __LINE__);
    }
    // All-day is what the times say, not the form Google wrote them in.
    const COleDateTimeSpan length = end - start;
    // 5 May 00:00 to 6 May 00:00 is one whole day between midnights and so all-day, even if
    // written as instants. 00:00 to 12:00 is not, nor is a zero-length event at midnight.
    const BOOL allDay = WholeDays(length) >= 1 && IsMidnight(start) && IsMidnight(end);
    if (!event.SetTimes(allDay, start, end, &values[0].zone, &values[1].zone, CString(), CString(), CString(),
                        CString())) {
        LogResource(resource);
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"times"), __FILE__, __LINE__);
    }
    return 0;
}

// A zero mask means reminders are not read at all, and the item's reminder is left alone. The
// calendar's defaults take precedence over "overrides"; with neither, nothing changes.
HRESULT CSyncStorageGoogleEvents::ReadReminders(CSyncObj& record, const void* reminders)
{
    if (remindersRead == 0)
        return 0;
    if (Json::GetBool(reminders, "useDefault", 0)) {
        ApplyReminders(record, defaultReminders.GetSize() > 0, defaultReminders);
        return 0;
    }
    const void* overrides = Json::GetSubObject(reminders, "overrides");
    if (!overrides)
        return 0;
    CReminderSpanArray spans;
    for (unsigned i = 0; i < Json::GetArraySize(overrides); ++i)
        AddReminderElement(Json::GetArrayObject(overrides, i), spans);
    // An "overrides" array with no accepted element still gets here and passes FALSE with an empty
    // list, unlike a missing array, which returned above.
    ApplyReminders(record, spans.GetSize() > 0, spans);
    return 0;
}

// Each method counts only if its bit is set in the reminder mask. The comparison is
// case-sensitive, and an unknown or missing method is refused.
bool CSyncStorageGoogleEvents::AcceptsMethod(const char* method) const
{
    if (!method)
        return false;
    const std::string text(method);
    return (text == "popup" && (remindersRead & googleevents::kPopup)) ||
           (text == "email" && (remindersRead & googleevents::kEmail)) ||
           (text == "sms" && (remindersRead & googleevents::kSms));
}

void CSyncStorageGoogleEvents::AddReminderElement(const void* element, CReminderSpanArray& spans) const
{
    // "minutes" must be present, because its default of 0 could not be told from a reminder at the
    // start itself.
    if (!Json::HasMember(element, "minutes") || !AcceptsMethod(Json::GetStringA(element, "method")))
        return;
    // Negative values become 0; a value such as 90 goes whole into the minutes part and makes a
    // span of an hour and a half.
    const int minutes = std::max(Json::GetInt(element, "minutes", 0), 0);
    InsertReminderSpan(spans, COleDateTimeSpan(0, 0, minutes, 0));
}

// Both sets apply to the same event, "private" adding to what "shared" gave; a failure in the
// first skips the second.
HRESULT CSyncStorageGoogleEvents::ReadExtendedProperties(CSyncObj& record, const void* properties)
{
    HRESULT hr = ReadExtendedPropertySet(record, properties, "shared");
    if (hr == 0)
        hr = ReadExtendedPropertySet(record, properties, "private");
    if (hr != 0)
        QLOG_ERROR(hr, CString(u"extendedProperties"));
    return hr;
}

// Returns 1 when the record has no event. As an HRESULT that is not a failure code, so callers
// must compare with 0 rather than use FAILED. A missing set is normal and gives 0.
int CSyncStorageGoogleEvents::ReadExtendedPropertySet(CSyncObj& record, const void* properties, const char* setName)
{
    CEventObj* event = record.item ? record.item->AsEvent() : nullptr;
    if (!event)
        return 1;
    const void* set = Json::GetSubObject(properties, setName);
    if (!set)
        return 0;
    // The two texts are joined into one comma-separated list: "Work,Home" with item type "Call"
    // gives "Work,Home,Call".
    CString names = ExtensionText(set, "TAGS");
    const CString itemType = ExtensionText(set, "ITEMTYPE");
    if (!itemType.IsEmpty())
        names = names.IsEmpty() ? itemType : names + u"," + itemType;
    if (!names.IsEmpty())
        AddCategoriesByName(*event, names);
    if (ExtensionText(set, "LOCKED") == u"1")
        event->SetStateFlags(itemstate::kLocked);
    // Only a recurring yearly event can take the age flag. The other pattern values are passed
    // back as they stand because the call sets the pattern as a whole, and the qualified name
    // selects the base class's version.
    if ((event->GetRecurrenceFlags() & recur::kKindMask) == recur::kYearly && event->IsRecurring() &&
        ExtensionText(set, "CALCAGE") == u"1")
        event->CBaseRecurrenceImpl::SetRecurrence(event->GetRecurrenceFlags() | recur::kCountsAge,
                                                  event->GetFirstDayOfWeek(), event->GetInterval(),
                                                  event->GetDayOfMonth(), event->GetOccurrenceCount(),
                                                  event->GetStartDate(), event->GetEndDate());
    if (event->IsReminderOn() && ExtensionText(set, "R-DSO") == u"1")
        event->SetDontShowIfOver(TRUE);
    return 0;
}

// Turns names into category identifiers and adds them to those the event already has. Leaving the
// loop early still reaches the sorting below, so the primary category is set from what was
// gathered.
void CSyncStorageGoogleEvents::AddCategoriesByName(CEventObj& event, const CString& text)
{
    CStringArray names;
    SplitCategoryNames(text, names);
    CCategoryContainer& list = event.GetCategories();
    for (int i = 0; i < names.GetSize(); ++i) {
        const int index = categories ? categories->FindIndexByName(names[i]) : -1;
        UINT uid = 0;
        if (index >= 0) {
            uid = categories->GetAt(index)->m_uid;
        } else {
            QLOG_LINE(names[i], 0);
            // A category the user does not have yet is made for events and stored by the session;
            // a failure leaves the event with the categories it has so far.
            if (!categories || !host)
                break;
            auto made = std::make_unique<CCategoryObj>();
            made->SetName(names[i]);
            made->m_flags = categoryflag::kForEvents;
            made->m_modified = DateTimeToFileTime(COleDateTime::GetCurrentTime());
            const HRESULT hr = host->SaveNewCategory(*made);
            if (FAILED(hr)) {
                QLOG_ERROR(hr, names[i]);
                break;
            }
            // Read only after the session has saved the category, and before release() gives the
            // object up to the category list.
            uid = made->m_uid;
            categories->Add(made.release());
        }
        // A name given twice, or in both property sets, adds its identifier once.
        if (list.Find(uid) < 0)
            list.Add(uid);
    }
    if (list.GetSize() > 0) {
        // The smallest identifier becomes the primary category: an event holding 7 that gains 3
        // ends with 3, 7 and primary 3.
        std::sort(list.Std().begin(), list.Std().end());
        event.SetPrimaryCategoryUid(list[0]);
    }
}
