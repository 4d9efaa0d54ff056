// The change check and the load of a calendar's events: the requests, the paging, the calendar's
// properties on every page, the time mark the next run starts from, and the two passes that turn a
// page's resources into Google records (series and single events first, then their occurrences).
#include "sync/CSyncStorageGoogleEvents.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "core/text/UrlEncoding.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "online/CServiceGCal.h"
#include "online/GoogleApiUrls.h"
#include "online/HttpDates.h"
#include "online/Rfc3339Dates.h"
#include "platform/dates/Clock.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleEventText.h"
#include "sync/GoogleTimeMarks.h"
#include "sync/GoogleZoneNames.h"
#include "sync/IGoogleSessionHost.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

using Json = CParserJSON;

namespace {

// Highest age of a time mark, in whole days, for an incremental request. 20 days still pass; from
// 21 on the calendar is read in full.
constexpr int kMaxMarkAgeDays = 20;
// Partial response list for the load. A property read from an event or a page has to be named
// here, or it looks absent. Without nextPageToken the paging would stop after the first page.
constexpr char kLoadFields[] =
    "&fields=nextPageToken,timeZone,updated,accessRole,defaultReminders"
    ",items(colorId,created,description,end,extendedProperties,iCalUID,id,location,originalStartTime,recurrence,"
    "recurringEventId,reminders,sequence,start,status,summary,transparency,updated,visibility,organizer,"
    "guestsCanModify,guestsCanInviteOthers,guestsCanSeeOtherGuests)";

bool MarkTooOld(const FILETIME& mark)
{
    // The difference is in milliseconds and a day has 86,400,000 of them: 1,814,400,000 ms make 21
    // days, which is above the limit.
    return WholeDays(COleDateTimeSpan(double(FileTimeDifferenceMs(NowUtcFileTime(), mark)) / 86400000.0)) >
           kMaxMarkAgeDays;
}

} // namespace

// Builds the query that every page of a load shares. The page token is not part of it; LoadEvents
// appends that to this text for each further page.
CStringA CSyncStorageGoogleEvents::FirstPageUrl(bool incremental) const
{
    CStringA url = GetEventsUrl(*service, collectionId) + "?maxResults=" + std::to_string(itemsPerRequest).c_str();
    // LoadEvents may cut this parameter out again and looks for the "&" that follows it, so
    // another parameter has to come after it. showDeleted does that.
    if (incremental)
        url += "&updatedMin=" + UpdatedMinText(GetSyncTime());
    url += "&showDeleted=true";
    if (!wholeObjects)
        url += kLoadFields;
    return url;
}

// Takes the time from the reply's Date header, so the next mark rests on Google's clock and not on
// the local one. The header is parsed to local time and converted back to UTC. Without a readable
// header no mark can be formed, and the request counts as failed.
HRESULT CSyncStorageGoogleEvents::ReadServerTime(const CStringA& dateText, FILETIME& serverTime)
{
    COleDateTime local;
    if (dateText.IsEmpty() || !ParseHttpDate(dateText.GetString(), local)) {
        QLOG_LINE(Utf8ToWide(dateText.GetString()), 3);
        return EventFailure(QRVN_E_INVALID_DATA, CString(u"Date"), __FILE__, __LINE__);
    }
    serverTime = LocalToUtcFileTime(DateTimeToFileTime(local));
    return 0;
}

// Asks cheaply whether a load is worthwhile. changed starts at 1, so every early return that
// leaves it alone, even one with result 0, leads to a load. Only a fast run and EndChangeCheck can
// give another answer.
HRESULT CSyncStorageGoogleEvents::CheckForChanges(int, int& changed)
{
    changed = 1;
    if (!service)
        return E_POINTER;
    service->EnsureHandle();
    if (host && host->IsFastRun()) {
        changed = 0;
        return 0;
    }
    const FILETIME mark = GetSyncTime();
    // With no mark, or one that is too old, Google cannot be asked for changes since then, so the
    // calendar is reported as changed without a request.
    if (IsZeroFileTime(mark) || MarkTooOld(mark))
        return 0;
    // One entry is enough to know that something changed, so a single id is requested. Deleted
    // events are included because a deletion is a change too.
    const CStringA url = GetEventsUrl(*service, collectionId) + "?maxResults=1&updatedMin=" + UpdatedMinText(mark) +
                         "&showDeleted=true&fields=updated,items(id)";
    CStringA body, dateText;
    DWORD status = 0;
    const HRESULT hr = Get(url, body, dateText, status);
    // Runs before the result is examined, so a failed request does not skip it.
    SaveAccountIfChanged();
    if (FAILED(hr)) {
        // 410 means that Google no longer lists changes from this mark. It is no failure of the
        // check: changed stays 1 and the load that follows can fall back to reading everything.
        if (status == 410) {
            GetAppLog()->LogError(hr, CString(), CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
            return 0;
        }
        CString line;
        line.Format(u"Unable to connect to Google Calendar [%#010x]", unsigned(status));
        QLOG_LINE(line, 0);
        // A refused sign-in is logged, but the check itself returns 0 with changed still at 1.
        if (status == 401) {
            EventFailure(HRESULT(status), Utf8ToWide(body.GetString()), __FILE__, __LINE__);
            return 0;
        }
        const CString text = Utf8ToWide(body.GetString());
        return EventFailure(HandleRequestError(hr, status, nullptr, &text), CString(), __FILE__, __LINE__);
    }
    FILETIME serverTime{};
    HRESULT result = ReadServerTime(dateText, serverTime);
    if (result != 0)
        return result;
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(body.GetString(), &root))
        return EventFailure(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(body.GetString()), __FILE__, __LINE__);
    FILETIME newMark{};
    result = ReadCalendarMark(root, serverTime, newMark);
    if (result != 0)
        return result;
    // The number of entries and the new mark go together into the decision; changed gets its final
    // value here.
    EndChangeCheck(Json::GetArraySize(Json::GetSubObject(root, "items")), newMark, changed);
    return 0;
}

// Reads all pages of the calendar, either changes since the mark or everything. nextTimeMark is
// replaced only after the last page, so a load that breaks off halfway leaves the old mark and the
// next run asks for the same changes again.
HRESULT CSyncStorageGoogleEvents::LoadEvents()
{
    if (!service)
        return E_POINTER;
    if (SkipLoadOfFastRun())
        return 0;
    QLOG_LINE(CString(u"Name: ") + collectionName, 0);
    QLOG_LINE(CString(u"ID:   ") + collectionId, 0);
    // Incremental needs a stored mark and a host that does not demand a full sync.
    bool incremental = !(host && host->IsFullSyncRequired()) && !IsZeroFileTime(GetSyncTime());
    if (incremental && MarkTooOld(GetSyncTime())) {
        QLOG_LINE(Utf8ToWide(UpdatedMinText(GetSyncTime()).GetString()), 2);
        incremental = false;
    }
    CStringA first = FirstPageUrl(incremental);
    CStringA url = first;
    // Every page overwrites this local copy, and the value from the last page is the one kept.
    FILETIME newMark = nextTimeMark;
    // Emptied once per load and not per page: an occurrence on a later page must still find that
    // its series failed on an earlier one.
    m_failedSeries.clear();
    for (;;) {
        CStringA body, dateText;
        DWORD status = 0;
        HRESULT hr = Get(url, body, dateText, status);
        // The retry is made only while no full sync is set on the host. It starts again at the
        // first page, even if the error came on a later one.
        if (hr == QRVN_E_GOOGLE_UPDATED_MIN_TOO_OLD && !(host && host->IsFullSyncRequired())) {
            // Google keeps changes for a limited time only: read the whole calendar instead.
            const int at = first.Find("&updatedMin=");
            const int next = at < 0 ? -1 : first.Find("&", at + 1);
            if (at >= 0 && next >= 0) {
                // Cuts from "&updatedMin=" up to the next "&":
                // "?maxResults=50&updatedMin=T&showDeleted=true" becomes
                // "?maxResults=50&showDeleted=true". The shared text itself is changed, because
                // later page addresses are built from it and must not bring the old mark back.
                first = first.Left(at) + first.Mid(next);
                url = first;
                QLOG_LINE(CString(u"syncall"), 2);
                if (host)
                    host->SetFullSyncRequired(1);
                // The second reply replaces the first and goes through the same failure check
                // below.
                hr = Get(url, body, dateText, status);
            }
        }
        if (FAILED(hr)) {
            const CString text = Utf8ToWide(body.GetString());
            return EventFailure(HandleRequestError(hr, status, nullptr, &text), CString(), __FILE__, __LINE__);
        }
        FILETIME serverTime{};
        hr = ReadServerTime(dateText, serverTime);
        if (hr != 0)
            return hr;
        CParserJSON parser;
        const void* root = nullptr;
        if (!parser.Parse(body.GetString(), &root) || !Json::IsObject(root))
            return EventFailure(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(body.GetString()), __FILE__, __LINE__);
        hr = ReadPage(root, serverTime, newMark);
        if (hr != 0)
            return hr;
        const char* token = Json::GetStringA(root, "nextPageToken");
        if (!token || !*token)
            break;
        // The token is added to the shared query and not to the previous address, so tokens do not
        // pile up and every page repeats the parameters the token was issued for.
        url = first + "&pageToken=" + PercentEncode(CStringA(token));
    }
    nextTimeMark = newMark;
    return 0;
}

// Combines the server time with the calendar's own "updated" into the mark for the next run.
// newMark is written only on success, so the caller's value survives a missing or unreadable time.
HRESULT CSyncStorageGoogleEvents::ReadCalendarMark(const void* root, const FILETIME& serverTime, FILETIME& newMark)
{
    const CString updated = Json::GetStringW(root, "updated");
    if (updated.IsEmpty())
        return EventFailure(QRVN_E_INVALID_DATA, CString(u"updated"), __FILE__, __LINE__);
    QLOG_LINE(updated, 0);
    FILETIME updatedTime{};
    if (!ParseUtcFileTime(updated, updatedTime))
        return EventFailure(QRVN_E_INVALID_DATA, updated, __FILE__, __LINE__);
    newMark = NextTimeMark(serverTime, updatedTime);
    return 0;
}

// Takes over the calendar's properties first and reads the entries last, so that the zone and the
// default reminders of this page are already set when its events are read.
HRESULT CSyncStorageGoogleEvents::ReadPage(const void* root, const FILETIME& serverTime, FILETIME& newMark)
{
    const CString role = Json::GetStringW(root, "accessRole");
    // A missing role is logged and the earlier one stays in force; an unknown role ends the load
    // through ClassifyRole.
    if (role.IsEmpty()) {
        EventFailure(QRVN_E_INVALID_DATA, CString(u"accessRole"), __FILE__, __LINE__);
    } else {
        accessRole = role;
        const HRESULT roleRead = ClassifyRole(role);
        if (roleRead != 0)
            return roleRead;
    }
    const HRESULT markRead = ReadCalendarMark(root, serverTime, newMark);
    if (markRead != 0)
        return markRead;

    calendarTimeZone = Json::GetStringW(root, "timeZone");
    QLOG_LINE(CString(u"TZ-C-") + calendarTimeZone, 0);
    // A zone name that cannot be resolved is logged and does not stop the load.
    if (!ZoneNameToTimeZone(Zones(), calendarTimeZone, calendarZone))
        QLOG_LINE(calendarTimeZone, 2);

    // An absent list leaves the current default reminders alone, while an empty one replaces them
    // with none.
    if (const void* reminders = Json::GetSubObject(root, "defaultReminders")) {
        CReminderSpanArray spans;
        for (unsigned i = 0; i < Json::GetArraySize(reminders); ++i)
            AddReminderElement(Json::GetArrayObject(reminders, i), spans);
        SetDefaultReminders(spans);
    }
    const void* items = Json::GetSubObject(root, "items");
    QLOG_LINE(CString(std::to_string(Json::GetArraySize(items)).c_str()) + u" entries read", 0);
    // A page without an entry list is a success with nothing to read.
    return items ? ReadItems(items) : 0;
}

namespace {

CSyncObj* NewEventRecord()
{
    auto* record = new CSyncObj(3, 0, CString(), new CEventObj);
    return record;
}

bool IsOccurrenceResource(const void* element)
{
    return !Json::GetStringW(element, "recurringEventId").IsEmpty();
}

// A refused item is a problem of that item alone and does not stop the page; any other non-zero
// result does.
bool Passes(HRESULT result)
{
    return result == 0 || result == QRVN_E_ITEMS_REFUSED;
}

} // namespace

// Turns one page into records. Entries that are not occurrences go first, because an occurrence
// may be listed ahead of its series and is attached to the series' record when there is one.
HRESULT CSyncStorageGoogleEvents::ReadItems(const void* items)
{
    HRESULT running = 0;
    for (unsigned i = 0; i < Json::GetArraySize(items); ++i) {
        const void* element = Json::GetArrayObject(items, i);
        if (!Json::IsObject(element) || IsOccurrenceResource(element))
            continue;
        std::unique_ptr<CSyncObj> record(NewEventRecord());
        HRESULT hr = ReadEvent(*record, element);
        if (hr != 0) {
            // A missing value makes only this event unreadable, so the resource is logged and the
            // result lowered to a refusal.
            if (hr == QRVN_E_REPLY_VALUE_MISSING) {
                LogResource(element);
                hr = QRVN_E_ITEMS_REFUSED;
            }
            // An id can be known even though the rest failed. It is remembered so that the second
            // pass refuses the occurrences of this series. An id that was already in the set is
            // logged.
            if (!record->id.IsEmpty()) {
                if (!m_failedSeries.insert(record->id.Std()).second)
                    QLOG_LINE(record->id, 3);
                // The event is on Google but cannot be read: its record stays, without an item, so
                // that the session keeps the local copy instead of taking it for deleted on Google.
                KeepUnreadable(record->id);
            }
            running = hr;
            continue;
        }
        // The host takes the record over. Without a host nothing is released and the record is
        // freed at the end of the round.
        if (host)
            host->AddGoogleRecord(record.release());
        running = 0;
    }
    if (!Passes(running))
        return running;
    for (unsigned i = 0; i < Json::GetArraySize(items); ++i) {
        const void* element = Json::GetArrayObject(items, i);
        if (!Json::IsObject(element) || !IsOccurrenceResource(element))
            continue;
        const CString seriesId = Json::GetStringW(element, "recurringEventId");
        // The lookup covers all records the host holds, so a series from an earlier page is found
        // as well.
        CSyncObj* series = host ? host->FindGoogleRecord(seriesId) : nullptr;
        HRESULT hr = 0;
        if (series && (series->stateFlags & googleevents::kUnreadable) == 0) {
            // The occurrences of a deleted series go with it and are not read.
            if (series->remoteState == syncstate::kDeleted)
                continue;
            hr = ReadEventInstance(series, element, nullptr);
            if (hr == QRVN_E_REPLY_VALUE_MISSING) {
                LogResource(element);
                hr = QRVN_E_ITEMS_REFUSED;
            } else if (!Passes(hr)) {
                QLOG_ERROR(hr, seriesId);
            }
        } else if (series || m_failedSeries.count(seriesId.Std())) {
            hr = EventFailure(QRVN_E_ITEMS_REFUSED, seriesId, __FILE__, __LINE__);
        } else {
            // The series is not among the records, for example when an incremental load lists only
            // the changed occurrence. It then gets a record of its own, marked as standing alone
            // so that ReadModifiedRecords does not judge it as a whole series.
            std::unique_ptr<CSyncObj> record(NewEventRecord());
            record->stateFlags |= syncstate::kStandAloneOccurrence;
            hr = ReadEventInstance(record.get(), element, nullptr);
            if (hr == QRVN_E_REPLY_VALUE_MISSING) {
                LogResource(element);
                hr = QRVN_E_ITEMS_REFUSED;
            } else if (!Passes(hr)) {
                QLOG_ERROR(hr, seriesId);
            }
            if (hr == 0 && host)
                host->AddGoogleRecord(record.release());
        }
        running = hr;
    }
    return Passes(running) ? 0 : running;
}

// Adds a record with an id and no item. An id the host already knows is left alone, so a readable
// record is not joined by an empty one. The flag makes ReadItems refuse the occurrences of this
// series.
void CSyncStorageGoogleEvents::KeepUnreadable(const CString& id)
{
    if (!host || host->FindGoogleRecord(id))
        return;
    auto* record = new CSyncObj(3, 0, id, nullptr);
    record->stateFlags |= googleevents::kUnreadable;
    host->AddGoogleRecord(record);
}

namespace {

// The short list for LoadRecords: what is needed to find an event or occurrence and compare its
// state, without texts or times of the event itself. CheckListedItem can only use properties named
// here.
constexpr char kCheckFields[] =
    "&fields=nextPageToken,timeZone,updated,accessRole,defaultReminders"
    ",items(id,recurringEventId,originalStartTime,sequence,status,updated,organizer,guestsCanModify,"
    "guestsCanInviteOthers,guestsCanSeeOtherGuests)";

bool SameFileTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

} // namespace

// Lists the changes since the mark and checks whether the local records already reflect them, as
// they do after the program's own writes. fullLoadNeeded becomes 1 as soon as one entry differs;
// no event content is read here.
HRESULT CSyncStorageGoogleEvents::LoadRecords(int, int& fullLoadNeeded)
{
    fullLoadNeeded = 0;
    QLOG_LINE(CString(u"Name: ") + collectionName, 0);
    QLOG_LINE(CString(u"ID:   ") + collectionId, 0);
    if (!service)
        return E_POINTER;
    const FILETIME mark = GetSyncTime();
    if (IsZeroFileTime(mark))
        return 0;
    CStringA first = GetEventsUrl(*service, collectionId) + "?maxResults=" + std::to_string(itemsPerRequest).c_str() +
                     "&updatedMin=" + UpdatedMinText(mark);
    if (!wholeObjects)
        first += kCheckFields;
    CStringA url = first;
    FILETIME candidate = mark;
    for (;;) {
        CStringA body, dateText;
        DWORD status = 0;
        HRESULT hr = Get(url, body, dateText, status);
        if (FAILED(hr)) {
            const CString text = Utf8ToWide(body.GetString());
            return EventFailure(HandleRequestError(hr, status, nullptr, &text), CString(), __FILE__, __LINE__);
        }
        FILETIME serverTime{};
        hr = ReadServerTime(dateText, serverTime);
        if (hr != 0)
            return hr;
        // The server time is the fallback mark of this page. It is replaced by the combined mark
        // below when the reply has an "updated" value.
        candidate = serverTime;
        CParserJSON parser;
        const void* root = nullptr;
        if (!parser.Parse(body.GetString(), &root) || !Json::IsObject(root))
            return EventFailure(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(body.GetString()), __FILE__, __LINE__);
        const CString role = Json::GetStringW(root, "accessRole");
        if (role.IsEmpty()) {
            EventFailure(QRVN_E_INVALID_DATA, CString(u"accessRole"), __FILE__, __LINE__);
        } else {
            // A changed role is logged with the old and the new name; the first role ever read is
            // not a change.
            if (role != accessRole && !accessRole.IsEmpty())
                QLOG_LINE(accessRole + u" - " + role, 2);
            accessRole = role;
            // The same roles as the load: a free/busy calendar is read-only, not refused.
            hr = ClassifyRole(role);
            if (hr != 0)
                return hr;
        }
        if (Json::HasMember(root, "updated")) {
            hr = ReadCalendarMark(root, serverTime, candidate);
            if (hr != 0)
                return hr;
        } else {
            EventFailure(QRVN_E_INVALID_DATA, CString(u"updated"), __FILE__, __LINE__);
        }
        if (const void* reminders = Json::GetSubObject(root, "defaultReminders")) {
            CReminderSpanArray spans;
            for (unsigned i = 0; i < Json::GetArraySize(reminders); ++i)
                AddReminderElement(Json::GetArrayObject(reminders, i), spans);
            SetDefaultReminders(spans);
        }
        const void* items = Json::GetSubObject(root, "items");
        QLOG_LINE(CString(std::to_string(Json::GetArraySize(items)).c_str()) + u" entries read", 0);
        // One differing entry settles the answer, so no further entries are compared. The
        // remaining pages are still requested, and their role and default reminders are taken
        // over.
        for (unsigned i = 0; i < Json::GetArraySize(items) && !fullLoadNeeded; ++i) {
            hr = CheckListedItem(Json::GetArrayObject(items, i), fullLoadNeeded);
            if (hr != 0)
                return hr;
        }
        const char* token = Json::GetStringA(root, "nextPageToken");
        if (!token || !*token)
            break;
        url = first + "&pageToken=" + PercentEncode(CStringA(token));
    }
    // The mark moves on only when all entries were already known. Otherwise it must stay, because
    // the full load starts from it and would miss the changes found here.
    if (!fullLoadNeeded) {
        nextTimeMark = candidate;
        SetSyncTime(candidate);
    }
    return 0;
}

// Compares one listed entry with the local record. It returns 0 both for a match and for a
// difference and reports the difference through fullLoadNeeded; a non-zero result means that the
// entry could not be understood.
HRESULT CSyncStorageGoogleEvents::CheckListedItem(const void* item, int& fullLoadNeeded)
{
    CString id = Json::GetStringW(item, "id");
    if (id.IsEmpty())
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"id"), __FILE__, __LINE__);
    const CString updatedText = Json::GetStringW(item, "updated");
    FILETIME updated{};
    // A missing time is tolerated and handled further down, but one that is present and unreadable
    // is an error.
    const bool hasUpdated = Json::HasMember(item, "updated");
    if (hasUpdated && !ParseUtcTimestampToFileTime(updatedText, updated))
        return EventFailure(QRVN_E_ITEMS_REFUSED, updatedText, __FILE__, __LINE__);
    // -1 marks a missing sequence and is stored as 0 below.
    const int sequence = Json::GetInt(item, "sequence", -1);
    const CString seriesId = Json::GetStringW(item, "recurringEventId");
    COleDateTime instanceDate;
    if (!seriesId.IsEmpty()) {
        // Occurrences have no local record of their own id here; they are looked up under their
        // series and then found by their original start.
        id = seriesId;
        const CString text = EventTimeValue(Json::GetSubObject(item, "originalStartTime"));
        bool dateOnly = false;
        if (text.IsEmpty() || !ParseRfc3339(text, instanceDate, dateOnly, true))
            return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"originalStartTime"), __FILE__, __LINE__);
    }
    CSyncObj* local = host ? host->FindLocalRecord(id) : nullptr;
    // An event unknown locally is new and has to be loaded.
    if (!local) {
        fullLoadNeeded = 1;
        return 0;
    }
    // Without a change time there is nothing to compare, so a known event counts as unchanged.
    if (!hasUpdated)
        return 0;
    if (seriesId.IsEmpty()) {
        // The test is for equality and not for later: any difference, even an older time, asks for
        // a load.
        if (!SameFileTime(local->remoteChangeTime, updated))
            fullLoadNeeded = 1;
        return 0;
    }
    CEventObj* series = local->item ? local->item->AsEvent() : nullptr;
    CEventInstance* exception = series && series->IsRecurring() ? series->FindException(instanceDate) : nullptr;
    auto* extra = exception ? dynamic_cast<CSyncExtraInfo*>(exception->GetExtension()) : nullptr;
    // The time matches what was stored when the occurrence was last written or read, so its
    // content is known. A differing sequence is adopted without a load.
    if (extra && SameFileTime(extra->m_googleModified, updated)) {
        if (extra->m_sequence != (sequence < 0 ? 0 : sequence))
            extra->m_sequence = sequence < 0 ? 0 : sequence;
        return 0;
    }
    // Reached when the series has no such exception, the exception has no extension, or its stored
    // time differs.
    fullLoadNeeded = 1;
    return 0;
}

// Maps Google's role to accessCode: owner 1, writer 2, reader 3, freeBusyReader 4. Any other role
// returns a failure, which ends the load or the check, and accessCode keeps its earlier value.
HRESULT CSyncStorageGoogleEvents::ClassifyRole(const CString& role)
{
    if (role == u"owner" || role == u"writer") {
        QLOG_LINE(role, 0);
        accessCode = role == u"owner" ? 1 : 2;
        return 0;
    }
    QLOG_LINE(role, 2);
    if (role == u"reader") {
        accessCode = 3;
        return 0;
    }
    if (role == u"freeBusyReader") {
        accessCode = 4;
        QLOG_LINE(CString(u"The Google Calendar includes only free/busy status."), 2);
        return 0;
    }
    return EventFailure(QRVN_E_GOOGLE_FORBIDDEN, role, __FILE__, __LINE__);
}

// Loads the events and then tidies the host's list: records already handled are removed, and
// series with no occurrence left are marked as deleted.
HRESULT CSyncStorageGoogleEvents::ReadModifiedRecords(int)
{
    HRESULT hr = LoadEvents();
    if (hr != 0)
        return hr;
    if (!host)
        return 0;
    std::vector<CSyncObj*>& records = host->GoogleRecords();
    // Walks backwards because erasing shifts the later entries: removing index 3 leaves 0 to 2,
    // which are still to be visited, where they are.
    for (size_t i = records.size(); i-- > 0;) {
        CSyncObj* record = records[i];
        if (!record)
            continue;
        // The list holds plain pointers, so the record is freed before its entry is erased.
        if (record->stateFlags & syncstate::kHandled) {
            delete record;
            records.erase(records.begin() + long(i));
            continue;
        }
        CEventObj* event = record->item ? record->item->AsEvent() : nullptr;
        // Only a real series with an end is examined. A lone occurrence says nothing about its
        // series, and a series without an end is taken as active without a walk.
        if ((record->stateFlags & syncstate::kStandAloneOccurrence) || !event || !event->IsRecurring() ||
            !event->HasEnd() || HasActiveOccurrence(*event))
            continue;
        // A series whose every occurrence is deleted is gone on Google in all but name.
        QLOG_LINE(record->id, 2);
        // Item and record are both marked, so that code looking at either sees the deletion.
        event->SetStateFlags(itemstate::kDeleted);
        record->remoteState = syncstate::kDeleted;
    }
    return 0;
}

// Tells whether at least one occurrence is left. The pattern is walked first, with exceptions
// taking the place of their pattern dates, and then the exception list is searched. A series of
// three occurrences that are all deleted gives false; an event that does not recur is judged by
// its own deleted flag.
bool CSyncStorageGoogleEvents::HasActiveOccurrence(const CEventObj& event) const
{
    if (!event.IsRecurring())
        return !event.HasStateFlags(itemstate::kDeleted);
    const COleDateTime lowest(1601, 1, 1, 0, 0, 0), highest(4001, 1, 1, 0, 0, 0);
    const double minute = 1.0 / 1440.0;
    // A duration of zero is raised to one minute, so that an occurrence always covers some time in
    // the range test.
    const double length = std::max(double(event.GetDuration()), minute);
    COleDateTime occurrence = event.GetNextOccurrence(event.GetStartDate());
    // A pattern of a few occurrences a day over centuries is never walked whole: the first live one
    // ends the walk, and one past the end date ends it too.
    for (int steps = 0; occurrence.GetStatus() == COleDateTime::valid && occurrence < highest && steps < 100000;
         ++steps) {
        if (event.HasEnd() && event.GetEndDate().GetStatus() == COleDateTime::valid && event.GetEndDate() < occurrence)
            break;
        // A deleted exception cancels its pattern date. Any other exception counts with its own
        // start and duration, which may have been moved.
        const CEventInstance* exception = event.FindException(occurrence);
        if (!exception || !exception->IsDeleted()) {
            const COleDateTime start = exception ? exception->GetStart() : occurrence;
            const double span = exception ? std::max(double(exception->GetDuration()), minute) : length;
            if (double(start) + span > double(lowest) && start.GetStatus() == COleDateTime::valid && start < highest)
                return true;
        }
        const COleDateTime next = event.GetNextByPattern(occurrence);
        // The next date must be strictly later. Without this test a pattern that returns the same
        // or an earlier date would repeat until the step limit.
        if (!(next > occurrence))
            break;
        occurrence = next;
    }
    // Catches live exceptions that the walk did not meet, for instance because it ended at the end
    // date or at the step limit. They are judged by their instance date and not by a moved start.
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        const CEventInstance* exception = event.GetExceptionAt(i);
        if (exception && !exception->IsDeleted() && exception->GetInstanceDate() >= lowest &&
            exception->GetInstanceDate() < highest)
            return true;
    }
    return false;
}

// Requests an address and parses the reply. The caller supplies the parser, so that it lives on
// while root is being read. httpStatus is set before the result is checked and is therefore valid
// after a failed request too.
HRESULT CSyncStorageGoogleEvents::GetJson(const CStringA& url, CParserJSON& parser, const void*& root, int& httpStatus)
{
    CStringA body, dateText;
    DWORD status = 0;
    const HRESULT hr = Get(url, body, dateText, status);
    httpStatus = int(status);
    if (FAILED(hr)) {
        const CString text = Utf8ToWide(body.GetString());
        return EventFailure(HandleRequestError(hr, status, nullptr, &text), CString(), __FILE__, __LINE__);
    }
    if (!parser.Parse(body.GetString(), &root))
        return EventFailure(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(body.GetString()), __FILE__, __LINE__);
    return 0;
}

// Reads one event again into an existing record and, for a series, its occurrences as well. That
// takes two requests: the event by its id, then the list of entries with the same iCalUID.
HRESULT CSyncStorageGoogleEvents::ReloadRecord(CSyncObj& record, int showDeleted, int& httpStatus)
{
    httpStatus = 0;
    if (record.id.IsEmpty())
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"no id"), __FILE__, __LINE__);
    // Flags from the earlier reading are dropped before the request, so they are gone even if the
    // reload then fails.
    record.stateFlags = 0;
    record.recordFlags[0] = 0;
    if (record.item)
        record.item->ClearStateFlags(itemstate::kRecurring);
    CParserJSON parser;
    const void* root = nullptr;
    HRESULT hr = GetJson(GetEventUrl(*service, collectionId, record.id), parser, root, httpStatus);
    if (hr != 0)
        return hr;
    hr = ReadEvent(record, root);
    if (hr != 0) {
        if (hr == QRVN_E_REPLY_VALUE_MISSING) {
            LogResource(root);
            hr = QRVN_E_ITEMS_REFUSED;
        }
        return EventFailure(hr, record.id, __FILE__, __LINE__);
    }
    const CEventObj* event = record.item ? record.item->AsEvent() : nullptr;
    // A deleted or single event has no occurrences to fetch, so the second request is saved.
    if (record.remoteState == syncstate::kDeleted || !event || !event->IsRecurring())
        return 0;
    const CString uid = Json::GetStringW(root, "iCalUID");
    if (uid.IsEmpty())
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"iCalUID"), __FILE__, __LINE__);
    CStringA url = GetEventsUrl(*service, collectionId) + "?iCalUID=" + PercentEncode(WideToUtf8(uid.GetString()));
    // Cancelled occurrences are listed only if the caller asks for them.
    if (showDeleted)
        url += "&showDeleted=true";
    CParserJSON listParser;
    const void* list = nullptr;
    // httpStatus now reports this second request and no longer the first.
    hr = GetJson(url, listParser, list, httpStatus);
    if (hr != 0)
        return hr;
    const void* items = Json::GetSubObject(list, "items");
    for (unsigned i = 0; i < Json::GetArraySize(items); ++i) {
        const void* element = Json::GetArrayObject(items, i);
        // The list contains the series itself too, which was already read above.
        if (Json::GetStringW(element, "recurringEventId").IsEmpty())
            continue;
        hr = ReadEventInstance(&record, element, nullptr);
        // An occurrence with a missing value is logged and passed over, and a refused one is
        // passed over as well. Any other failure ends the reload, with the occurrences read so far
        // already in the record.
        if (hr == QRVN_E_REPLY_VALUE_MISSING)
            LogResource(element);
        else if (!Passes(hr))
            return EventFailure(hr, record.id, __FILE__, __LINE__);
    }
    return 0;
}
