/*
 * Carries the work common to the Google storages: bounded request sizes, paged list reads, the
 * gate before writing, the mapping of failed requests and the storing of renewed tokens. A list
 * read walks its pages through Get, and a callback moves the parsed entries of each page into the
 * caller's array. ApplyChanges hands the host's records to the virtual SaveChanges and moves the
 * sync time to nextTimeMark once that returned 0, so a load or change check has to set
 * nextTimeMark first. LoadSettings comes before writing too, because writeLocked starts at 1 and
 * is cleared there.
 */
#include "sync/CSyncStorageGoogle.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "core/text/UrlEncoding.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/CServiceGCal.h"
#include "online/GoogleListPages.h"
#include "online/GoogleRecordBlobs.h"
#include "online/SyncSettingsStore.h"
#include "platform/files/CMemFile.h"
#include "sync/CSyncObj.h"
#include "sync/IGoogleSessionHost.h"
#include "sync/SyncErrorMessages.h"

#include <algorithm>
#include <string>

namespace {

// libcurl's numbers for a host name that did not resolve and a connection that could not be made;
// HandleRequestError gives both the text about the internet connection.
constexpr int kTransferHostNotResolved = 6;
constexpr int kTransferConnectFailed = 7;
constexpr UINT kAccountFileStep = 32 * 1024;

// The profile's number read as unsigned, so a negative value counts as very large.
int ClampedSetting(const char16_t* name, int defaultValue, int lowest)
{
    const unsigned value = GetProfileInt(u"Sync", name, defaultValue);
    // The unsigned value decides both ends: for "GSMR" with a lowest of 25, a stored 10 gives 25
    // and 5000 gives 1000, while -1 wraps to 4294967295 and so gives 1000, not 25.
    if (value < unsigned(lowest))
        return lowest;
    return value > 1000u ? 1000 : int(value);
}

CString CodeLine(HRESULT code, DWORD status, const CStringA& body)
{
    CString text;
    GetSyncErrorMessageText(code, text);
    CString line;
    line.Format(u" [%#010x] ", unsigned(status));
    return text + line + Utf8ToWide(body.GetString());
}

} // namespace

CSyncStorageGoogle::CSyncStorageGoogle(int side, const CGoogleAccountInfo& account, CServiceGCal* service,
                                       void* ownerObject)
    : CSyncStorageBase(syncside::kProviderGoogle, side), account(account), service(service), ownerObject(ownerObject)
{
}

CSyncStorageGoogle::~CSyncStorageGoogle() = default;

HRESULT CSyncStorageGoogle::LoadSettings()
{
    itemsPerRequest = ClampedSetting(u"GSMR", 300, 25);
    itemsPerBatch = ClampedSetting(u"GSBB", 100, 10);
    restoreChanged = int(GetProfileInt(u"Sync", u"GSRC", 1));
    deleteChanged = int(GetProfileInt(u"Sync", u"GSDC", 0));
    writeLocked = 0;
    return 0;
}

HRESULT CSyncStorageGoogle::SaveChanges(int, int) { return QRVN_E_NOT_IMPLEMENTED; }

void CSyncStorageGoogle::SetRemoteFolder(const CString& id, const CString& name, int readOnlyFlag)
{
    collectionId = id;
    collectionName = name;
    readOnly = readOnlyFlag;
}

HRESULT CSyncStorageGoogle::SaveAccountData(int)
{
    // The result is 0 even if storing fails: SaveAccountIfChanged logs the failure and leaves the
    // renewal flag set, so a later call tries again.
    SaveAccountIfChanged();
    return 0;
}

HRESULT CSyncStorageGoogle::ApplyChanges(int)
{
    std::vector<CSyncObj*> none;
    std::vector<CSyncObj*>& records = host ? host->GoogleRecords() : none;
    const auto modified = std::count_if(records.begin(), records.end(), [](const CSyncObj* record) {
        return record && (record->remoteAction == syncstate::kAdd || record->remoteAction == syncstate::kUpdate ||
                          record->remoteAction == syncstate::kDelete);
    });
    QLOG_LINE(CString(std::to_string(modified).c_str()) + u" entries modified", 0);
    // A run that skips writing still counts as done, so the mark advances as after a successful
    // write.
    if (skipWrite) {
        SetSyncTime(nextTimeMark);
        return 0;
    }
    if (writeLocked && !(host && host->IsFullSyncRequired()))
        return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, CString(u"The settings were not read: nothing is written"));
    const HRESULT hr = SaveChanges(0, int(records.size()));
    // A failed write leaves the sync time where it was, so the next run starts from the old mark.
    if (hr != 0)
        return QLOG_ERROR(hr, CString(u"SaveChanges"));
    SetSyncTime(nextTimeMark);
    return 0;
}

HRESULT CSyncStorageGoogle::HandleRequestError(HRESULT code, DWORD status, CSyncObj* record, const CString* body)
{
    if (record)
        record->recordFlags[1] |= googlesync::kRequestFailed;
    if (service && (service->GetLogFlags() & httpdiag::kDiagnosticMode) == httpdiag::kDiagnosticMode && body &&
        !body->IsEmpty())
        QLOG_ERROR(code, *body);
    HRESULT result = code;
    // The top eight bits: 0x06000000 gives 6, while a plain HTTP status such as 503 (0x1F7) gives
    // 0 and goes on to the comparison of codes.
    const int transferError = int(status >> 24);
    if (transferError != 0) {
        const CString text = transferError == kTransferHostNotResolved || transferError == kTransferConnectFailed
                                 ? CString(u"Please connect to the internet to synchronize data with Google.")
                                 : CString(u"Unable to connect to Google Contacts.");
        // The host gets the connection code with the user text, while the caller gets
        // QRVN_E_SYNC_NOTICE in place of the original code.
        if (host)
            host->ReportError(QRVN_E_GOOGLE_CANNOT_CONNECT, text);
        result = QRVN_E_SYNC_NOTICE;
    } else if (code == QRVN_E_GOOGLE_SERVICE_UNAVAILABLE || code == QRVN_E_GOOGLE_INTERNAL_FAILURE || code == QRVN_E_GOOGLE_BACKEND_ERROR) {
        result = QRVN_E_GOOGLE_UNAVAILABLE;
    }
    CString text;
    GetSyncErrorMessageText(result, text);
    return QLOG_ERROR(result, text);
}

HttpHeaderList CSyncStorageGoogle::ReadHeaders() const
{
    HttpHeaderList headers;
    if (service && service->m_gzip)
        headers.push_back("Accept-Encoding: gzip");
    return headers;
}

HRESULT CSyncStorageGoogle::Get(const CStringA& url, CStringA& body, CStringA& dateText, DWORD& status)
{
    CStringA finalAddress;
    body.Empty();
    dateText.Empty();
    status = 0;
    if (!service)
        return E_POINTER;
    service->EnsureHandle();
    if (service->DefaultHeaders().empty())
        service->BuildUserAgent();
    return service->ExecuteWithRetry("GET", url, ReadHeaders(), HttpRequestBody{}, nullptr, body, finalAddress,
                                     dateText, status);
}

namespace {

// The pages of one list address: "?alt=json", then "&pageToken=" and the encoded token of each page.
template <typename ReadPage>
HRESULT ReadPages(CSyncStorageGoogle& storage, const CStringA& listUrl, DWORD* outStatus, ReadPage readPage,
                  HRESULT (CSyncStorageGoogle::*get)(const CStringA&, CStringA&, CStringA&, DWORD&))
{
    if (outStatus)
        *outStatus = 0;
    // Kept without a page token: each further address is built from it anew, so it carries one
    // pageToken and not those of earlier pages.
    const CStringA first = listUrl + "?alt=json";
    CStringA url = first;
    for (;;) {
        CStringA body, dateText;
        DWORD status = 0;
        // Get is protected, so this free function cannot name it; the calling member passes a
        // pointer to it.
        const HRESULT hr = (storage.*get)(url, body, dateText, status);
        if (FAILED(hr)) {
            if (outStatus)
                *outStatus = status;
            return QLOG_ERROR(hr, CodeLine(hr, status, body));
        }
        CStringA token;
        const HRESULT pageResult = readPage(body, token);
        // The caller's status word stays 0 here: what failed is the reading of a page, not its
        // request.
        if (pageResult != 0)
            return pageResult;
        if (token.IsEmpty())
            return 0;
        url = first + "&pageToken=" + PercentEncode(token);
    }
}

} // namespace

HRESULT CSyncStorageGoogle::ReadCalendarList(COwningPtrArray<CGoogleCalendarInfo>& calendars, DWORD* status)
{
    if (!service)
        return E_POINTER;
    return ReadPages(
        *this, service->GetCalendarListUrl(), status,
        [&calendars](const CStringA& body, CStringA& token) {
            CGoogleFoldersStorage page;
            const HRESULT hr = ReadCalendarListPage(body.GetString(), page, token);
            // Detaching hands the entry to the caller's array; page would otherwise delete it at
            // the end of the callback. Entries taken before a failure stay in that array, those of
            // earlier pages included.
            for (int i = 0; i < page.m_calendars.GetSize(); ++i)
                calendars.Add(page.m_calendars.DetachAt(i));
            return hr;
        },
        &CSyncStorageGoogle::Get);
}

HRESULT CSyncStorageGoogle::ReadTaskLists(COwningPtrArray<CGoogleFolderInfo>& lists, DWORD* status)
{
    if (!service)
        return E_POINTER;
    return ReadPages(
        *this, service->GetTaskListsUrl(), status,
        [&lists](const CStringA& body, CStringA& token) {
            CGoogleFoldersStorage page;
            const HRESULT hr = ReadTaskListsPage(body.GetString(), CString(), page, token);
            for (int i = 0; i < page.m_taskLists.GetSize(); ++i) {
                CGoogleFolderInfo* list = page.m_taskLists.DetachAt(i);
                list->m_itemKind = googlekind::kTaskList;
                lists.Add(list);
            }
            return hr;
        },
        &CSyncStorageGoogle::Get);
}

void CSyncStorageGoogle::SaveAccountIfChanged()
{
    if (!service || !service->m_tokensRenewed)
        return;
    CString email, accessToken, refreshToken;
    service->GetTokens(email, accessToken, refreshToken);
    account.m_accessToken = accessToken;
    CMemFile file(kAccountFileStep);
    // Stored as the options store it: the tokens sealed, never in the clear.
    if (!WriteAccountRecord(file, account)) {
        QLOG_ERROR(E_FAIL, CString(u"The account record cannot be written"));
        return;
    }
    // A missing host counts as a failure: the function returns before the flag is cleared, and the
    // renewed tokens stay due for storing.
    const HRESULT hr = host ? host->SaveAccountRecord(file.GetBytes()) : E_POINTER;
    if (FAILED(hr)) {
        QLOG_ERROR(hr, CString(u"The account record cannot be stored"));
        return;
    }
    // Stored once per renewal: the next call finds the flag cleared.
    service->m_tokensRenewed = 0;
}

HRESULT CSyncStorageGoogle::FinishRun()
{
    SaveAccountIfChanged();
    return 0;
}

bool CSyncStorageGoogle::SkipLoadOfFastRun()
{
    if (!host || !host->IsFastRun())
        return false;
    // ApplyChanges later writes nextTimeMark as the sync time; without this copy a fast run would
    // put there whatever the member held, zero at first.
    nextTimeMark = GetSyncTime();
    QLOG_LINE(CString(u"Fast update"), 0);
    return true;
}

void CSyncStorageGoogle::EndChangeCheck(unsigned count, const FILETIME& listedAt, int& changed)
{
    // With items listed, changed and both marks keep their values, so the caller has to set
    // changed beforehand.
    if (count == 0) {
        changed = 0;
        nextTimeMark = listedAt;
        SetSyncTime(listedAt);
    }
    QLOG_LINE(CString(std::to_string(count).c_str()), 0);
}
