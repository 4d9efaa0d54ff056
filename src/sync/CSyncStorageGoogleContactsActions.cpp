// The single requests with which the contacts storage changes persons and contact groups on Google:
// create, update (with its two repairs: a newer etag, a refused deprecated group) and delete a person,
// create a group. Each reads Google's answer back into the record before it returns.
#include "sync/CSyncStorageGoogleContacts.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "items/CContactObj.h"
#include "online/CServiceGCal.h"
#include "online/GoogleApiUrls.h"
#include "online/GoogleErrorReply.h"
#include "online/HttpDates.h"
#include "sync/CSyncObj.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/GoogleLocalMarks.h"
#include "sync/GooglePersonJson.h"
#include "sync/IGoogleSessionHost.h"

#include <string>

using Json = CParserJSON;

namespace {

// The mask names the person fields the PATCH may replace, so a field of the person body that is
// not listed here does not reach Google through UpdateContact. Photos are absent because
// UpdatePhoto sends them with requests of their own. The reply is limited to metadata, which is
// what ReadPersonMetadata reads. The text opens with "?", so it can only follow an address that
// has no query yet.
constexpr char kUpdateQuery[] =
    "?updatePersonFields=addresses,biographies,birthdays,clientData,emailAddresses,events,genders,imClients,"
    "interests,memberships,miscKeywords,names,nicknames,occupations,organizations,phoneNumbers,relations,urls"
    ",fileAses&personFields=metadata";
// Must match the English wording of Google's message exactly, trailing space included. With any
// other wording DeprecatedGroupName returns an empty name and DropDeprecatedGroup gives up with an
// error.
constexpr char16_t kDeprecatedGroupText[] = u"Cannot add contacts to deprecated system contact group resource name ";

bool IsEmptyTime(const FILETIME& time) { return time.dwLowDateTime == 0 && time.dwHighDateTime == 0; }

// The resource name Google names in its refusal of a deprecated group; empty when the text is other.
CString DeprecatedGroupName(const CString& message)
{
    const int at = message.Find(kDeprecatedGroupText);
    if (at < 0)
        return CString();
    // The name is what stands between the first quote after the fixed text and the last quote of
    // the message. For "contactGroups/abc" in quotes, close is open + 18, so Mid takes 17
    // characters. A single quote makes close equal to open and yields an empty name.
    const int open = message.Find(u'"', at + int(std::char_traits<char16_t>::length(kDeprecatedGroupText)));
    const int close = message.ReverseFind(u'"');
    if (open < 0 || close <= open)
        return CString();
    return message.Mid(open + 1, close - open - 1);
}

// The first group bound to the category, or null.
const CGoogleContactGroupInfo* GroupOfCategory(const GoogleContactGroupList& groups, int category)
{
    for (const auto& group : groups)
        if (group && group->m_category == category)
            return group.get();
    return nullptr;
}

} // namespace

// The body reflects the record as it is at this moment, so it has to be built again after the etag
// or the contact's categories change.
HRESULT CSyncStorageGoogleContacts::BuildPersonBody(CSyncObj& record, CStringA& json)
{
    const HRESULT hr = PersonToJson(record, PersonContext(), json);
    if (hr != 0)
        return QLOG_ERROR(hr, CString(u"person body"));
    return 0;
}

// Takes the change time from the first source of type CONTACT and ignores the others. Missing
// metadata or no CONTACT source counts as success and leaves remoteChangeTime as it was, while a
// CONTACT source without a readable updateTime is an error. UpdatePhoto calls this too, with the
// person nested in its reply.
HRESULT CSyncStorageGoogleContacts::ReadPersonMetadata(CSyncObj& record, const void* person, bool creation)
{
    const void* metadata = Json::GetSubObject(person, "metadata");
    if (!metadata)
        return 0;
    // A person marked as deleted is only logged here; the reading goes on and the result does not
    // change.
    if (Json::GetBool(metadata, "deleted", 0))
        QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"deleted: ") + record.id);
    const void* sources = Json::GetSubObject(metadata, "sources");
    const unsigned count = Json::GetArraySize(sources);
    if (count > 1)
        QLOG_LINE(Json::WriteDocument(sources), 2);
    for (unsigned i = 0; i < count; ++i) {
        const void* source = Json::GetArrayObject(sources, i);
        if (Json::GetStringW(source, "type") != u"CONTACT")
            continue;
        const CString text = Json::GetStringW(source, "updateTime");
        FILETIME updated{};
        if (text.IsEmpty() || !ParseUtcTimestampToFileTime(text, updated))
            return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"updateTime: ") + text);
        record.remoteChangeTime = updated;
        // After a creation Google's time fills the item's created and modified times only where
        // they are still zero, so times the item already carries are kept.
        if (creation && record.item) {
            if (IsEmptyTime(record.item->GetCreated()))
                record.item->SetCreated(updated);
            if (IsEmptyTime(record.item->GetModified()))
                record.item->SetModified(updated);
        }
        break;
    }
    return 0;
}

// Posts the person, binds the record to the returned resource name and etag, then uploads the
// picture if there is one. An error after the binding still leaves record.id set, so a caller must
// not take a failed result as proof that nothing was created.
HRESULT CSyncStorageGoogleContacts::CreateContact(CSyncObj& record, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    // Checked before anything is sent, so a stop never falls between a request and the reading of
    // its answer.
    if (IsSyncStopRequested())
        return QLOG_ERROR(QRVN_E_SYNC_STOPPED, CString(u"create"));
    if (!service)
        return E_POINTER;
    CStringA json;
    HRESULT hr = BuildPersonBody(record, json);
    if (hr != 0)
        return hr;
    CStringA response, dateText;
    DWORD status = 0;
    CString sent;
    hr = Send("POST", GetPeopleUrl(*service, CString(), ":createContact"), json, response, dateText, status, &sent);
    if (outStatus)
        *outStatus = status;
    if (FAILED(hr))
        return HandleRequestError(hr, status, &record, &sent);
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(response.GetString(), &root) || !Json::IsObject(root))
        return QLOG_ERROR(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(response.GetString()));
    const CString resourceName = Json::GetStringW(root, "resourceName");
    if (resourceName.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"resourceName"));
    QLOG_LINE(resourceName, 0);
    // Bound at once: whatever else the answer lacks, the person exists and must not be created twice.
    record.id = resourceName;
    const CString etag = Json::GetStringW(root, "etag");
    if (etag.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"etag"));
    record.etag = etag;
    hr = ReadPersonMetadata(record, root, true);
    if (hr != 0)
        return hr;
    const CContactObj* contact = record.item ? record.item->AsContact() : nullptr;
    if (contact && contact->HasPicture()) {
        // The photo needs the resource name that was bound above, so it can only follow the
        // creation. UpdatePhoto sets outStatus to 0 first, so the caller then sees the status of
        // the photo request, or 0 if none was sent.
        hr = UpdatePhoto(record, outStatus, nullptr);
        if (hr != 0)
            return hr;
    }
    // Reached only when the photo step succeeded as well; after an earlier error the action keeps
    // its former value.
    record.syncDataAction = syncstate::kAdd;
    return 0;
}

// Patches the person and repeats the request after two kinds of refusal: a group Google no longer
// accepts is taken off the contact, and an outdated etag is fetched anew. Other errors end in
// HandleRequestError. The reply then renews the etag and change time before the photo step runs,
// which also resets outStatus.
HRESULT CSyncStorageGoogleContacts::UpdateContact(CSyncObj& record, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    if (IsSyncStopRequested())
        return QLOG_ERROR(QRVN_E_SYNC_STOPPED, CString(u"update"));
    if (!service)
        return E_POINTER;
    HRESULT hr = 0;
    // A record without an etag gets the current one first, before the body is built from the
    // record.
    if (record.etag.IsEmpty()) {
        CString etag;
        hr = GetPersonEtag(record, etag);
        if (hr != 0)
            return hr;
        record.etag = etag;
    }
    CStringA json;
    hr = BuildPersonBody(record, json);
    if (hr != 0)
        return hr;
    const CStringA url = GetPeopleUrl(*service, record.id, ":updateContact") + kUpdateQuery;
    CStringA response, dateText;
    // Both repairs count on the same attempt variable, each against its own limit. With a limit of
    // 3, the first and second refusals raise it to 2 and 3 and lead to another request; the third
    // raises it to 4 and returns the error.
    for (int attempt = 1;;) {
        DWORD status = 0;
        CString sent;
        hr = Send("PATCH", url, json, response, dateText, status, &sent);
        if (outStatus)
            *outStatus = status;
        if (hr == 0)
            break;
        if (hr == QRVN_E_GOOGLE_DEPRECATED_GROUP) {
            QLOG_ERROR(hr, record.id);
            if (++attempt > googlecontacts::kMaxDeprecatedGroupTries)
                return QLOG_ERROR(hr, CString(std::to_string(attempt).c_str()));
            QLOG_LINE(CString(std::to_string(attempt).c_str()), 0);
            hr = DropDeprecatedGroup(record, response);
            // hr no longer holds the refusal here but the failed reading of its text, and it goes
            // the way of an ordinary request error, together with the body that was sent.
            if (hr == QRVN_E_REPLY_NOT_JSON)
                return HandleRequestError(hr, status, &record, &sent);
            if (hr != 0)
                return hr;
        } else if (hr == QRVN_E_GOOGLE_PERSON_ETAG_CHANGED) {
            if (++attempt > googlecontacts::kMaxEtagTries)
                return QLOG_ERROR(hr, CString(std::to_string(attempt).c_str()));
            CString etag;
            // Only the etag is fetched, not the changed person. The repeated request therefore
            // carries the local values, which replace Google's in the fields named by
            // kUpdateQuery.
            hr = GetPersonEtag(record, etag);
            if (hr != 0)
                return hr;
            record.etag = etag;
        } else {
            return HandleRequestError(hr, status, &record, &sent);
        }
        // The person changed under the request: the database side stores what is sent now.
        record.localAction = syncstate::kUpdate;
        record.syncDataAction = syncstate::kUpdate;
        // Neither the address nor Send receives the etag or the categories, so a repair takes
        // effect only through a newly built body. Without this step the refused request would be
        // repeated unchanged.
        hr = BuildPersonBody(record, json);
        if (hr != 0)
            return hr;
    }
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(response.GetString(), &root) || !Json::IsObject(root))
        return QLOG_ERROR(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(response.GetString()));
    const CString etag = Json::GetStringW(root, "etag");
    if (etag.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"etag: ") + record.id);
    record.etag = etag;
    hr = ReadPersonMetadata(record, root, false);
    if (hr != 0)
        return hr;
    // The photo step decides itself whether the picture changed.
    return UpdatePhoto(record, outStatus, nullptr);
}

// Finds the group named in the refusal, maps it to its category through contactGroups and removes
// that category from the contact itself, not just from the request. Returns 0 only if something
// was removed.
HRESULT CSyncStorageGoogleContacts::DropDeprecatedGroup(CSyncObj& record, const CStringA& response)
{
    CString reason, message;
    if (ParseGoogleErrorReply(response.GetString(), reason, message) != 0)
        return QRVN_E_REPLY_NOT_JSON;
    const CString resourceName = DeprecatedGroupName(message);
    CContactObj* contact = record.item ? record.item->AsContact() : nullptr;
    bool removed = false;
    if (contact && contactGroups && !resourceName.IsEmpty()) {
        CCategoryContainer& list = contact->GetCategories();
        // Runs from the end so that RemoveAt does not shift entries still to be visited. With
        // categories 5, 8, 9 and the refused group bound to 8, index 1 is removed and 5, 9 remain.
        for (int i = list.GetSize() - 1; i >= 0; --i) {
            const CGoogleContactGroupInfo* group = GroupOfCategory(*contactGroups, int(list[i]));
            if (!group || group->m_resourceName != resourceName)
                continue;
            QLOG_LINE(CString(std::to_string(list[i]).c_str()) + u" " + resourceName, 2);
            list.RemoveAt(i);
            removed = true;
        }
        // The primary category becomes the first one left, or 0 when the list is empty, so it
        // cannot go on pointing at the removed category.
        if (removed)
            contact->SetPrimaryCategoryUid(list.GetSize() > 0 ? UINT(list[0]) : 0);
    }
    // Without a removal the next body would contain the same groups again, so the update ends here
    // instead of using up its attempts.
    if (!removed) {
        QLOG_LINE(Utf8ToWide(response.GetString()), 3);
        return QLOG_ERROR(QRVN_E_INVALID_DATA, resourceName);
    }
    return 0;
}

// The whole exchange is left to DeleteItem. Without a service the status is not written, unlike in
// the create and update methods, which set it to 0 first.
HRESULT CSyncStorageGoogleContacts::DeleteContact(CSyncObj& record, DWORD* status)
{
    if (!service)
        return E_POINTER;
    return DeleteItem(GetPeopleUrl(*service, record.id, ":deleteContact"), record, status);
}

// Posts the category's name as a new group and copies resource name, etag and change time from the
// reply into the group. The resource name is stored before the metadata is checked, so it stays in
// the group even when a later check returns an error.
HRESULT CSyncStorageGoogleContacts::CreateContactGroup(CGoogleContactGroupInfo& group, DWORD* outStatus)
{
    if (outStatus)
        *outStatus = 0;
    // SaveContactGroups tolerates this code, so a nameless group is passed over and the groups
    // after it are still written.
    if (group.m_categoryName.IsEmpty())
        return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, CString(u"A contact group without a name"));
    if (IsSyncStopRequested())
        return QLOG_ERROR(QRVN_E_SYNC_STOPPED, CString(u"create group"));
    if (!service)
        return E_POINTER;
    QLOG_LINE(group.m_categoryName, 0);
    CStringA json;
    HRESULT hr = ContactGroupToJson(group.m_categoryName, json);
    if (hr != 0)
        return QLOG_ERROR(hr, CString(u"group body"));
    CStringA response, dateText;
    DWORD status = 0;
    CString sent;
    hr = Send("POST", service->GetContactGroupsUrl(), json, response, dateText, status, &sent);
    if (outStatus)
        *outStatus = status;
    // There is no record to pass, since a group is not a CSyncObj.
    if (FAILED(hr))
        return HandleRequestError(hr, status, nullptr, &sent);
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(response.GetString(), &root) || !Json::IsObject(root))
        return QLOG_ERROR(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(response.GetString()));
    const CString groupType = Json::GetStringW(root, "groupType");
    if (groupType.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"groupType"));
    QLOG_LINE(groupType, 0);
    const CString resourceName = Json::GetStringW(root, "resourceName");
    if (resourceName.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"resourceName"));
    QLOG_LINE(resourceName, 0);
    group.m_resourceName = resourceName;
    group.m_etag = Json::GetStringW(root, "etag");
    const void* metadata = Json::GetSubObject(root, "metadata");
    // A reply without metadata still counts as a created group; m_modified then keeps its earlier
    // value.
    if (!metadata)
        return 0;
    const CString updateTime = Json::GetStringW(metadata, "updateTime");
    FILETIME updated{};
    if (updateTime.IsEmpty() || !ParseUtcTimestampToFileTime(updateTime, updated))
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"updateTime: ") + updateTime);
    group.m_modified = updated;
    // The mark is accepted in the metadata or at the top level of the reply. A group reported as
    // deleted right after its creation is flagged and returned as an error, not as a success.
    if (Json::GetBool(metadata, "deleted", 0) || Json::GetBool(root, "deleted", 0)) {
        group.m_deleted = 1;
        return QLOG_ERROR(QRVN_E_INVALID_DATA, Utf8ToWide(response.GetString()));
    }
    return 0;
}

HRESULT CSyncStorageGoogleContacts::UpdateContactGroup(CGoogleContactGroupInfo& group)
{
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, group.m_resourceName);
}

HRESULT CSyncStorageGoogleContacts::DeleteContactGroup(CGoogleContactGroupInfo& group)
{
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, group.m_resourceName);
}
