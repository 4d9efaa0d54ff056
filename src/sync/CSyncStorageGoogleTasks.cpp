/*
 * Synchronizes one Google Tasks list: it asks whether anything changed, loads the tasks, writes
 * single tasks and checks for changes made on Google in the meantime. CheckForChanges and
 * LoadTasks ask from the stored sync time on. LoadTasks then sets nextTimeMark, and LoadRecords
 * asks from that mark and moves both marks on if it finds nothing new, so it needs the mark of an
 * earlier load. A write goes from TaskToJson through Send to ReadWriteAnswer, which puts Google's
 * id and change time into the record.
 */
#include "sync/CSyncStorageGoogleTasks.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "core/text/UrlEncoding.h"
#include "items/CTaskObj.h"
#include "online/CServiceGCal.h"
#include "online/GoogleApiUrls.h"
#include "online/HttpDates.h"
#include "sync/CSyncManBase.h"
#include "sync/CSyncObj.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/GoogleLocalMarks.h"
#include "sync/GoogleTaskJson.h"
#include "sync/GoogleTimeMarks.h"
#include "sync/IGoogleSessionHost.h"

#include <algorithm>
#include <memory>
#include <string>

using Json = CParserJSON;

namespace {

constexpr int kTaskKind = 6;
// A FILETIME counts steps of 100 nanoseconds, so 10000 of them make one millisecond.
constexpr uint64_t kTicksPerMillisecond = 10000;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t FileTimeTicks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

FILETIME TicksToFileTime(uint64_t ticks) { return FILETIME{DWORD(ticks), DWORD(ticks >> 32)}; }

// The mark after a listing: the answer's "Date" holds whole seconds and "updatedMin" includes it, so
// the tasks of the mark's own second would be listed by every next run. Everything listed is known as
// it is, and nothing listed is newer than the listing itself: the mark may pass the newest listed.
FILETIME MarkPastListing(const FILETIME& serverTime, uint64_t newestListed)
{
    // A newestListed of 0 means that no task was listed. With a "Date" of 12:00:05.000 and a
    // newest task of 12:00:05.400 the mark becomes 12:00:05.401, so the next run no longer lists
    // that task. With a newest task of 12:00:03.000 the "Date" itself is the mark.
    if (newestListed == 0 || newestListed + kTicksPerMillisecond <= FileTimeTicks(serverTime))
        return serverTime;
    return TicksToFileTime(newestListed + kTicksPerMillisecond);
}
constexpr int kUnauthorized = 401;

// Starts with "&", so it can only be added to an address that already has a "?".
CStringA UpdatedMin(const FILETIME& localMark)
{
    return CStringA("&updatedMin=") + WideToUtf8(FileTimeToIsoText(localMark).GetString());
}

CString JsonText(const void* value)
{
    return Json::WriteDocument(value);
}

} // namespace

CSyncStorageGoogleTasks::CSyncStorageGoogleTasks(int side, const CGoogleAccountInfo& account, CServiceGCal* service,
                                                 CGoogleFolderInfo* folder)
    : CSyncStorageGoogleRecordSave(side, account, service, folder), m_folder(folder)
{
}

CSyncStorageGoogleTasks::~CSyncStorageGoogleTasks() = default;

const CSyncStorageGoogleRecordSave::SaveKind& CSyncStorageGoogleTasks::Kind() const
{
    // A task list may answer "invalid resource id" for a task it dropped: the task is added anew.
    static const SaveKind kind{u"Updating Google Tasks...", QRVN_E_GOOGLE_INVALID_RESOURCE_ID};
    // The object is static, so the returned reference stays valid for the callers in the save
    // loop.
    return kind;
}

// Dereferences service, so the pointer must be set before this or anything built on it is called.
CStringA CSyncStorageGoogleTasks::TasksUrl() const { return GetTasksUrl(*service, collectionId); }

CStringA CSyncStorageGoogleTasks::TaskUrl(const CSyncObj& record) const
{
    // The id is encoded so that it stays a single part of the path.
    return TasksUrl() + "/" + PercentEncode(WideToUtf8(record.id.GetString()));
}

// Opens the query with "?", so later parts, including the page token that WalkPages adds, are
// joined with "&".
CStringA CSyncStorageGoogleTasks::PageBase() const
{
    return TasksUrl() + "?maxResults=" + std::to_string(itemsPerRequest).c_str();
}

HRESULT CSyncStorageGoogleTasks::ReadFailure(HRESULT code, DWORD status, const CStringA& body)
{
    const CString text = Utf8ToWide(body.GetString());
    return HandleRequestError(code, status, nullptr, &text);
}

HRESULT CSyncStorageGoogleTasks::CheckForChanges(int, int& changed)
{
    // "Changed" is the answer until something proves otherwise, so a way out without a comparison
    // leads to a load and not to a missed change. Only a fast run answers "unchanged" without
    // asking.
    changed = 1;
    if (!service)
        return E_POINTER;
    service->EnsureHandle();
    if (host && host->IsFastRun()) {
        changed = 0;
        return 0;
    }
    const FILETIME mark = GetSyncTime();
    // Without a mark, or with one that is too old, there is no time to ask from. The result stays
    // "changed" and no request is sent.
    if (IsZeroFileTime(mark) || LocalMarkAgeDays(mark) > kMaxLocalMarkAgeDays) {
        QLOG_LINE(CString(u"0"), 0);
        return 0;
    }
    if (owner)
        owner->ShowProgressText(CString(u"Connecting to Google Tasks..."));
    // One entry is enough to know that something changed, so only one is requested, and only its
    // id. Deleted and hidden tasks are included because they are changes too.
    const CStringA url = TasksUrl() + "?maxResults=1" + UpdatedMin(mark) +
                         "&showDeleted=true&showHidden=true&fields=items(id)";
    ListPage page;
    const HRESULT hr = ReadListPage(url, page, QRVN_E_REPLY_NOT_JSON, true);
    SaveAccountIfChanged();
    if (page.requestFailed) {
        CString line;
        line.Format(u"Unable to connect to Google Tasks [%#010x]", unsigned(page.status));
        QLOG_LINE(line, 0);
        // The low 16 bits hold the HTTP status: 0x80190191 gives 0x191, which is 401.
        if ((page.status & 0xFFFF) == kUnauthorized) {
            // The load that follows renews the grant or reports it; the check only says "changed".
            QLOG_ERROR(HRESULT(page.status), Utf8ToWide(page.body.GetString()));
            return 0;
        }
        return ReadFailure(hr, page.status, page.body);
    }
    if (hr != 0)
        return hr;
    EndChangeCheck(Json::GetArraySize(Json::GetSubObject(page.root, "items")), page.serverTime, changed);
    return 0;
}

HRESULT CSyncStorageGoogleTasks::LoadTasks()
{
    if (!service)
        return E_POINTER;
    if (SkipLoadOfFastRun())
        return 0;
    QLOG_LINE(CString(u"Name: ") + collectionName, 0);
    QLOG_LINE(CString(u"ID:   ") + collectionId, 0);
    CStringA base = PageBase();
    const FILETIME mark = GetSyncTime();
    // A time limit is added only when no full run is required and the mark is set and young
    // enough. Otherwise the whole list is loaded; a mark that is too old is also logged.
    if (!(host && host->IsFullSyncRequired()) && !IsZeroFileTime(mark)) {
        if (LocalMarkAgeDays(mark) <= kMaxLocalMarkAgeDays)
            base += UpdatedMin(mark);
        else
            QLOG_LINE(FileTimeToIsoText(mark), 2);
    }
    base += "&showDeleted=true&showHidden=true";
    FILETIME serverTime{};
    uint64_t newest = 0;
    const PageWalk walk{u"Loading data from Google Tasks...", u"Processing data from Google Tasks...",
                        QRVN_E_REPLY_NOT_JSON, true};
    // newest is captured by reference and grows over all pages, because the mark must pass the
    // newest task of the whole listing and not just that of the last page.
    const HRESULT hr = WalkPages(base, walk, [this, &newest](const ListPage& page, bool&) {
        const void* items = Json::GetSubObject(page.root, "items");
        const unsigned count = Json::GetArraySize(items);
        QLOG_LINE(CString(std::to_string(count).c_str()) + u" entries read", 0);
        for (unsigned i = 0; i < count; ++i) {
            const HRESULT taken = TakeTask(Json::GetArrayObject(items, i), items, newest);
            if (taken != 0)
                return taken;
        }
        return HRESULT(0);
    }, serverTime);
    if (hr != 0)
        return hr;
    // Set only after every page was taken. A load that breaks off leaves the earlier mark in
    // place.
    nextTimeMark = MarkPastListing(serverTime, newest);
    return 0;
}

HRESULT CSyncStorageGoogleTasks::TakeTask(const void* element, const void* items, uint64_t& newest)
{
    if (!Json::IsObject(element)) {
        QLOG_LINE(JsonText(items), 3);
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"items"));
    }
    // The unique_ptr frees the record if the task can't be read. Ownership is given up only once
    // the record is complete.
    auto record = std::make_unique<CSyncObj>(kTaskKind, 0, CString(), new CTaskObj);
    const HRESULT read = JsonToTask(*record, element);
    if (read != 0) {
        // A task that is on Google but cannot be read must not look deleted to a full run.
        QLOG_LINE(JsonText(element), 3);
        return QLOG_ERROR(read, CString(u"A task that cannot be read stops the load"));
    }
    newest = std::max(newest, FileTimeTicks(record->remoteChangeTime));
    // From here the host owns the record. Without a host it is deleted at the end, after the log
    // call, which still uses it.
    CSyncObj* taken = record.release();
    if (host)
        host->AddGoogleRecord(taken);
    if (owner)
        owner->LogReadRecord(0, CString(u"READ"), *taken, taken->remoteState, __FILE__, __LINE__);
    if (!host)
        delete taken;
    return 0;
}

// Finds changes made on Google since the load. If nextTimeMark is still zero it sends no request
// and reports "unchanged".
HRESULT CSyncStorageGoogleTasks::LoadRecords(int, int& changed)
{
    changed = 0;
    QLOG_LINE(CString(u"Name: ") + collectionName, 0);
    QLOG_LINE(CString(u"ID:   ") + collectionId, 0);
    if (!service)
        return E_POINTER;
    if (IsZeroFileTime(nextTimeMark))
        return 0;
    const CStringA base = PageBase() + UpdatedMin(nextTimeMark) + "&showDeleted=true&showHidden=true";
    const PageWalk walk{u"Loading updated data from Google Tasks...", u"Processing updated data from Google Tasks...",
                        googletasks::kNotJsonInCheck, true};
    uint64_t newest = 0;
    const HRESULT hr = CheckListedEntries(base, walk, "items",
                                          [this, &newest](const void* entry, const void* list, int& found) {
                                              return CheckListedTask(entry, list, found, newest);
                                          },
                                          changed);
    if (hr != 0 || changed)
        return hr;
    // The check moved both marks to its "Date"; this run's own writes lie in that second.
    nextTimeMark = MarkPastListing(nextTimeMark, newest);
    // CheckListedEntries has already stored the plain "Date" as sync time, so the corrected mark
    // must be stored again or the two marks would differ.
    SetSyncTime(nextTimeMark);
    return 0;
}

// Compares one listed task with the local record of the same id. An id that is not known locally
// is a change, so without a host every listed task counts as one. A task without an id or a
// readable "updated" ends the check with an error instead of passing as unchanged.
HRESULT CSyncStorageGoogleTasks::CheckListedTask(const void* element, const void* items, int& changed,
                                                 uint64_t& newest)
{
    if (!Json::IsObject(element)) {
        QLOG_LINE(JsonText(items), 3);
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"items"));
    }
    const CString id = Json::GetStringW(element, "id");
    if (id.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"id"));
    const CString updatedText = Json::GetStringW(element, "updated");
    FILETIME updated{};
    if (updatedText.IsEmpty() || !ParseUtcTimestampToFileTime(updatedText, updated))
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"updated: ") + updatedText);
    const bool deleted = Json::GetBool(element, "deleted", 0) != 0;
    // Raised before the comparison, so that tasks found unchanged also push the mark forward.
    newest = std::max(newest, FileTimeTicks(updated));
    const CSyncObj* local = host ? host->FindLocalRecord(id) : nullptr;
    if (!local) {
        changed = 1;
        return 0;
    }
    // ReadWriteAnswer stores Google's "updated" in remoteChangeTime, so the same value here means
    // nothing happened since. A task deleted on both sides is settled whatever its time, as
    // DeleteItem takes the time from the answer's "Date" instead.
    const bool unchanged = SameTimeMark(local->remoteChangeTime, updated) ||
                           (deleted && local->localState == syncstate::kDeleted);
    if (!unchanged)
        changed = 1;
    return 0;
}

HRESULT CSyncStorageGoogleTasks::DeleteTask(CSyncObj& record, DWORD* status)
{
    return DeleteItem(TaskUrl(record), record, status);
}

HRESULT CSyncStorageGoogleTasks::InsertTask(CSyncObj& record, DWORD* status) { return Write(record, status, true); }

HRESULT CSyncStorageGoogleTasks::UpdateTask(CSyncObj& record, DWORD* status) { return Write(record, status, false); }

// Serves both insert and update. They differ in verb and address, in whether the answer must bring
// an id, and in the fields set at the end.
HRESULT CSyncStorageGoogleTasks::Write(CSyncObj& record, DWORD* outStatus, bool insert)
{
    if (outStatus)
        *outStatus = 0;
    // A stop is noticed before anything is sent. The code returned is not one that SaveRecords
    // passes over, so it ends the pass as well.
    if (IsSyncStopRequested())
        return QLOG_ERROR(QRVN_E_SYNC_STOPPED, CString(insert ? u"insert" : u"update"));
    if (!service)
        return E_POINTER;
    CStringA json;
    HRESULT hr = TaskToJson(record, json);
    if (hr != 0)
        return hr;
    CStringA response, dateText;
    DWORD status = 0;
    CString sent;
    hr = Send(insert ? "POST" : "PUT", insert ? TasksUrl() : TaskUrl(record), json, response, dateText, status, &sent);
    if (outStatus)
        *outStatus = status;
    // The handler gets the JSON that was sent, while DeleteItem, which has no body, hands over the
    // answer.
    if (FAILED(hr))
        return HandleRequestError(hr, status, &record, &sent);
    hr = ReadWriteAnswer(record, response, insert);
    if (hr != 0 || !insert)
        return hr;
    // Reached only after an insert whose answer was complete. An update has already returned and
    // keeps its stamp.
    record.stamp = 0;
    record.syncDataAction = syncstate::kAdd;
    return 0;
}

HRESULT CSyncStorageGoogleTasks::ReadWriteAnswer(CSyncObj& record, const CStringA& response, bool insert)
{
    CParserJSON parser;
    const void* root = nullptr;
    // An answer that is valid JSON but not an object is refused as well, because the fields below
    // are read from an object.
    if (!parser.Parse(response.GetString(), &root) || !Json::IsObject(root))
        return QLOG_ERROR(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(response.GetString()));
    // Only an insert brings a new id; an update was addressed by the id the record already has.
    // Later updates and deletes build their address from it, so an insert without one can't be
    // accepted.
    if (insert) {
        const CString id = Json::GetStringW(root, "id");
        if (id.IsEmpty())
            return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, CString(u"id"));
        record.id = id;
        if (diagnostic)
            QLOG_LINE(id, 0);
    }
    const CString updatedText = Json::GetStringW(root, "updated");
    FILETIME updated{};
    // QRVN_E_ITEMS_REFUSED is the code that SaveRecords goes past, so an incomplete answer costs
    // this record only, while a body that is not JSON returns a code that stops the pass.
    if (updatedText.IsEmpty() || !ParseUtcTimestampToFileTime(updatedText, updated))
        return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, CString(u"updated: ") + updatedText);
    record.remoteChangeTime = updated;
    return 0;
}
