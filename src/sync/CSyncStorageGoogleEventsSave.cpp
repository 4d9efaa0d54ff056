// The write requests of the event storage: insert, update and delete of whole events, with the
// body rule of every Google storage (JSON, gzip when the service takes it) and the one repair of a
// refused sequence number.
#include "sync/CSyncStorageGoogleEvents.h"

#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "items/CEventObj.h"
#include "online/CServiceGCal.h"
#include "online/GoogleApiUrls.h"
#include "online/GzipBodies.h"
#include "online/HttpDates.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleEventText.h"
#include "sync/IGoogleSessionHost.h"

#include <algorithm>
#include <string>

using Json = CParserJSON;

namespace {

// ReadBack refuses an answer without "updated" or "organizer", and an insert also without "id", so
// those names must stay in the list. "start" is there for CheckStartChanged.
constexpr char kInsertFields[] =
    "?fields=id,updated,sequence,colorId,start,organizer,guestsCanModify,guestsCanInviteOthers,guestsCanSeeOtherGuests";
// The same list without "id": an update addresses the event by the id the record already holds,
// and ReadBack reads the id only for an insert.
constexpr char kUpdateFields[] =
    "?fields=updated,sequence,colorId,start,organizer,guestsCanModify,guestsCanInviteOthers,guestsCanSeeOtherGuests";
// InsertGoogleEvent puts this value in place of the record's old flags before the body is built,
// so the guest members of a new event depend on it and not on what an earlier binding left.
constexpr int kInitialGuestFlags = 0xE0;

} // namespace

// Sends one request and turns any success code into 0, which lets the callers test for hr != 0.
// With handleErrors false a failure comes back raw, for a caller that must look at the code before
// HandleRequestError acts on the record.
HRESULT CSyncStorageGoogleEvents::Send(const char* verb, const CStringA& url, const CStringA& json, CSyncObj& record,
                                       CStringA& response, CStringA& dateText, DWORD& status, bool handleErrors)
{
    HttpHeaderList headers;
    // Compression works on this copy. The caller's JSON stays readable, and PutWholeEvent relies
    // on that when it reports a failure with its own body text.
    CStringA body = json;
    bool compressed = false;
    if (!json.IsEmpty()) {
        compressed = PrepareJsonBody(*service, body, headers);
    } else if (service->m_gzip) {
        // A request without a body never passes through PrepareJsonBody, so it has to ask for a
        // gzip answer here.
        headers.push_back("Accept-Encoding: gzip");
    }
    CStringA finalAddress;
    service->EnsureHandle();
    if (service->DefaultHeaders().empty())
        service->BuildUserAgent();
    // The body goes out with an explicit length because gzip data may contain zero bytes, at which
    // a plain string would end early.
    const HRESULT hr = service->ExecuteWithRetry(verb, url, headers, HttpRequestBody{body.GetString(), size_t(body.GetLength())},
                                                 nullptr, response, finalAddress, dateText, status);
    if (FAILED(hr)) {
        // The error handling below reads the body as UTF-8 text, so a compressed one is unpacked
        // first.
        if (compressed)
            GzipDecompressString(body);
        if (!handleErrors)
            return hr;
        const CString text = Utf8ToWide(body.GetString());
        return EventFailure(HandleRequestError(hr, status, &record, &text), Utf8ToWide(response.GetString()), __FILE__,
                            __LINE__);
    }
    return 0;
}

// Takes over what Google stored after an insert or update. The record is filled step by step, so a
// failure further down leaves the earlier values in place, for example the new id when "updated"
// cannot be read.
HRESULT CSyncStorageGoogleEvents::ReadBack(CSyncObj& record, const CStringA& response, bool insert)
{
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(response.GetString(), &root) || !Json::IsObject(root))
        return EventFailure(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(response.GetString()), __FILE__, __LINE__);
    if (insert) {
        const CString id = Json::GetStringW(root, "id");
        if (id.IsEmpty())
            return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"id"), __FILE__, __LINE__);
        // Bound at once: whatever else the answer lacks, the next run must find this event by its id
        // instead of sending it again.
        record.id = id;
    }
    FILETIME updated{};
    if (!ParseUtcTimestampToFileTime(Json::GetStringW(root, "updated"), updated))
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"updated"), __FILE__, __LINE__);
    record.remoteChangeTime = updated;
    // An update answer without a sequence keeps the number the record has, while a new event
    // starts at 0.
    if (Json::HasMember(root, "sequence"))
        record.sequence = Json::GetInt(root, "sequence", 0);
    else if (insert)
        record.sequence = 0;
    record.colorId = BYTE(ParseColorId(Json::GetStringW(root, "colorId")));
    const void* organizer = Json::GetSubObject(root, "organizer");
    // Without the organizer it is unknown whether the event is the account's own, and
    // WriteExtendedProperties chooses between shared and private properties by that flag.
    if (!organizer)
        return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(u"organizer"), __FILE__, __LINE__);
    record.flags = Json::GetBool(organizer, "self", 0) ? (record.flags | googleevents::kOrganizerIsSelf)
                                                       : (record.flags & ~googleevents::kOrganizerIsSelf);
    const auto flag = [&record](int bit, bool on) { record.flags = on ? (record.flags | bit) : (record.flags & ~bit); };
    // The defaults for missing members are Google's own: guests may not modify, but may invite
    // others and see the guest list. An answer with none of the three therefore clears the first
    // bit and sets the other two.
    flag(googleevents::kGuestsCanModify, Json::GetBool(root, "guestsCanModify", 0) != 0);
    flag(googleevents::kGuestsCanInvite, Json::GetBool(root, "guestsCanInviteOthers", 1) != 0);
    flag(googleevents::kGuestsCanSeeGuests, Json::GetBool(root, "guestsCanSeeOtherGuests", 1) != 0);
    CheckStartChanged(record, nullptr, root);
    if (diagnostic && insert)
        QLOG_LINE(record.id, 0);
    return 0;
}

// Creates the event, binds its id, then sends its stored occurrences. A record that already has an
// id returns 0 with nothing sent, so a caller that wants a new copy must empty the id first.
HRESULT CSyncStorageGoogleEvents::InsertGoogleEvent(CSyncObj& record, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    if (!record.id.IsEmpty())
        return 0;
    // Only kStartIsDate survives from the old flags. Organizer and guest bits of a former binding
    // would otherwise shape the new body.
    record.flags = kInitialGuestFlags | (record.flags & googleevents::kStartIsDate);
    CStringA body;
    HRESULT hr = BuildEventBody(record, body);
    if (hr != 0)
        return EventFailure(hr, CString(u"insert"), __FILE__, __LINE__);
    CStringA url = GetEventsUrl(*service, collectionId);
    if (!wholeObjects)
        url += kInsertFields;
    CStringA response, dateText;
    DWORD status = 0;
    hr = Send("POST", url, body, record, response, dateText, status, true);
    if (outStatus)
        *outStatus = status;
    if (hr != 0) {
        // A server failure or a cut answer may hide an insert that happened: sending it again could
        // make a second copy. The next listing finds the event and binds it by its contents instead.
        if (status >= 500 || (status >> 24) != 0)
            record.recordFlags[1] |= googleevents::kOutcomeUnknown;
        return hr;
    }
    hr = ReadBack(record, response, true);
    if (hr != 0)
        return hr;
    // The occurrences come after ReadBack because they belong to a series that must exist on
    // Google and have its id in the record.
    const CEventObj* event = record.item ? record.item->AsEvent() : nullptr;
    if (event && event->IsRecurring() && event->GetExceptionCount() > 0) {
        // A new series on Google has no occurrences of its own yet: every stored one goes.
        record.recordFlags[0] |= googleevents::kHintAllOccurrences;
        hr = SaveGoogleExceptions(record, outStatus);
        if (hr != 0)
            return hr;
    }
    // Reached only when the event and any occurrences went through. Each earlier return leaves
    // syncDataAction as it was.
    record.syncDataAction = syncstate::kAdd;
    return 0;
}

// Asks for the sequence number alone, for the repair in PutWholeEvent. On failure the caller's
// number is not touched.
HRESULT CSyncStorageGoogleEvents::GetGoogleSequence(CSyncObj& record, int& sequence, DWORD* outStatus)
{
    CStringA response, dateText;
    DWORD status = 0;
    const HRESULT hr = Send("GET", GetEventUrl(*service, collectionId, record.id) + "?fields=sequence", CStringA(),
                            record, response, dateText, status, true);
    if (outStatus)
        *outStatus = status;
    if (hr != 0)
        return hr;
    CParserJSON parser;
    const void* root = nullptr;
    // A missing number is a failure here, unlike in ReadBack: the caller is about to send the
    // value back, and an assumed 0 would not repair anything.
    if (!parser.Parse(response.GetString(), &root) || !Json::HasMember(root, "sequence"))
        return EventFailure(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(response.GetString()), __FILE__, __LINE__);
    sequence = Json::GetInt(root, "sequence", 0);
    return 0;
}

HRESULT CSyncStorageGoogleEvents::UpdateGoogleEvent(CSyncObj& record, DWORD* outStatus)
{
    return PutWholeEvent(record, false, outStatus);
}

HRESULT CSyncStorageGoogleEvents::RestoreGoogleEvent(CSyncObj& record, DWORD* outStatus)
{
    // PutWholeEvent does the work and only adds the restore parameter. The deleted mark goes after
    // success alone, so a failed restore by a plain network error is still treated as deleted on
    // the next save.
    const HRESULT hr = PutWholeEvent(record, true, outStatus);
    if (hr == 0)
        record.flags &= ~syncstate::kDeletedOnGoogle;
    return hr;
}

// Replaces the whole event. Three refusals get their own treatment: a stale sequence number is
// repaired once, a vanished event is prepared for a new insert, and a deleted one is unbound.
// Other failures go through HandleRequestError.
HRESULT CSyncStorageGoogleEvents::PutWholeEvent(CSyncObj& record, bool restore, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    if (record.id.IsEmpty())
        return EventFailure(QRVN_E_INVALID_DATA, CString(u"no id"), __FILE__, __LINE__);
    CStringA body;
    HRESULT hr = BuildEventBody(record, body);
    if (hr != 0)
        return hr;
    CStringA url = GetEventUrl(*service, collectionId, record.id);
    // The field list opens the query string, which decides how the restore parameter is joined
    // below: "&" after the list, "?" when whole objects are requested and the list is absent.
    if (!wholeObjects)
        url += kUpdateFields;
    // A cancelled event takes a write only as a restore.
    if (restore)
        url += wholeObjects ? "?showdeleted=true" : "&showdeleted=true";
    CStringA response, dateText;
    DWORD status = 0;
    // Errors are left unhandled because the codes compared below must arrive unchanged.
    hr = Send("PUT", url, body, record, response, dateText, status, false);
    // There is a single second attempt. If that is refused for its sequence as well, the code
    // falls through to the general failure branch, so two writers cannot keep this looping.
    if (hr == QRVN_E_GOOGLE_INVALID_SEQUENCE) {
        // Google holds a later sequence number: take it and send the event once more. The body is
        // built again through the writer, so the number stands where Google reads it.
        int sequence = 0;
        hr = GetGoogleSequence(record, sequence, &status);
        if (hr != 0)
            return hr;
        // BuildEventBody reads the number from the record, so it must be stored before the body is
        // rebuilt. With 2 in the record and 5 on Google, the second PUT carries 5.
        record.sequence = sequence;
        hr = BuildEventBody(record, body);
        if (hr != 0)
            return hr;
        response.Empty();
        hr = Send("PUT", url, body, record, response, dateText, status, false);
    }
    if (outStatus)
        *outStatus = status;
    // The empty id and remoteAction kAdd are the signal to SaveOverDeletion, which then calls
    // InsertGoogleEvent. With the id left in place that insert would return without sending.
    if (restore && hr == QRVN_E_GOOGLE_NOT_FOUND) {
        // Nothing left on Google to restore: the event goes there again as a new one.
        record.id.Empty();
        record.flags = 0;
        record.stateFlags = 0;
        record.remoteState = syncstate::kDeleted;
        record.remoteAction = syncstate::kAdd;
        GetAppLog()->LogError(QRVN_E_ITEMS_REFUSED, CString(u"not on Google"), CString(), 2, __FILE__, __LINE__,
                              TRUE, TRUE);
        return QRVN_E_ITEMS_REFUSED;
    }
    // This sets remoteAction to kNone where the branch above sets kAdd. Both return the same code,
    // so the action is what tells them apart.
    if (hr == QRVN_E_GOOGLE_DELETED) {
        // Deleted on Google meanwhile: the binding goes, and the local copy follows Google's delete.
        record.id.Empty();
        record.flags = 0;
        record.stateFlags = 0;
        record.recordFlags[1] = 0;
        record.localAction = syncstate::kDelete;
        record.remoteState = syncstate::kUnknown;
        record.remoteAction = syncstate::kNone;
        GetAppLog()->LogError(QRVN_E_ITEMS_REFUSED, CString(u"deleted on Google"), CString(), 2, __FILE__, __LINE__,
                              TRUE, TRUE);
        return QRVN_E_ITEMS_REFUSED;
    }
    if (FAILED(hr)) {
        if (hr == QRVN_E_GOOGLE_FORBIDDEN || hr == QRVN_E_GOOGLE_CANNOT_MODIFY_EVENT) {
            CString line;
            line.Format(u"%#010x %u %d ", unsigned(hr), unsigned(status), record.localUid);
            QLOG_LINE(line + record.id, 2);
        }
        // Send skipped its own error handling for this request, so it is done here, with the
        // uncompressed JSON as the text.
        const CString text = Utf8ToWide(body.GetString());
        return EventFailure(HandleRequestError(hr, status, &record, &text), Utf8ToWide(response.GetString()), __FILE__,
                            __LINE__);
    }
    hr = ReadBack(record, response, false);
    if (hr != 0)
        return hr;
    // SaveChanges tests kHintSendOccurrences after an update and then sends the changed
    // occurrences. A record already marked for all occurrences does not get the narrower hint.
    const CEventObj* event = record.item ? record.item->AsEvent() : nullptr;
    if (event && event->IsRecurring() && event->GetExceptionCount() > 0 &&
        !(record.recordFlags[0] & googleevents::kHintAllOccurrences))
        record.recordFlags[0] |= googleevents::kHintSendOccurrences;
    return 0;
}

// Deletes the event on Google and then settles what becomes of the sync data, which may have to
// outlive the event.
HRESULT CSyncStorageGoogleEvents::DeleteGoogleEvent(CSyncObj& record, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    // An event without an id has nothing to delete on Google, so only its sync data is marked to
    // go and the call counts as a success.
    if (record.id.IsEmpty()) {
        QLOG_LINE(CString(std::to_string(record.localUid).c_str()), 3);
        record.syncDataAction = syncstate::kDelete;
        return 0;
    }
    CStringA response, dateText;
    DWORD status = 0;
    const HRESULT hr = Send("DELETE", GetEventUrl(*service, collectionId, record.id), CStringA(), record, response,
                            dateText, status, true);
    if (outStatus)
        *outStatus = status;
    if (hr != 0) {
        // A 404 means the event is already gone. The sync data may then be dropped if a delete was
        // intended or a full sync is due, but the error is still returned to the caller.
        if (status == 404 && (record.remoteAction == syncstate::kDelete || (host && host->IsFullSyncRequired())))
            record.syncDataAction = syncstate::kDelete;
        return hr;
    }
    if (record.item) {
        record.flags |= syncstate::kDeletedOnGoogle;
        // The deletion counts as one more revision. A negative number is taken as 0 first, so -1
        // becomes 1 and 4 becomes 5.
        record.sequence = (record.sequence < 0 ? 0 : record.sequence) + 1;
    }
    COleDateTime local;
    // The answer's text is not read after a delete, so the change time comes from the HTTP date.
    // If that cannot be parsed, the old time stays and the text is logged.
    if (ParseHttpDate(dateText.GetString(), local))
        record.remoteChangeTime = DateTimeToFileTime(local);
    else
        QLOG_LINE(Utf8ToWide(dateText.GetString()), 3);
    // The sync data goes only when the local side is gone too, with no local uid and a deleted
    // state. Otherwise it is kept, and data still waiting to be added stays an add, since an
    // update would have nothing to update.
    record.syncDataAction = record.localUid == 0 && record.localState == syncstate::kDeleted
                                ? syncstate::kDelete
                                : (record.syncDataAction == syncstate::kAdd ? syncstate::kAdd : syncstate::kUpdate);
    return 0;
}

// Settles a local change to an event deleted on Google. restoreChanged is tested first and wins
// when both settings are on.
HRESULT CSyncStorageGoogleEvents::SaveOverDeletion(CSyncObj& record)
{
    if (restoreChanged) {
        const HRESULT hr = RestoreGoogleEvent(record, nullptr);
        if (hr == 0)
            QLOG_LINE(CString(u"RESTORE ") + record.id, 0);
        // Only the combination that PutWholeEvent leaves for an event not found goes on to the
        // insert. Success and other failures return here, including the deleted case, whose
        // remoteAction is kNone.
        if (hr != QRVN_E_ITEMS_REFUSED || record.remoteAction != syncstate::kAdd)
            return hr;
        return InsertGoogleEvent(record, nullptr);
    }
    if (deleteChanged) {
        // The deletion on Google stands: the local event follows it.
        record.localAction = syncstate::kDelete;
        record.remoteAction = syncstate::kNone;
        record.syncDataAction = syncstate::kDelete;
        return 0;
    }
    // Neither restored nor deleted: the local version goes to Google as a new event.
    record.flags &= ~syncstate::kDeletedOnGoogle;
    // The old id has to go before the insert, which does nothing for a record that has one.
    record.id.Empty();
    record.remoteAction = syncstate::kAdd;
    return InsertGoogleEvent(record, nullptr);
}

// Carries out the pending remote action of the records from first up to, but not including, end.
// Records with another action or a null entry are passed over.
HRESULT CSyncStorageGoogleEvents::SaveChanges(int first, int end)
{
    if (!host)
        return E_POINTER;
    std::vector<CSyncObj*>& records = host->GoogleRecords();
    // The scan comes before the first request, so a read-only calendar is refused as a whole and
    // not once per event.
    const bool anyWrite = std::any_of(records.begin() + std::min<size_t>(size_t(std::max(first, 0)), records.size()),
                                      records.begin() + std::min<size_t>(size_t(std::max(end, 0)), records.size()),
                                      [](const CSyncObj* record) {
                                          return record && (record->remoteAction == syncstate::kAdd ||
                                                            record->remoteAction == syncstate::kUpdate ||
                                                            record->remoteAction == syncstate::kDelete);
                                      });
    // A calendar the account may only read refuses writes; with nothing to write there is no refusal.
    if (anyWrite && (accessCode == 3 || accessCode == 4))
        return EventFailure(QRVN_E_GOOGLE_FORBIDDEN, accessRole, __FILE__, __LINE__);
    HRESULT result = 0;
    for (int i = first; i < end && i < int(records.size()); ++i) {
        CSyncObj* record = records[size_t(i)];
        if (!record)
            continue;
        HRESULT hr = 0;
        switch (record->remoteAction) {
        case syncstate::kAdd:
            hr = InsertGoogleEvent(*record, nullptr);
            break;
        case syncstate::kUpdate:
            // A plain PUT would not be accepted for a cancelled event, so a change to one is
            // decided by the restore and delete settings.
            if (record->flags & syncstate::kDeletedOnGoogle) {
                hr = SaveOverDeletion(*record);
                break;
            }
            hr = UpdateGoogleEvent(*record, nullptr);
            // Occurrences follow only a successful update of their series. An insert needs no such
            // step here because InsertGoogleEvent sends them itself.
            if (hr == 0 && (record->recordFlags[0] & googleevents::kHintSendOccurrences))
                hr = SaveGoogleExceptions(*record, nullptr);
            break;
        case syncstate::kDelete:
            hr = DeleteGoogleEvent(*record, nullptr);
            break;
        default:
            continue;
        }
        // One refused event does not stop the others; the run reports the first failure.
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}
