// The account's contact groups: their load (complete, or changed since the groups' sync token) into
// the contacts record in the order the session pairs them with categories, and the writing of the
// groups' pending actions.
#include "sync/CSyncStorageGoogleContacts.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "core/text/UrlEncoding.h"
#include "online/CServiceGCal.h"
#include "online/HttpDates.h"
#include "sync/CSyncObj.h"
#include "sync/GooglePersonContext.h"
#include "sync/SyncErrorMessages.h"

#include <memory>
#include <string>

using Json = CParserJSON;

namespace {

using personjson::kMyContactsGroup;

CString Decimal(long long value)
{
    return CString(std::to_string(value).c_str());
}

// Where a group goes: myContacts first (as long as it is not placed), every other group before the
// first one named greater, after those named the same.
void InsertGroup(GoogleContactGroupList& groups, std::unique_ptr<CGoogleContactGroupInfo> group, bool& myContactsPlaced)
{
    // Both the system flag and the resource name must fit; a group with that name but without the
    // flag is sorted like the others.
    if (!myContactsPlaced && group->m_systemGroup && group->m_resourceName == kMyContactsGroup) {
        groups.insert(groups.begin(), std::move(group));
        myContactsPlaced = true;
        return;
    }
    // Once myContacts is placed, index 0 is closed to other groups, however they sort. With
    // myContacts, Family, Work in the list, Friends starts at 1, passes Family, stops at Work and
    // is inserted at 2.
    size_t at = myContactsPlaced ? 1 : 0;
    for (; at < groups.size(); ++at)
        if (groups[at] && groups[at]->m_name.Collate(group->m_name) > 0)
            break;
    groups.insert(groups.begin() + long(at), std::move(group));
}

} // namespace

// Reads page after page and inserts each group into the list, which may already hold some. An
// empty token asks for all groups and sets complete; otherwise only the changes since that token
// are requested. The list and newToken are filled while the pages arrive, so after an error both
// may hold part of a load and should be used only when the result is 0.
HRESULT CSyncStorageGoogleContacts::LoadContactGroups(GoogleContactGroupList& groups, const CString& token,
                                                      CString& newToken, bool& complete)
{
    if (!service)
        return E_POINTER;
    service->EnsureHandle();
    CStringA base = service->GetContactGroupsUrl() + "?pageSize=100";
    complete = token.IsEmpty();
    // The token is opaque text and may contain characters with a meaning of their own in a query,
    // so it is encoded before it joins the address.
    if (!complete)
        base += "&syncToken=" + PercentEncode(WideToUtf8(token.GetString()));
    bool myContactsPlaced = false;
    // A myContacts group that the caller's list already holds counts as placed, so a second one is
    // not put in front of it.
    for (const auto& group : groups)
        myContactsPlaced = myContactsPlaced || (group && group->m_systemGroup && group->m_resourceName == kMyContactsGroup);
    CStringA url = base;
    for (;;) {
        CStringA body, dateText;
        DWORD status = 0;
        const HRESULT hr = Get(url, body, dateText, status);
        // Runs before the result is examined, so changes to the account are saved even when the
        // request failed.
        SaveAccountIfChanged();
        if (FAILED(hr)) {
            CString line;
            line.Format(u"%#010x %u ", unsigned(hr), unsigned(status));
            QLOG_LINE(line + Utf8ToWide(body.GetString()), 3);
            return QLOG_ERROR(hr, CString(u"contact groups"));
        }
        CParserJSON parser;
        const void* root = nullptr;
        if (!parser.Parse(body.GetString(), &root)) {
            QLOG_LINE(CString(Utf8ToWide(parser.GetParseError())) + u" : " + Decimal(parser.GetErrorOffset()), 0);
            return QLOG_ERROR(QRVN_E_REPLY_NOT_JSON, Utf8ToWide(body.GetString()));
        }
        const CString syncToken = Json::GetStringW(root, "nextSyncToken");
        // Each page has to bring a sync token, and the token of the last page read is the one the
        // caller receives.
        if (syncToken.IsEmpty())
            return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"nextSyncToken"));
        newToken = syncToken;
        const CString pageToken = Json::GetStringW(root, "nextPageToken");
        const void* list = Json::GetSubObject(root, "contactGroups");
        const unsigned count = Json::GetArraySize(list);
        // Nothing to insert, as when no group changed since the token. This comes before the
        // totalItems check, so an empty reply may lack that member, and newToken is already set.
        if (count == 0)
            return 0;
        if (!Json::HasMember(root, "totalItems"))
            return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"totalItems"));
        QLOG_LINE(Decimal(Json::GetInt(root, "totalItems", 0)), 0);
        QLOG_LINE(Decimal(count) + u" entries read", 0);
        for (unsigned i = 0; i < count; ++i) {
            QLOG_LINE(Decimal(i + 1), 0);
            const void* entry = Json::GetArrayObject(list, i);
            // An entry that is not an object is passed over, whereas an object that
            // ReadContactGroup cannot accept ends the whole load.
            if (!Json::IsObject(entry))
                continue;
            auto group = std::make_unique<CGoogleContactGroupInfo>();
            const HRESULT read = ReadContactGroup(entry, *group);
            if (read != 0)
                return read;
            InsertGroup(groups, std::move(group), myContactsPlaced);
        }
        if (pageToken.IsEmpty())
            return 0;
        // Built from base each time, so page tokens do not pile up and the page size and sync
        // token stay the same for all pages. With full pages, 250 groups take three requests: 100,
        // 100 and 50.
        url = base + "&pageToken=" + PercentEncode(WideToUtf8(pageToken.GetString()));
    }
}

// Checks and copies one entry of the list. The order matters for deleted groups: type, resource
// name and time are read first, and the members that only a living group must have come after the
// deletion check.
HRESULT CSyncStorageGoogleContacts::ReadContactGroup(const void* entry, CGoogleContactGroupInfo& group)
{
    const CString type = Json::GetStringW(entry, "groupType");
    if (type.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"groupType"));
    QLOG_LINE(type, 0);
    if (type == u"SYSTEM_CONTACT_GROUP") {
        group.m_systemGroup = 1;
    } else if (type == u"GROUP_TYPE_UNSPECIFIED") {
        // An unspecified type is logged in full and then handled like a user group, because
        // m_systemGroup is not set.
        QLOG_LINE(Json::WriteDocument(entry), 2);
    } else if (type != u"USER_CONTACT_GROUP") {
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, type);
    }
    group.m_resourceName = Json::GetStringW(entry, "resourceName");
    if (group.m_resourceName.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"resourceName"));
    QLOG_LINE(group.m_resourceName, 0);
    if (const void* metadata = Json::GetSubObject(entry, "metadata")) {
        const CString updateTime = Json::GetStringW(metadata, "updateTime");
        // Metadata may be absent, but when it is present it must carry a readable time, for
        // deleted groups too.
        if (updateTime.IsEmpty() || !ParseUtcTimestampToFileTime(updateTime, group.m_modified))
            return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"updateTime: ") + updateTime);
        group.m_deleted = Json::GetBool(metadata, "deleted", 0) ? 1 : 0;
    }
    // A deleted group is complete at this point. Its name stays empty, so InsertGroup sorts it
    // ahead of the named groups, though behind a placed myContacts.
    if (group.m_deleted)
        return 0;
    group.m_etag = Json::GetStringW(entry, "etag");
    group.m_name = Json::GetStringW(entry, "formattedName");
    if (group.m_name.IsEmpty())
        return QLOG_ERROR(QRVN_E_REPLY_VALUE_MISSING, CString(u"formattedName: ") + group.m_resourceName);
    QLOG_LINE(group.m_name, 0);
    // The default of -1 lets the log tell a missing count from a real 0; the group stores 0 in
    // both cases.
    const int members = Json::GetInt(entry, "memberCount", -1);
    QLOG_LINE(Decimal(members), 0);
    group.m_memberCount = members < 0 ? 0 : members;
    return 0;
}

// Carries out each group's pending action in list order. An error that is not tolerated stops the
// loop at once, so groups before it are already written on Google and those after it are
// untouched. m_googleAction is not reset here.
HRESULT CSyncStorageGoogleContacts::SaveContactGroups(GoogleContactGroupList& groups)
{
    for (const auto& entry : groups) {
        if (!entry)
            continue;
        CGoogleContactGroupInfo& group = *entry;
        const BYTE action = group.m_googleAction;
        if (action == syncstate::kNone)
            continue;
        HRESULT hr = 0;
        const char16_t* done = nullptr;
        if (action == syncstate::kAdd) {
            hr = CreateContactGroup(group, nullptr);
            done = u"ADDED GROUP ";
        } else if (action == syncstate::kUpdate) {
            hr = UpdateContactGroup(group);
            done = u"UPDATED GROUP ";
        } else if (action == syncstate::kDelete) {
            hr = DeleteContactGroup(group);
            done = u"DELETED GROUP ";
        } else {
            return QLOG_ERROR(QRVN_E_INVALID_DATA, Decimal(action));
        }
        if (hr == 0) {
            QLOG_LINE(CString(done) + group.m_categoryName + u" " + group.m_resourceName, 0);
            continue;
        }
        CString text;
        GetSyncErrorMessageText(hr, text);
        CString line;
        line.Format(u"%#010x ", unsigned(hr));
        line += text + u" " + group.m_resourceName + u" " + group.m_categoryName + u" " + group.m_name;
        // These results concern the single group, so they do not keep the others from being
        // written. "Already exists" is accepted only for an addition; for other actions it ends
        // the loop.
        const bool tolerated = hr == QRVN_E_ITEMS_REFUSED || hr == QRVN_E_GOOGLE_FORBIDDEN ||
                               hr == QRVN_E_GOOGLE_NOT_FOUND || hr == QRVN_E_GOOGLE_CANNOT_MODIFY_EVENT ||
                               (action == syncstate::kAdd && hr == QRVN_E_GOOGLE_ALREADY_EXISTS);
        if (tolerated) {
            QLOG_LINE(line, 2);
            // Cleared only for a tolerated failure; a group whose action succeeded keeps its
            // m_rowAction.
            group.m_rowAction = 0;
            continue;
        }
        QLOG_LINE(line, 3);
        if (hr != QRVN_E_ITEMS_REFUSED)
            return QLOG_ERROR(hr, CString(u"contact groups"));
    }
    return 0;
}
