/*
 * Writes pending changes to Google one record at a time and reads Google's lists page by page.
 * SaveChanges leads through SaveRecordChanges and SaveRecords to SaveRecord, which calls the
 * kind's add, update or delete. The outcome comes back as a code, in the record's flags and
 * actions, and in the counters. Between the passes DeleteForRecreation rewrites a record so that
 * SaveRecord later sees a plain addition. The list helpers build on each other: ReadListPage
 * fetches one page, WalkPages follows the tokens, and CheckListedEntries moves the time marks only
 * after a whole walk without a change.
 */
#include "sync/CSyncStorageGoogleRecordSave.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/StringConversions.h"
#include "core/text/UrlEncoding.h"
#include "online/CServiceGCal.h"
#include "online/GzipBodies.h"
#include "sync/CSyncManBase.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleLocalMarks.h"
#include "sync/IGoogleSessionHost.h"

#include <string>

namespace {

bool IsSettledAsGone(HRESULT code) { return code == QRVN_E_GOOGLE_NOT_FOUND; }

// The codes with which a re-creation's delete still lets the record be added anew.
bool ToleratedOnRecreate(HRESULT code, HRESULT kindCode)
{
    // A kindCode of 0 means the kind has no further code, so it is ruled out before the
    // comparison. QRVN_E_GOOGLE_DELETED is missing here because DeleteForRecreation tests it
    // itself and also sets syncDataAction for it.
    return code == QRVN_E_ITEMS_REFUSED || code == QRVN_E_GOOGLE_FORBIDDEN || code == QRVN_E_GOOGLE_NOT_FOUND ||
           code == QRVN_E_GOOGLE_CANNOT_MODIFY_EVENT || (kindCode != 0 && code == kindCode);
}

// The width of 10 counts the "0x", so a localUid of 42 is written as 0x0000002a. The callers leave
// the id out only when Google was unavailable.
CString OutcomeLine(HRESULT code, DWORD status, const CSyncObj& record, bool withId)
{
    CString line;
    line.Format(u"%#010x %u %#010x", unsigned(code), unsigned(status), unsigned(record.localUid));
    if (withId)
        line += CString(u" ") + record.id;
    return line;
}

} // namespace

bool CSyncStorageGoogleRecordSave::Selected(const CSyncObj& record, const GoogleSaveCounters& counters) const
{
    // Without a restriction every record passes. In a restricted run one of the two bits is
    // enough: 0x400000 alone gives a result other than 0.
    return !counters.restricted || (record.recordFlags[0] & googlesave::kSelected) != 0;
}

void CSyncStorageGoogleRecordSave::ShowItem(const CSyncObj& record) const
{
    if (!owner)
        return;
    owner->ShowProgressItem(record.item ? record.item->GetStoredName() : CString(u"<deleted>"));
}

// The callers pass their own __LINE__, so the log entry points to the branch that decided the
// outcome and not to this helper.
void CSyncStorageGoogleRecordSave::LogOperation(int level, const char16_t* word, const CSyncObj& record, BYTE action,
                                                int line) const
{
    if (owner)
        owner->LogRecordOperation(level, CString(word), record, action, __FILE__, line);
}

HRESULT CSyncStorageGoogleRecordSave::SaveChanges(int first, int end)
{
    // Starts from zero so that the counts of an earlier save don't add to this one.
    saveCounters = GoogleSaveCounters{};
    saveCounters.restricted = restrictedSave;
    saveCounters.first = first;
    saveCounters.end = end;
    return SaveRecordChanges(saveCounters);
}

HRESULT CSyncStorageGoogleRecordSave::SaveRecordChanges(GoogleSaveCounters& counters)
{
    if (!host)
        return E_POINTER;
    if (!counters.restricted) {
        QLOG_LINE(CString(Kind().updatingText), 0);
        if (owner)
            owner->ShowProgressText(CString(Kind().updatingText));
    }
    QLOG_LINE(CString(u"standard"), 0);
    if (owner)
        owner->ShowProgressItem(CString());
    HRESULT hr = SaveRecords(counters, false);
    if (hr != 0)
        return QLOG_ERROR(hr, CString(u"first pass"));

    // The deletes run after the whole first pass and before the second, because the second pass
    // can only add a record whose old item is out of the way.
    std::vector<CSyncObj*>& records = host->GoogleRecords();
    for (int i = counters.first; i < counters.end && i < int(records.size()); ++i) {
        CSyncObj* record = records[size_t(i)];
        const int both = googlesave::kSecondPass | googlesave::kRecreate;
        // Both marks are needed: with 0x1000000 alone the masked value differs from 0x3000000, and
        // the record goes to the second pass as it is. Records whose request already failed are
        // left out, and so is every action but an update, since only an update has an old item to
        // replace.
        if (!record || !Selected(*record, counters) || (record->recordFlags[1] & googlesync::kRequestFailed) ||
            (record->recordFlags[0] & both) != both || record->remoteAction != syncstate::kUpdate)
            continue;
        // A delete that fails for good ends the save here, before the second pass, so nothing is
        // added next to an item that may still exist.
        hr = DeleteForRecreation(*record, counters);
        if (hr != 0)
            return QLOG_ERROR(hr, CString(u"re-creation"));
    }

    if (owner)
        owner->ShowProgressItem(CString());
    hr = SaveRecords(counters, true);
    if (hr != 0)
        return QLOG_ERROR(hr, CString(u"second pass"));
    if (!counters.restricted) {
        // Skipped and failed records are not part of this number: 3 added, 2 updated, 1 deleted
        // and 2 skipped give 6. A re-created record counts once, as added, because its successful
        // delete raises no counter.
        const int processed = counters.added + counters.updated + counters.deleted + counters.restored;
        QLOG_LINE(CString(std::to_string(processed).c_str()) + u" entries processed", 0);
    }
    return 0;
}

HRESULT CSyncStorageGoogleRecordSave::DeleteForRecreation(CSyncObj& record, GoogleSaveCounters& counters)
{
    // Must be set before the request: DeleteItem reads remoteAction, and with kDelete it takes
    // "not found" for a success.
    record.remoteAction = syncstate::kDelete;
    ShowItem(record);
    DWORD status = 0;
    const HRESULT hr = DeleteOnGoogle(record, status);
    if (hr == 0) {
        LogOperation(0, u"DELETE", record, syncstate::kDelete, __LINE__);
        record.recordFlags[1] |= googlesave::kDoneOnGoogle;
    } else if (hr == QRVN_E_GOOGLE_DELETED || ToleratedOnRecreate(hr, Kind().toleratedOnRecreate)) {
        record.recordFlags[1] &= ~googlesync::kRequestFailed;
        if (hr == QRVN_E_GOOGLE_DELETED)
            record.syncDataAction = syncstate::kDelete;
        QLOG_LINE(OutcomeLine(hr, status, record, true), 2);
        LogOperation(2, u"DELETE", record, syncstate::kDelete, __LINE__);
        ++counters.skipped;
    } else if (hr == QRVN_E_GOOGLE_UNAVAILABLE) {
        QLOG_LINE(OutcomeLine(hr, status, record, false), 3);
        return hr;
    } else {
        ++counters.failed;
        QLOG_LINE(OutcomeLine(hr, status, record, true), 3);
        LogOperation(3, u"DELETE", record, syncstate::kDelete, __LINE__);
        return hr;
    }
    // Gone on Google one way or another: the second pass adds it as a new item.
    record.remoteAction = syncstate::kAdd;
    // The old id belongs to the deleted item. The addition gets a new one from Google.
    record.id.Empty();
    record.recordFlags[1] = 0;
    record.remoteState = syncstate::kUnknown;
    record.flags = 0;
    record.stateFlags = 0;
    record.recordFlags[0] = googlesave::kSecondPass | googlesave::kRecreate;
    return 0;
}

// The result of a record is looked at when the loop reaches the next index, so a failure stops the
// pass before another request goes out. A failure at the last index is caught after the loop.
// QRVN_E_ITEMS_REFUSED concerns one record only: the pass goes on, and if it is the last result
// the pass still returns 0.
HRESULT CSyncStorageGoogleRecordSave::SaveRecords(GoogleSaveCounters& counters, bool secondPass)
{
    if (!host)
        return E_POINTER;
    std::vector<CSyncObj*>& records = host->GoogleRecords();
    HRESULT last = 0;
    // The range is also cut to the size of the list, so an end beyond the last record is harmless.
    for (int i = counters.first; i < counters.end && i < int(records.size()); ++i) {
        if (last != 0 && last != QRVN_E_ITEMS_REFUSED)
            return QLOG_ERROR(last, CString(u"The save stops"));
        CSyncObj* record = records[size_t(i)];
        // The mark is turned into a bool and compared with secondPass, so each record belongs to
        // exactly one pass: one with the mark is passed over when secondPass is false and taken
        // when it is true.
        if (!record || !Selected(*record, counters) ||
            ((record->recordFlags[0] & googlesave::kSecondPass) != 0) != secondPass)
            continue;
        last = SaveRecord(*record, counters);
    }
    if (owner)
        owner->ShowProgressItem(CString());
    if (last == QRVN_E_ITEMS_REFUSED)
        return 0;
    if (last != 0)
        QLOG_ERROR(last, CString(u"The save stops"));
    return last;
}

// Sends the record's remoteAction and turns the answer into flags, actions and one counter. A
// result of 0 lets the pass go on; this covers records with nothing to do and items already gone
// from Google.
HRESULT CSyncStorageGoogleRecordSave::SaveRecord(CSyncObj& record, GoogleSaveCounters& counters)
{
    const BYTE action = record.remoteAction;
    if (action == syncstate::kNone)
        return 0;
    const char16_t* word = action == syncstate::kAdd      ? u"ADD"
                           : action == syncstate::kUpdate ? u"UPDATE"
                           : action == syncstate::kDelete ? u"DELETE"
                                                          : nullptr;
    // An unknown action sends no request. The record is marked as failed, and the returned code
    // ends the pass.
    if (!word) {
        record.recordFlags[1] |= googlesync::kRequestFailed;
        return QLOG_ERROR(QRVN_E_INVALID_DATA, CString(std::to_string(int(action)).c_str()));
    }
    ShowItem(record);
    DWORD status = 0;
    const HRESULT hr = action == syncstate::kAdd      ? AddOnGoogle(record, status)
                       : action == syncstate::kUpdate ? UpdateOnGoogle(record, status)
                                                      : DeleteOnGoogle(record, status);
    if (hr == 0) {
        LogOperation(0, word, record, action, __LINE__);
        record.recordFlags[1] |= googlesave::kDoneOnGoogle;
        record.syncDataAction = action;
        // The conditional expression yields the counter itself and not a copy, so the increment
        // reaches the right field.
        ++(action == syncstate::kAdd ? counters.added : action == syncstate::kUpdate ? counters.updated : counters.deleted);
        return 0;
    }
    // An addition is excluded because it has no item on Google that could be gone. For it, "not
    // found" is an ordinary failure and is counted below.
    if (IsSettledAsGone(hr) && action != syncstate::kAdd) {
        // Not on Google any more: settled as deleted there, and an update deletes the local item too.
        record.recordFlags[1] &= ~googlesync::kRequestFailed;
        if (action == syncstate::kUpdate) {
            record.localAction = syncstate::kDelete;
            record.remoteState = syncstate::kDeleted;
        }
        record.syncDataAction = syncstate::kDelete;
        QLOG_LINE(OutcomeLine(hr, status, record, true), 2);
        LogOperation(2, word, record, action, __LINE__);
        ++counters.skipped;
        return 0;
    }
    // Ends the pass without raising the failed count, as in DeleteForRecreation.
    if (hr == QRVN_E_GOOGLE_UNAVAILABLE) {
        QLOG_LINE(OutcomeLine(hr, status, record, false), 3);
        return hr;
    }
    ++counters.failed;
    QLOG_LINE(OutcomeLine(hr, status, record, true), 3);
    LogOperation(3, word, record, action, __LINE__);
    return hr;
}

HRESULT CSyncStorageGoogleRecordSave::Send(const char* verb, const CStringA& url, const CStringA& json,
                                           CStringA& response, CStringA& dateText, DWORD& status, CString* sentText)
{
    response.Empty();
    dateText.Empty();
    status = 0;
    if (!service)
        return E_POINTER;
    HttpHeaderList headers;
    CStringA body = json;
    // PrepareJsonBody works on the copy in body, which may hold gzip data afterwards. An empty
    // json means a request without a body, such as the one DeleteItem sends.
    const bool compressed = !json.IsEmpty() ? PrepareJsonBody(*service, body, headers) : false;
    if (json.IsEmpty())
        headers = ReadHeaders();
    service->EnsureHandle();
    if (service->DefaultHeaders().empty())
        service->BuildUserAgent();
    CStringA finalAddress;
    // The payload is built from body's buffer and length, so body must stay unchanged until
    // ExecuteWithRetry has returned.
    const HttpRequestBody payload = json.IsEmpty() ? HttpRequestBody{}
                                                   : HttpRequestBody{body.GetString(), size_t(body.GetLength())};
    const HRESULT hr =
        service->ExecuteWithRetry(verb, url, headers, payload, nullptr, response, finalAddress, dateText, status);
    // The request is over, so body can be unpacked in place. Without this step the log would
    // receive gzip bytes instead of JSON.
    if (FAILED(hr) && sentText) {
        if (compressed)
            GzipDecompressString(body);
        *sentText = Utf8ToWide(body.GetString());
    }
    return hr;
}

HRESULT CSyncStorageGoogleRecordSave::DeleteItem(const CStringA& url, CSyncObj& record, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    CStringA response, dateText;
    DWORD status = 0;
    const HRESULT hr = Send("DELETE", url, CStringA(), response, dateText, status, nullptr);
    if (outStatus)
        *outStatus = status;
    if (FAILED(hr)) {
        const CString text = Utf8ToWide(response.GetString());
        const HRESULT mapped = HandleRequestError(hr, status, &record, &text);
        // Tests the request's own code, not the mapped one, because HandleRequestError may return
        // another. In the accepted case its result is dropped.
        if (hr == QRVN_E_GOOGLE_NOT_FOUND &&
            (record.remoteAction == syncstate::kDelete || (host && host->IsFullSyncRequired()))) {
            // Already gone: that is what the deletion wanted.
            record.syncDataAction = syncstate::kDelete;
            return 0;
        }
        return mapped;
    }
    FILETIME serverTime{};
    // An unreadable "Date" doesn't undo the deletion: it is logged, the record keeps its earlier
    // remoteChangeTime and the result is still 0.
    if (ReadLocalServerTime(dateText, serverTime))
        record.remoteChangeTime = serverTime;
    else
        QLOG_LINE(Utf8ToWide(dateText.GetString()), 3);
    return 0;
}

HRESULT CSyncStorageGoogleRecordSave::ReadListPage(const CStringA& url, ListPage& page, HRESULT notJson,
                                                   bool dateRequired)
{
    CStringA dateText;
    const HRESULT hr = Get(url, page.body, dateText, page.status);
    // Lets the caller tell a failed request, which still needs HandleRequestError, from a bad
    // "Date" or body, which is already logged here.
    page.requestFailed = FAILED(hr);
    if (page.requestFailed)
        return hr;
    if (!ReadLocalServerTime(dateText, page.serverTime)) {
        QLOG_LINE(Utf8ToWide(dateText.GetString()), 3);
        if (dateRequired)
            return QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"Date"));
    }
    if (!page.parser.Parse(page.body.GetString(), &page.root)) {
        CString where;
        where.Format(u"%s : %d", Utf8ToWide(page.parser.GetParseError()).GetString(), page.parser.GetErrorOffset());
        QLOG_LINE(where, 0);
        return QLOG_ERROR(notJson, Utf8ToWide(page.body.GetString()));
    }
    return 0;
}

// Each round uses a new ListPage, so takePage must copy whatever it wants to keep beyond its call.
HRESULT CSyncStorageGoogleRecordSave::WalkPages(const CStringA& base, const PageWalk& walk,
                                                const std::function<HRESULT(const ListPage& page, bool& done)>& takePage,
                                                FILETIME& lastServerTime)
{
    CStringA url = base;
    for (;;) {
        if (owner)
            owner->ShowProgressText(CString(walk.loadingText));
        ListPage page;
        HRESULT hr = ReadListPage(url, page, walk.notJson, walk.dateRequired);
        if (hr != 0) {
            if (!page.requestFailed)
                return hr;
            const CString text = Utf8ToWide(page.body.GetString());
            return HandleRequestError(hr, page.status, nullptr, &text);
        }
        // Set before takePage runs, so the caller has the time of this page even when the walk
        // ends here.
        lastServerTime = page.serverTime;
        if (owner)
            owner->ShowProgressText(CString(walk.processingText));
        bool done = false;
        hr = takePage(page, done);
        if (hr != 0 || done)
            return hr;
        const CString token = CParserJSON::GetStringW(page.root, "nextPageToken");
        if (token.IsEmpty())
            return 0;
        // Built from base each time, so the address never carries more than one token. base must
        // already contain a "?": "...?maxResults=100" becomes "...?maxResults=100&pageToken=...".
        url = base + "&pageToken=" + PercentEncode(WideToUtf8(token.GetString()));
    }
}

HRESULT CSyncStorageGoogleRecordSave::CheckListedEntries(
    const CStringA& base, const PageWalk& walk, const char* listKey,
    const std::function<HRESULT(const void* entry, const void* list, int& changed)>& checkEntry, int& changed,
    const std::function<void(const ListPage& page)>& pageRead)
{
    changed = 0;
    FILETIME serverTime{};
    const HRESULT hr = WalkPages(base, walk, [&](const ListPage& page, bool& done) {
        if (pageRead)
            pageRead(page);
        const void* list = CParserJSON::GetSubObject(page.root, listKey);
        for (unsigned i = 0; i < CParserJSON::GetArraySize(list) && !changed; ++i) {
            const HRESULT checked = checkEntry(CParserJSON::GetArrayObject(list, i), list, changed);
            if (checked != 0)
                return checked;
        }
        // Stops the walk at the first change, since one is enough for the answer and further pages
        // would only cost requests.
        done = changed != 0;
        return HRESULT(0);
    }, serverTime);
    // On an error or a change both marks stay where they were, so the next run asks again from the
    // old time and misses nothing.
    if (hr != 0 || changed)
        return hr;
    nextTimeMark = serverTime;
    SetSyncTime(serverTime);
    return 0;
}
