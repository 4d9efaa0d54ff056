// The occurrences of a series on Google: a changed occurrence is written as the instance resource
// "<series id>_<suffix>", a deleted one is deleted there. The suffix is the occurrence's original
// start: "%Y%m%d" in an all-day series, the UTC instant "%Y%m%dT%H%M%SZ" otherwise.
#include "sync/CSyncStorageGoogleEvents.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/CWriterJSON.h"
#include "core/text/StringConversions.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "online/CServiceGCal.h"
#include "online/GoogleApiUrls.h"
#include "online/HttpDates.h"
#include "online/Rfc3339Dates.h"
#include "richtext/RichTextConversion.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleEventText.h"

#include <cmath>

namespace {

// Kept in the occurrence's CSyncExtraInfo flags. DeleteGoogleInstance sets it,
// UpdateGoogleInstance clears it, and SaveGoogleExceptions reads it so that an occurrence already
// cancelled on Google is not deleted there again on each run.
constexpr BYTE kOccurrenceCancelled = 0x10;

void WriteInstanceText(CWriterJSON& writer, const char* name, const CString& value)
{
    writer.Name(name);
    writer.String(WideToUtf8(value.GetString()).GetString());
}

// The original start of the occurrence as local time: the instance date (series zone time) with the
// series' time of day.
bool OriginalStart(const CEventObj& series, const CEventInstance& occurrence, bool allDay, COleDateTime& local)
{
    local = CombineDateAndTime(occurrence.GetInstanceDate(), series.GetStartDate());
    // A date has no zone, so the all-day form returns before the conversion below; a zone shift
    // could push midnight onto the neighbouring day and name a different occurrence.
    if (allDay) {
        local = GetDatePart(occurrence.GetInstanceDate());
        return true;
    }
    return ZoneTimeToLocalTime(&series.GetStartZone(), &local);
}

} // namespace

// Builds the part of the instance id that follows the underscore. A timed occurrence whose
// original start is 10:00 on 5 March 2024 at UTC+2 gives "20240305T080000Z", and an all-day one
// gives "20240305". False means that the record holds no event or the start could not be
// converted, and both callers then refuse to send a request.
bool CSyncStorageGoogleEvents::InstanceSuffix(const CSyncObj& record, const CEventInstance& occurrence,
                                              CStringA& suffix)
{
    const CEventObj* series = record.item ? record.item->AsEvent() : nullptr;
    if (!series)
        return false;
    // The form comes from the record's flag and not from the event's own all-day state, because
    // the suffix has to match the way the series start is written on Google.
    const bool allDay = (record.flags & googleevents::kStartIsDate) != 0;
    COleDateTime start;
    if (!OriginalStart(*series, occurrence, allDay, start))
        return false;
    suffix = WideToUtf8((allDay ? start : LocalToUtcDateTime(start)).Format(allDay ? u"%Y%m%d" : u"%Y%m%dT%H%M%SZ"));
    return true;
}

// Fills body with the JSON of one occurrence. The name, location, notes and show-time-as value are
// asked of the series with the occurrence as argument, while the times come from the occurrence
// itself. The body is emptied first, so it stays empty when a failure is returned.
HRESULT CSyncStorageGoogleEvents::BuildInstanceBody(CSyncObj& record, CEventInstance& occurrence, CStringA& body)
{
    body.Empty();
    const CEventObj* series = record.item ? record.item->AsEvent() : nullptr;
    if (!series)
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"no series"), __FILE__, __LINE__);
    // Governs originalStartTime only. The start and end further down follow the occurrence's own
    // all-day state, so an occurrence of a timed series can be sent as an all-day one and still
    // name its timed original start.
    const bool dateForm = (record.flags & googleevents::kStartIsDate) != 0;
    // A disagreement between flag and event is only logged; the flag decides.
    if (dateForm != (series->IsAllDay() != FALSE))
        QLOG_LINE(CString(dateForm ? u"1 " : u"0 ") + (series->IsAllDay() ? u"1" : u"0"), 2);
    COleDateTime original;
    if (!OriginalStart(*series, occurrence, dateForm, original))
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"originalStartTime"), __FILE__, __LINE__);
    const CString seriesZone = GoogleZoneName(series->GetStartZone());

    CWriterJSON writer;
    writer.StartObject();
    WriteInstanceText(writer, "recurringEventId", record.id);
    writer.Name("originalStartTime");
    writer.StartObject();
    // A zone goes with "dateTime" only; the "date" form is written without one.
    if (!dateForm)
        WriteInstanceText(writer, "timeZone", seriesZone);
    WriteInstanceText(writer, dateForm ? "date" : "dateTime", FormatRfc3339(original, dateForm));
    writer.EndObject();
    // For a deleted occurrence the series id, the original start and the status are enough, so the
    // object is closed here and none of the content below is gathered.
    if (occurrence.IsDeleted()) {
        writer.Name("status");
        writer.String("cancelled");
        writer.EndObject();
        body = writer.GetResultString();
        return 0;
    }
    const bool allDay = occurrence.IsAllDay() != FALSE;
    const CString startZone = GoogleZoneName(occurrence.GetStartZone());
    // The zones are compared by the record name of their standard name. When these agree, the end
    // reuses the start's Google name, so both ends carry the same zone text; otherwise the end
    // zone is looked up by itself.
    const CString endZone = platform::ZoneRecordName(occurrence.GetStartZone().StandardName) ==
                                    platform::ZoneRecordName(occurrence.GetEndZone().StandardName)
                                ? startZone
                                : GoogleZoneName(occurrence.GetEndZone());
    // Writes one end of the occurrence as a nested object: a bare date when the occurrence is
    // all-day, otherwise the zone and the local time in that order. It writes into the shared
    // writer, so the calls must stay between StartObject and EndObject of the body.
    const auto time = [&](const char* name, const COleDateTime& local, const CString& zone) {
        writer.Name(name);
        writer.StartObject();
        if (!allDay)
            WriteInstanceText(writer, "timeZone", zone);
        WriteInstanceText(writer, allDay ? "date" : "dateTime", FormatRfc3339(local, allDay));
        writer.EndObject();
    };
    time("start", occurrence.GetStart(), startZone);
    time("end", occurrence.GetEndTime(), endZone);
    // An empty name leaves "summary" out. The body is sent with PUT, which replaces the resource,
    // so a property left out here is not kept from what Google had before.
    const CString name = series->GetOccurrenceName(&occurrence);
    if (!name.IsEmpty())
        WriteInstanceText(writer, "summary", name);
    const CString location = series->GetOccurrenceLocation(&occurrence);
    if (!location.IsEmpty())
        WriteInstanceText(writer, "location", location);
    auto* extra = dynamic_cast<CSyncExtraInfo*>(occurrence.GetExtension());
    const CStringA rtf = series->GetOccurrenceNotesRtf(&occurrence);
    CString description;
    if (!rtf.IsEmpty()) {
        CStringA plain;
        // Notes that cannot be converted refuse this occurrence only: SaveGoogleExceptions logs
        // that result and goes on with the next one.
        if (!RtfToPlainText(rtf.GetString(), plain, true))
            return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"description"), __FILE__, __LINE__);
        description = Utf8ToWide(plain.GetString());
        description.Replace(u"\r", u"\n");
    }
    // Without a description the property is left out and the stored checksum is zeroed with it, so
    // that it does not go on standing for an earlier text.
    if (!description.IsEmpty())
        WriteInstanceText(writer, "description", description);
    else if (extra)
        extra->m_descriptionChecksum = 0;
    // One value feeds two properties. 1 gives "transparent" and "confirmed", 2 gives "opaque" and
    // "tentative", and any other value gives "opaque" and "confirmed".
    const BYTE showTimeAs = series->GetOccurrenceShowTimeAs(&occurrence);
    writer.Name("transparency");
    writer.String(showTimeAs == 1 ? "transparent" : "opaque");
    writer.Name("status");
    writer.String(showTimeAs == 2 ? "tentative" : "confirmed");
    writer.Name("visibility");
    // The access code is read from the series, so every occurrence is sent with the visibility of
    // its series. Codes other than the two named here become "default".
    const int access = series->GetAccessCode();
    writer.String(access == itemaccess::kCodePrivate ? "private"
                  : access == itemaccess::kCodeSharedWithAll ? "public" : "default");
    if (extra) {
        // Zero and negative sequences are not sent. A negative one also selects the source of the
        // guest rights below.
        if (extra->m_sequence > 0) {
            writer.Name("sequence");
            writer.Int(extra->m_sequence);
        }
        // Zero stands for no colour and is left out. "colorId" is a string on Google, so a colour
        // of 7 is sent as "7" and not as a number.
        if (extra->m_colour != 0)
            WriteInstanceText(writer, "colorId", CString(std::to_string(int(extra->m_colour)).c_str()));
        // With a negative sequence the guest rights are taken from the record's flags, that is
        // from the series; from zero upwards the occurrence's own flags count.
        const bool fromSeries = extra->m_sequence < 0;
        const bool canModify = fromSeries ? (record.flags & googleevents::kGuestsCanModify) : extra->TestFlags(0x2);
        const bool canInvite = fromSeries ? (record.flags & googleevents::kGuestsCanInvite) : extra->TestFlags(0x4);
        const bool canSee = fromSeries ? (record.flags & googleevents::kGuestsCanSeeGuests) : extra->TestFlags(0x8);
        // Only rights that differ from Google's defaults are written. Guests may not modify by
        // default, but may invite others and see the guest list, hence one "true" and two "false"
        // values.
        if (canModify) {
            writer.Name("guestsCanModify");
            writer.Bool(true);
        }
        if (!canInvite) {
            writer.Name("guestsCanInviteOthers");
            writer.Bool(false);
        }
        if (!canSee) {
            writer.Name("guestsCanSeeOtherGuests");
            writer.Bool(false);
        }
    }
    writer.EndObject();
    body = writer.GetResultString();
    return 0;
}

// Sends the occurrence with PUT and takes over what Google answers: the change time, the sequence
// and the colour. outStatus is zeroed first, so a failure before the request reports 0 instead of
// a leftover status.
HRESULT CSyncStorageGoogleEvents::UpdateGoogleInstance(CSyncObj& record, CEventInstance& occurrence, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    CStringA suffix;
    if (record.id.IsEmpty() || !InstanceSuffix(record, occurrence, suffix))
        return EventFailure(QRVN_E_INVALID_DATA, CString(u"no id"), __FILE__, __LINE__);
    CStringA body;
    HRESULT hr = BuildInstanceBody(record, occurrence, body);
    if (hr != 0)
        return hr;
    CStringA url = GetEventUrl(*service, collectionId, record.id + u"_" + Utf8ToWide(suffix.GetString()));
    // Limits the reply to the named properties. Whatever is read from the response below has to be
    // in this list, or it will be missing unless whole objects are requested.
    if (!wholeObjects)
        url += "?fields=updated,sequence,colorId,start,organizer,guestsCanModify,guestsCanInviteOthers,"
               "guestsCanSeeOtherGuests";
    CStringA response, dateText;
    DWORD status = 0;
    hr = Send("PUT", url, body, record, response, dateText, status, true);
    if (outStatus)
        *outStatus = status;
    if (hr != 0)
        return hr;
    auto* extra = dynamic_cast<CSyncExtraInfo*>(occurrence.GetExtension());
    // With no extension there is nowhere to keep the reply's values. The write itself has
    // succeeded, so the reply is not even parsed.
    if (!extra)
        return 0;
    CParserJSON parser;
    const void* root = nullptr;
    // From here on Google already has the change. A failure returned now still keeps
    // SaveGoogleExceptions from storing the new checksum, so the occurrence counts as unsent and
    // is written again later.
    if (!parser.Parse(response.GetString(), &root))
        return EventFailure(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(response.GetString()), __FILE__, __LINE__);
    FILETIME updated{};
    if (!ParseUtcTimestampToFileTime(CParserJSON::GetStringW(root, "updated"), updated))
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"updated"), __FILE__, __LINE__);
    // CheckListedItem compares this value with the "updated" of a listed occurrence. Storing it
    // here keeps the program's own write from looking like a change made on Google.
    extra->m_googleModified = updated;
    // A reply without a sequence leaves the stored one alone.
    if (CParserJSON::HasMember(root, "sequence"))
        extra->m_sequence = CParserJSON::GetInt(root, "sequence", 0);
    extra->m_colour = BYTE(ParseColorId(CParserJSON::GetStringW(root, "colorId")));
    // The occurrence exists on Google again. If the flag stayed set, a later local deletion would
    // be skipped as already done.
    extra->ClearFlags(kOccurrenceCancelled);
    return 0;
}

// Deletes the instance resource and then updates the extension from what is known locally, since
// the reply to a DELETE carries no event to read the new values from.
HRESULT CSyncStorageGoogleEvents::DeleteGoogleInstance(CSyncObj& record, CEventInstance& occurrence, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    CStringA suffix;
    if (record.id.IsEmpty() || !InstanceSuffix(record, occurrence, suffix))
        return EventFailure(QRVN_E_INVALID_DATA, CString(u"no id"), __FILE__, __LINE__);
    const CStringA url = GetEventUrl(*service, collectionId, record.id + u"_" + Utf8ToWide(suffix.GetString()));
    CStringA response, dateText;
    DWORD status = 0;
    HRESULT hr = Send("DELETE", url, CStringA(), record, response, dateText, status, false);
    if (outStatus)
        *outStatus = status;
    if (hr == QRVN_E_GOOGLE_DELETED) {
        // Already gone on Google: what the delete wanted.
        hr = 0;
        // The error status is cleared along with the result, so that the caller does not see a
        // failed request next to a success.
        if (outStatus)
            *outStatus = 0;
    } else if (FAILED(hr)) {
        return EventFailure(HandleRequestError(hr, status, &record, nullptr), Utf8ToWide(response.GetString()),
                            __FILE__, __LINE__);
    }
    auto* extra = dynamic_cast<CSyncExtraInfo*>(occurrence.GetExtension());
    if (!extra) {
        QLOG_LINE(record.id + u"_" + Utf8ToWide(suffix.GetString()), 3);
        return 0;
    }
    // Advances the sequence locally and counts a negative one as zero: -1 becomes 1, 0 becomes 1
    // and 3 becomes 4.
    extra->m_sequence = (extra->m_sequence < 0 ? 0 : extra->m_sequence) + 1;
    extra->SetFlags(kOccurrenceCancelled);
    COleDateTime local;
    // The change time is taken from the reply's Date header. A header that cannot be read is
    // logged and leaves the old time, and the delete still counts as done.
    if (ParseHttpDate(dateText.GetString(), local))
        extra->m_googleModified = DateTimeToFileTime(local);
    else
        QLOG_LINE(Utf8ToWide(dateText.GetString()), 3);
    return 0;
}

// Compares the start in a Google resource with the local one and keeps the result in the record's
// kStartChanged flag. With a null occurrence the series' own start is compared. The flag is
// cleared for anything that is not a recurring event.
void CSyncStorageGoogleEvents::CheckStartChanged(CSyncObj& record, const CEventInstance* occurrence,
                                                 const void* resource)
{
    const CEventObj* event = record.item ? record.item->AsEvent() : nullptr;
    if (!event || !event->IsRecurring()) {
        record.flags &= ~googleevents::kStartChanged;
        return;
    }
    const CString text = EventTimeValue(CParserJSON::GetSubObject(resource, "start"));
    COleDateTime google;
    bool dateOnly = false;
    // With no readable start there is nothing to compare, so the flag keeps its earlier value.
    if (text.IsEmpty() || !ParseRfc3339(text, google, dateOnly, true)) {
        LogResource(resource);
        GetAppLog()->LogError(QRVN_E_ITEMS_REFUSED, text, CString(), 3, __FILE__, __LINE__, TRUE, TRUE);
        return;
    }
    const COleDateTime local = occurrence ? occurrence->GetStart() : event->GetStart();
    const bool sameValidity = (local.GetStatus() == COleDateTime::valid) == (google.GetStatus() == COleDateTime::valid);
    // Dates are doubles counted in days, so equal times can differ by rounding. The limit is half
    // a second: 10:00:00 against 10:00:01 is a change, a difference of some milliseconds is not.
    // One valid and one invalid date always count as changed.
    if (!sameValidity || std::fabs(double(local) - double(google)) > 0.5 / 86400.0) {
        QLOG_LINE(CString(u"Google changed time: ") + LogDateText(local) + u" -> " + LogDateText(google) + u" " +
                      event->GetStoredName() + u" " + record.id,
                  2);
        record.flags |= googleevents::kStartChanged;
    } else {
        record.flags &= ~googleevents::kStartChanged;
    }
}

// Sends the changed and deleted occurrences of a series one by one. A refused occurrence is logged
// and passed over, while any other failure ends the loop and is returned. A record that is not a
// recurring event has nothing to send and succeeds.
HRESULT CSyncStorageGoogleEvents::SaveGoogleExceptions(CSyncObj& record, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    if (record.id.IsEmpty())
        return EventFailure(QRVN_E_INVALID_DATA, CString(u"no id"), __FILE__, __LINE__);
    CEventObj* series = record.item ? record.item->AsEvent() : nullptr;
    if (!series || !series->IsRecurring())
        return 0;
    // Either hint skips the checksum test. Only kHintAllOccurrences also repeats the delete of
    // occurrences already marked as cancelled.
    const bool sendAll = (record.recordFlags[0] & (googleevents::kHintAllOccurrences | googleevents::kHintSendOccurrences)) != 0;
    HRESULT result = 0;
    for (int i = 0; i < series->GetExceptionCount() && (result == 0 || result == QRVN_E_ITEMS_REFUSED); ++i) {
        CEventInstance* occurrence = series->GetExceptionAt(i);
        if (!occurrence)
            continue;
        auto* extra = dynamic_cast<CSyncExtraInfo*>(occurrence->GetExtension());
        // Sent when it changed since Google last had it: its checksum is not the one stored with it.
        if (!sendAll && (!extra || occurrence->ComputeCrc(104) == extra->m_occurrenceChecksum))
            continue;
        DWORD status = 0;
        HRESULT hr = 0;
        if (occurrence->IsDeleted()) {
            // Occurrences flagged as missing are never sent, neither as a delete here nor as an
            // update in the other branch, and the hints do not change that.
            const bool missing = extra && extra->TestFlags(googleevents::kOccurrenceMissing);
            const bool cancelled = extra && extra->TestFlags(kOccurrenceCancelled) &&
                                   !(record.recordFlags[0] & googleevents::kHintAllOccurrences);
            if (missing || cancelled) {
                if (missing)
                    QLOG_LINE(CString(std::to_string(int(extra->GetFlags())).c_str()), 2);
                continue;
            }
            hr = DeleteGoogleInstance(record, *occurrence, &status);
        } else {
            if (extra && extra->TestFlags(googleevents::kOccurrenceMissing)) {
                QLOG_LINE(CString(std::to_string(int(extra->GetFlags())).c_str()), 2);
                continue;
            }
            hr = UpdateGoogleInstance(record, *occurrence, &status);
        }
        // Holds the status of the last occurrence for which a send was tried; skipped ones do not
        // touch it.
        if (outStatus)
            *outStatus = status;
        // The checksum is not stored for a refused occurrence, so it is tried again next time. The
        // result stays 0 and the remaining occurrences still get their turn.
        if (hr == QRVN_E_ITEMS_REFUSED) {
            GetAppLog()->LogError(hr, record.id, CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
            continue;
        }
        if (hr != 0) {
            result = hr;
            break;
        }
        // Stored only after success, and with the same argument as in the test above; with a
        // different one the two checksums could not be compared.
        if (extra)
            extra->m_occurrenceChecksum = occurrence->ComputeCrc(104);
        // Set after each success, so it tells that some occurrences were sent even when a later
        // one fails.
        record.recordFlags[1] |= googleevents::kProgressOccurrencesSent;
    }
    return result == 0 ? 0 : EventFailure(result, record.id, __FILE__, __LINE__);
}
