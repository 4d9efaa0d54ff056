// The reading of an occurrence resource (one with "recurringEventId"): a changed or cancelled
// occurrence of a series becomes the stored exception of its date in the series' event.
#include "sync/CSyncStorageGoogleEvents.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "online/HttpDates.h"
#include "online/Rfc3339Dates.h"
#include "platform/dates/Clock.h"
#include "richtext/RichTextConversion.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleEventText.h"
#include "sync/GoogleTimeMarks.h"
#include "sync/GoogleZoneNames.h"
#include "sync/IGoogleSessionHost.h"

#include <cmath>

using Json = CParserJSON;

namespace {

// CSyncExtraInfo flags of an occurrence.
constexpr BYTE kExtraGuestsCanModify = 0x2;
// From here down, the bits belong to the occurrence's CSyncExtraInfo and do not match those of
// CSyncObj::flags.
constexpr BYTE kExtraGuestsCanInvite = 0x4;
constexpr BYTE kExtraGuestsCanSeeGuests = 0x8;
constexpr BYTE kExtraCancelled = 0x10;
// The same value 0x20 means kGuestsCanInvite in a record's flags, so the two sets must not be
// mixed.
constexpr BYTE kExtraOrganizerIsSelf = 0x20;
// A stand-alone record's new exception whose instance date is still the UTC value Google gave.
constexpr DWORD kInstanceDateNotLocal = 0x800;

CSyncExtraInfo& ExtraOf(CEventInstance& exception)
{
    // The cast gives null both for no extension and for one of another type; either way a new
    // CSyncExtraInfo is set, so callers get a usable reference.
    auto* extra = dynamic_cast<CSyncExtraInfo*>(exception.GetExtension());
    if (!extra) {
        extra = new CSyncExtraInfo;
        exception.SetExtension(extra);
    }
    return *extra;
}

} // namespace

// Works in one of three ways: on the caller's own exception when there is no record, on a new
// exception in a stand-alone record, or on the exception of the matching date in a series. The
// target is found first, then status and modification time are set, then the details, and the
// times last. *exceptionOut is written only when the result is 0.
HRESULT CSyncStorageGoogleEvents::ReadEventInstance(CSyncObj* record, const void* resource,
                                                    CEventInstance** exceptionOut)
{
    const CString status = Json::GetStringW(resource, "status");
    const CString id = Json::GetStringW(resource, "id");
    const bool cancelled = status == u"cancelled";
    const CString seriesId = Json::GetStringW(resource, "recurringEventId");
    // A null record also counts as stand-alone, which is why later branches test the record
    // separately.
    const bool standAlone = !record || (record->stateFlags & syncstate::kStandAloneOccurrence);
    COleDateTime originalStart;
    bool originalIsDate = false;
    CString originalZoneName;
    if (seriesId.IsEmpty()) {
        // A missing series id is accepted only with reading access (3 or 4); for an owner or
        // writer the resource is refused.
        if (accessCode != 3 && accessCode != 4) {
            if (!cancelled)
                QLOG_LINE(status, 3);
            return EventFailure(QRVN_E_ITEMS_REFUSED, id, __FILE__, __LINE__);
        }
    } else {
        const void* original = Json::GetSubObject(resource, "originalStartTime");
        if (!original) {
            LogResource(resource);
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(u"originalStartTime"), __FILE__, __LINE__);
        }
        originalZoneName = Json::GetStringW(original, "timeZone");
        const CString text = EventTimeValue(original);
        if (text.IsEmpty())
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(u"originalStartTime"), __FILE__, __LINE__);
        if (!ParseRfc3339(text, originalStart, originalIsDate, true))
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, text, __FILE__, __LINE__);
    }
    // Keeps an occurrence out of a foreign series. Only a stand-alone record that has no id yet
    // takes over the series id; any other difference is a failure.
    if (record && !seriesId.IsEmpty() && record->id != seriesId) {
        if (!standAlone || !record->id.IsEmpty())
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, record->id + u" " + seriesId, __FILE__, __LINE__);
        record->id = seriesId;
    }
    if (record && standAlone)
        record->flags = originalIsDate ? (record->flags | googleevents::kStartIsDate)
                                       : (record->flags & ~googleevents::kStartIsDate);

    CEventObj* series = record && record->item ? record->item->AsEvent() : nullptr;
    CEventInstance* exception = nullptr;
    if (!record) {
        // Without a record the caller must pass in an existing exception, as there is no series to
        // create one in. Its date is set as parsed, without zone conversion.
        exception = exceptionOut ? *exceptionOut : nullptr;
        if (!exception)
            return EventFailure(QRVN_E_ITEMS_REFUSED, id, __FILE__, __LINE__);
        exception->SetInstanceDate(originalStart);
    } else {
        if (!series) {
            LogResource(resource);
            return EventFailure(QRVN_E_ITEMS_REFUSED, id, __FILE__, __LINE__);
        }
        COleDateTime instanceDate = originalStart;
        // originalStart is local time, but exceptions are looked up by another clock. A
        // stand-alone record uses UTC: 10:00 on a computer two hours ahead becomes 08:00. A series
        // uses its start zone: 16:00 at UTC+2 becomes 10:00 for a series at UTC-4. Pure dates are
        // not shifted in either case.
        if (standAlone) {
            if (!originalIsDate)
                instanceDate = LocalToUtcDateTime(originalStart);
        } else if (!series->IsAllDay() && !LocalTimeToZoneTime(&series->GetStartZone(), &instanceDate)) {
            return EventFailure(QRVN_E_ICAL_NOT_FORMATTED, id, __FILE__, __LINE__);
        }
        if (standAlone) {
            if (GSRF)
                series->SetStateFlags(itemstate::kRecurring);
        } else if (!series->IsRecurring()) {
            if (!cancelled)
                QLOG_LINE(CString(u"NOR ") + id + u" " + status, 2);
            return QRVN_E_ITEMS_REFUSED;
        } else if (!series->IsOccurrenceDate(instanceDate)) {
            QLOG_LINE(CString(u"MISMATCH ") + id + u" " + LogDateText(instanceDate) + u" " + originalZoneName, 2);
            GetAppLog()->LogError(QRVN_E_ITEMS_REFUSED, id, CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
            return QRVN_E_ITEMS_REFUSED;
        }
        // A stored exception is not overwritten. The one case that goes on is a deleted exception
        // whose occurrence is live again: it is removed so that the code below builds a new one. A
        // second resource for the same date is refused.
        if (CEventInstance* stored = series->FindException(instanceDate)) {
            if (stored->IsDeleted() && !cancelled) {
                QLOG_LINE(id + u" " + LogDateText(instanceDate), 2);
                series->RemoveException(instanceDate);
            } else {
                QLOG_LINE(CString(u"0x80040503 ") + id + u" " + LogDateText(instanceDate), 2);
                return QRVN_E_ITEMS_REFUSED;
            }
        }
        const bool existed = series->FindException(instanceDate) != nullptr;
        if (standAlone && !existed) {
            // A stand-alone record has no series values to fill the exception from: it starts empty and
            // takes everything from the resource.
            CEventInstance fresh;
            fresh.SetInstanceDate(instanceDate);
            series->InsertException(fresh);
        }
        // For a series this creates the exception from the series' values; for a stand-alone
        // record it finds the empty one just inserted.
        exception = series->GetException(instanceDate, TRUE);
        if (!exception) {
            LogResource(resource);
            return EventFailure(QRVN_E_ITEMS_REFUSED, id, __FILE__, __LINE__);
        }
        // The date set above is UTC or a pure date, and this flag tells later code that it has not
        // been turned into local time.
        if (standAlone && !existed)
            exception->SetChangeFlags(kInstanceDateNotLocal);
    }
    CSyncExtraInfo& extra = ExtraOf(*exception);

    if (cancelled) {
        exception->MarkDeleted(exception->GetInstanceDate());
        extra.SetFlags(kExtraCancelled);
    } else {
        // An exception handed in by the caller may still carry the flag from an earlier reading.
        extra.ClearFlags(kExtraCancelled);
        if (status == u"tentative")
            exception->SetShowTimeAs(standAlone || !series || series->GetShowTimeAs() != 2, 2);
        else if (!status.IsEmpty() && status != u"confirmed")
            QLOG_LINE(status, 0);
    }

    const CString updated = Json::GetStringW(resource, "updated");
    FILETIME modified{};
    if (!updated.IsEmpty()) {
        if (!ParseUtcTimestampToFileTime(updated, modified))
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, updated, __FILE__, __LINE__);
    } else if (host && host->IsFullSyncRequired()) {
        modified = DateTimeToFileTime(GetCurrentDateTime());
    } else {
        modified = UtcToLocalFileTime(GetSyncTime());
    }
    exception->SetModified(modified);
    extra.m_googleModified = modified;
    // Equal times give 0 and leave the series alone.
    if (series && FileTimeDifferenceMs(series->GetModified(), modified) < 0)
        series->SetModified(modified);
    // Such a resource is finished here and needs no "start" or "end". A cancelled one that has
    // "updated" reads on and must pass the time checks at the end.
    if (cancelled && updated.IsEmpty()) {
        extra.m_sequence = 0;
        if (exceptionOut)
            *exceptionOut = exception;
        return 0;
    }

    extra.m_sequence = Json::GetInt(resource, "sequence", 0);
    extra.m_colour = BYTE(ParseColorId(Json::GetStringW(resource, "colorId")));
    // The flags are first set to the values that hold when the members are absent: guests may
    // invite and see others, but not modify.
    extra.ClearFlags(kExtraGuestsCanModify | kExtraOrganizerIsSelf);
    extra.SetFlags(kExtraGuestsCanInvite | kExtraGuestsCanSeeGuests);
    if (const void* organizer = Json::GetSubObject(resource, "organizer"))
        extra.SwitchFlags(kExtraOrganizerIsSelf, Json::GetBool(organizer, "self", 0));
    else if (!cancelled)
        LogResource(resource);
    if (Json::GetBool(resource, "guestsCanModify", 0))
        extra.SetFlags(kExtraGuestsCanModify);
    // Cleared only when the member is present and false; its absence keeps the permission.
    if (Json::GetSubObject(resource, "guestsCanInviteOthers") && !Json::GetBool(resource, "guestsCanInviteOthers", 1))
        extra.ClearFlags(kExtraGuestsCanInvite);
    if (Json::GetSubObject(resource, "guestsCanSeeOtherGuests") &&
        !Json::GetBool(resource, "guestsCanSeeOtherGuests", 1))
        extra.ClearFlags(kExtraGuestsCanSeeGuests);

    const CString name = Json::GetStringW(resource, "summary");
    // The comparison marks only real differences as the occurrence's own. If the series is
    // "Standup" and the summary is "Standup" too, the first argument is false; an empty summary
    // differs and is an override with an empty name.
    exception->SetName(standAlone || !series || name != series->GetStoredName(), name);
    const CString location = Json::GetStringW(resource, "location");
    exception->SetLocation(standAlone || !series || location != series->GetLocation(), location);
    const CString description = Json::GetStringW(resource, "description");
    extra.m_descriptionChecksum = 0;
    if (!description.IsEmpty()) {
        const CString normalised = NormaliseDescription(description);
        CStringA rtf;
        if (PlainTextToRtf(normalised, rtf)) {
            // Both sides are compared as RTF, the form in which the series returns its notes.
            exception->SetNotesRtf(standAlone || !series || rtf != series->GetNotesRtf(), rtf);
            // Asked after SetNotesRtf, since that call decides whether the notes are the
            // occurrence's own. Notes equal to the series' leave the checksum at 0.
            if (exception->Overrides(occurrenceoverride::kNotes))
                extra.m_descriptionChecksum = DescriptionChecksum(normalised);
        }
    }
    const CString transparency = Json::GetStringW(resource, "transparency");
    if (transparency == u"opaque" || transparency == u"transparent") {
        const BYTE value = transparency == u"opaque" ? 3 : 1;
        exception->SetShowTimeAs(standAlone || !series || series->GetShowTimeAs() != value, value);
    } else if (!transparency.IsEmpty()) {
        QLOG_LINE(transparency, 0);
    }

    // The occurrence's own times.
    ResourceTime values[2];
    const HRESULT timesRead = ReadResourceTimes(resource, values);
    if (timesRead != 0)
        return timesRead;
    const COleDateTime& start = values[0].date;
    const COleDateTime& end = values[1].date;
    // Dates are counted in days, so the limit is half a second. Equal times pass, and so does a
    // tiny rounding excess of the start, while a start one full second after the end fails.
    if (start.GetStatus() == COleDateTime::valid && end.GetStatus() == COleDateTime::valid &&
        double(start) - double(end) <= 0.5 / 86400.0) {
        // Midnight to midnight over at least one day counts as all-day, also when the resource
        // gave times rather than dates: 5 May 00:00 to 6 May 00:00 does, 5 May 00:00 to 5 May
        // 00:00 does not.
        const BOOL allDay = WholeDays(end - start) >= 1 && IsMidnight(start) && IsMidnight(end);
        if (exception->SetTimes(allDay, start, end, &values[0].zone, &values[1].zone, CString(), CString(),
                                CString(), CString())) {
            if (exceptionOut)
                *exceptionOut = exception;
            return 0;
        }
    }
    // Reached with an invalid date, with an end before the start, or when SetTimes refuses the
    // values.
    QLOG_LINE(CString(u"0x80040503 ") + LogDateText(start) + u" " + LogDateText(end), 2);
    LogResource(resource);
    return EventFailure(QRVN_E_REPLY_VALUE_MISSING, id, __FILE__, __LINE__);
}
