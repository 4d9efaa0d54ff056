// The reading side of the contacts storage: the change check, the person load with its sync token,
// the updated-records check of a full run, and the end of a run.
#include "sync/CSyncStorageGoogleContacts.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "core/text/UrlEncoding.h"
#include "items/CContactObj.h"
#include "online/CServiceGCal.h"
#include "online/GoogleApiUrls.h"
#include "online/HttpDates.h"
#include "sync/CSyncManBase.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleLocalMarks.h"
#include "sync/GooglePersonJson.h"
#include "sync/GoogleTimeMarks.h"
#include "sync/IGoogleSessionHost.h"

#include <memory>
#include <string>

using Json = CParserJSON;

namespace {

constexpr int kContactKind = 4;
constexpr char kAllPersonFields[] =
    "?personFields=addresses,ageRanges,biographies,birthdays,calendarUrls,clientData,emailAddresses,events,"
    "externalIds,genders,imClients,interests,locales,locations,memberships,metadata,miscKeywords,names,nicknames,"
    "occupations,organizations,phoneNumbers,photos,relations,sipAddresses,skills,urls,userDefined,fileAses";
constexpr char kContactSource[] = "&sources=READ_SOURCE_TYPE_CONTACT";

CStringA EncodedToken(const std::u16string& token)
{
    return PercentEncode(WideToUtf8(token.c_str()));
}

CString Number(long long value)
{
    return CString(std::to_string(value).c_str());
}

// The first "metadata"."sources" entry of type "CONTACT"; count receives the number of sources.
const void* ContactSource(const void* person, unsigned& count)
{
    // count covers sources of every type and is set even when no "CONTACT" entry is found;
    // CheckListedPerson logs a person with more than one.
    const void* sources = Json::GetSubObject(Json::GetSubObject(person, "metadata"), "sources");
    count = Json::GetArraySize(sources);
    for (unsigned i = 0; i < count; ++i) {
        const void* source = Json::GetArrayObject(sources, i);
        if (Json::GetStringW(source, "type") == u"CONTACT")
            return source;
    }
    return nullptr;
}

} // namespace

CSyncStorageGoogleContacts::CSyncStorageGoogleContacts(int side, const CGoogleAccountInfo& account,
                                                       CServiceGCal* service, CGoogleFolderInfo* folder)
    : CSyncStorageGoogleRecordSave(side, account, service, folder), m_folder(folder)
{
}

CSyncStorageGoogleContacts::~CSyncStorageGoogleContacts() = default;

const CSyncStorageGoogleRecordSave::SaveKind& CSyncStorageGoogleContacts::Kind() const
{
    static const SaveKind kind{u"Updating Google Contacts...", 0};
    return kind;
}

GooglePersonContext CSyncStorageGoogleContacts::PersonContext()
{
    // The returned context points at this member, so it is valid until the next call, which clears
    // and refills the copies. Without a group list the context gets a null pointer, not an empty
    // list.
    m_contextGroups.clear();
    if (contactGroups)
        for (const auto& group : *contactGroups)
            if (group)
                m_contextGroups.push_back(*group);
    GooglePersonContext context;
    context.categories = categories;
    context.customFields = customFields;
    context.groups = contactGroups ? &m_contextGroups : nullptr;
    return context;
}

HRESULT CSyncStorageGoogleContacts::ReadFailure(HRESULT code, DWORD status, const CStringA& body)
{
    // A read belongs to no single record, so none is marked. The returned code can differ from the
    // given one, because HandleRequestError maps transfer and back-end failures.
    const CString text = Utf8ToWide(body.GetString());
    return HandleRequestError(code, status, nullptr, &text);
}

HRESULT CSyncStorageGoogleContacts::CheckForChanges(int, int& changed)
{
    QLOG_LINE(CString(u"req"), 0);
    if (!service)
        return E_POINTER;
    service->EnsureHandle();
    if (host && host->IsFastRun()) {
        QLOG_LINE(CString(u"Fast update"), 0);
        changed = 0;
        return 0;
    }
    // Set ahead of the request so that every later exit except an empty listing, failures
    // included, reports a change and no change on Google is missed.
    changed = 1;
    const FILETIME mark = GetSyncTime();
    // Without a token or mark there is no position to ask from, and a full run reads everything
    // anyway, so the request is saved.
    if ((host && host->IsFullSyncRequired()) || m_syncToken.empty() || IsZeroFileTime(mark)) {
        QLOG_LINE(CString(u"0"), 0);
        return 0;
    }
    if (owner)
        owner->ShowProgressText(CString(u"Connecting to Google Contacts..."));
    // Page size 1 and metadata alone suffice: the count below is only tested for 0, so it tells
    // whether something changed and not how much.
    const CStringA url = GetConnectionsUrl(*service) + "?personFields=metadata" + kContactSource + "&pageSize=1" +
                         "&syncToken=" + EncodedToken(m_syncToken);
    ListPage page;
    const HRESULT hr = ReadListPage(url, page, QRVN_E_REPLY_NOT_JSON, true);
    // Stored before the result is looked at, because the request may have renewed the tokens even
    // if it failed.
    SaveAccountIfChanged();
    if (hr == QRVN_E_GOOGLE_SYNC_TOKEN_EXPIRED) {
        // The next load reads everything and brings a new token.
        m_syncToken.clear();
        return 0;
    }
    if (hr != 0)
        return page.requestFailed ? ReadFailure(hr, page.status, page.body) : hr;
    const void* root = page.root;
    const FILETIME serverTime = page.serverTime;
    const unsigned count = Json::GetArraySize(Json::GetSubObject(root, "connections"));
    // Both marks move to the server's time while m_syncToken stays, so the next check asks from
    // the same token.
    if (count == 0) {
        changed = 0;
        nextTimeMark = serverTime;
        SetSyncTime(serverTime);
    }
    QLOG_LINE(Number(count) + u" entries read", 0);
    return 0;
}

CStringA CSyncStorageGoogleContacts::FullLoadUrl() const
{
    // Uses service unchecked, so the caller has to test it first, as LoadPeople does.
    // requestSyncToken asks for the token that ends the list and becomes the next run's position.
    return GetConnectionsUrl(*service) + kAllPersonFields + kContactSource + "&pageSize=" +
           std::to_string(itemsPerRequest).c_str() + "&requestSyncToken=true";
}

HRESULT CSyncStorageGoogleContacts::LoadPeople()
{
    if (!service)
        return E_POINTER;
    if (SkipLoadOfFastRun())
        return 0;
    const CStringA full = FullLoadUrl();
    // A change-only load needs a token and a time mark, and gives way when the host requires a
    // full run.
    bool incremental =
        !(host && host->IsFullSyncRequired()) && !IsZeroFileTime(GetSyncTime()) && !m_syncToken.empty();
    size_t taken = 0;
    FILETIME serverTime{};
    const PageWalk walk{u"Loading data from Google Contacts...", u"Processing data from Google Contacts...",
                        QRVN_E_REPLY_NOT_JSON, true};
    // Captures incremental and taken by reference, so the second walk below, after an expired
    // token, runs with the values set for it.
    const auto takePage = [this, &incremental, &taken](const ListPage& page, bool&) {
        const void* root = page.root;
        const CString pageToken = Json::GetStringW(root, "nextPageToken");
        const CString nextSyncToken = Json::GetStringW(root, "nextSyncToken");
        // A page has to name either a following page or the end of the list; with neither, the
        // list might be cut short unnoticed.
        if (pageToken.IsEmpty() && nextSyncToken.IsEmpty())
            return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"nextPageToken, nextSyncToken"));
        const void* connections = Json::GetSubObject(root, "connections");
        QLOG_LINE(Number(Json::GetInt(root, "totalPeople", -1)), 0);
        QLOG_LINE(Number(Json::GetInt(root, "totalItems", -1)), 0);
        QLOG_LINE(Number(Json::GetArraySize(connections)) + u" entries read", 0);
        const HRESULT hr = TakePeople(connections, incremental, taken);
        // Empty on every page but the last: a load that fails half-way leaves no token, so the next
        // run reads everything again.
        if (hr == 0)
            m_syncToken = nextSyncToken.Std();
        return hr;
    };
    // The address is complete before the walk starts, so it does not matter that takePage
    // overwrites m_syncToken after the first page.
    HRESULT hr = WalkPages(incremental ? full + "&syncToken=" + EncodedToken(m_syncToken) : full, walk, takePage,
                           serverTime);
    if (hr == QRVN_E_GOOGLE_SYNC_TOKEN_EXPIRED && incremental) {
        // The full load brings every person again: what the token's pages gave goes first, or the
        // session would hold those persons twice.
        DropTakenRecords(taken);
        taken = 0;
        incremental = false;
        hr = WalkPages(full, walk, takePage, serverTime);
    }
    if (hr != 0)
        return hr;
    // Reached after a complete walk only: ApplyChanges later makes this the sync time, and a
    // failed load leaves the earlier value.
    nextTimeMark = serverTime;
    return 0;
}

HRESULT CSyncStorageGoogleContacts::TakePeople(const void* connections, bool incremental, size_t& taken)
{
    const GooglePersonContext context = PersonContext();
    for (unsigned i = 0; i < Json::GetArraySize(connections); ++i) {
        const void* person = Json::GetArrayObject(connections, i);
        if (!Json::IsObject(person)) {
            QLOG_LINE(Json::WriteDocument(connections), 3);
            return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"connections"));
        }
        auto record = std::make_unique<CSyncObj>(kContactKind, 0, CString(), new CContactObj);
        HRESULT hr = JsonToPerson(*record, person, context);
        // A photo that cannot be fetched fails the load too, through the same check as an
        // unreadable person. Deleted persons and full loads skip the download.
        if (hr == 0 && incremental && !record->photoUrl.IsEmpty() && record->remoteState != syncstate::kDeleted)
            hr = DownloadPhoto(*record, nullptr);
        if (hr != 0) {
            // On Google but unreadable: a full run would take a skipped person for deleted there.
            QLOG_LINE(Json::WriteDocument(person), 3);
            return QLOG_ERROR(hr, CString(u"A person that cannot be read stops the load"));
        }
        CSyncObj* read = record.release();
        if (!host) {
            delete read;
            continue;
        }
        host->AddGoogleRecord(read);
        ++taken;
        if (owner)
            owner->LogReadRecord(0, CString(u"READ"), *read, read->remoteState, __FILE__, __LINE__);
    }
    return 0;
}

void CSyncStorageGoogleContacts::DropTakenRecords(size_t count)
{
    if (!host)
        return;
    std::vector<CSyncObj*>& records = host->GoogleRecords();
    // Works from the back, relying on the taken records being the last in the list: with 8 records
    // and a count of 3, the first 5 stay. An empty list ends it early.
    for (; count > 0 && !records.empty(); --count) {
        delete records.back();
        records.pop_back();
    }
}

HRESULT CSyncStorageGoogleContacts::LoadRecords(int, int& changed)
{
    changed = 0;
    if (!service)
        return E_POINTER;
    // A zero mark means that no load or change check has set it, so there is nothing to compare
    // and changed stays 0.
    if (IsZeroFileTime(nextTimeMark))
        return 0;
    if (m_syncToken.empty())
        return QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"no sync token"));
    const CStringA base = GetConnectionsUrl(*service) + "?personFields=metadata" + kContactSource + "&pageSize=" +
                          std::to_string(itemsPerRequest).c_str() + "&requestSyncToken=true&syncToken=" +
                          EncodedToken(m_syncToken);
    // An unreadable "Date" does not stop the check: the time stays zero and the next run loads fully.
    const PageWalk walk{u"Loading data from Google Contacts...", u"Processing updated data from Google Contacts...",
                        QRVN_E_REPLY_NOT_JSON, false};
    // Held apart from m_syncToken until the check is over: if a person differs or the check fails,
    // the old token stays and the change is listed again.
    CString listEnd;
    const HRESULT hr = CheckListedEntries(
        base, walk, "connections",
        [this](const void* entry, const void* list, int& found) { return CheckListedPerson(entry, list, found); },
        changed, [&listEnd](const ListPage& page) { listEnd = Json::GetStringW(page.root, "nextSyncToken"); });
    // Every person changed since the token is known as it is: the list's end is the new position, so the
    // next run does not read this run's own writes again.
    if (hr == 0 && !changed && !listEnd.IsEmpty())
        m_syncToken = listEnd.Std();
    return hr;
}

HRESULT CSyncStorageGoogleContacts::CheckListedPerson(const void* person, const void* connections, int& changed)
{
    if (!Json::IsObject(person)) {
        QLOG_LINE(Json::WriteDocument(connections), 3);
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"connections"));
    }
    const CString resourceName = Json::GetStringW(person, "resourceName");
    if (resourceName.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"resourceName"));
    QLOG_LINE(resourceName, 0);
    const CString etag = Json::GetStringW(person, "etag");
    if (etag.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"etag: ") + resourceName);
    const bool deleted = Json::GetBool(Json::GetSubObject(person, "metadata"), "deleted", 0) != 0;
    unsigned sources = 0;
    FILETIME updated{};
    // Without a "CONTACT" source the time stays zero and is compared as such. A source whose time
    // is missing or unreadable stops the check, also for a deleted person.
    if (const void* source = ContactSource(person, sources)) {
        const CString text = Json::GetStringW(source, "updateTime");
        if (text.IsEmpty() || !ParseUtcTimestampToFileTime(text, updated))
            return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"updateTime: ") + text);
    }
    if (sources > 1)
        QLOG_LINE(Json::WriteDocument(Json::GetSubObject(Json::GetSubObject(person, "metadata"), "sources")), 2);
    CSyncObj* local = host ? host->FindLocalRecord(resourceName) : nullptr;
    if (!local) {
        changed = 1;
        return 0;
    }
    // Taken over before the comparison, so the local record gets Google's current etag even if the
    // person turns out to be changed.
    local->etag = etag;
    // A deleted person matches a local record that is deleted as well; otherwise the stored remote
    // time has to match the source's update time.
    const bool unchanged = deleted ? local->localState == syncstate::kDeleted
                                   : SameTimeMark(local->remoteChangeTime, updated);
    // Set to 1 and not reset here, so one differing person among many decides the check.
    if (!unchanged)
        changed = 1;
    return 0;
}

HRESULT CSyncStorageGoogleContacts::SaveAccountData(int)
{
    // The renewal flag is borrowed to make FinishRun store the record although no token was
    // renewed. Without a service the new version stays in memory and nothing is stored.
    if (account.m_contactsDataVersion == googleversion::kOlder) {
        account.m_contactsDataVersion = googleversion::kCurrent;
        if (service)
            service->m_tokensRenewed = 1;
    }
    const HRESULT hr = CSyncStorageGoogle::FinishRun();
    if (hr != 0)
        QLOG_ERROR(hr, CString(u"SaveAccountData"));
    return hr;
}
