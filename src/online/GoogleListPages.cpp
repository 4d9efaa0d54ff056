/*
 * Parses single reply pages of Google's folder lists and adds what they hold to the caller's
 * CGoogleFoldersStorage. Each page function parses the body, takes tokens and etags, turns the
 * elements into records through the helpers, and reports where the next page starts, with an empty
 * token or 0 for none. The caller drives the paging and must read the default task list before the
 * task list pages, which leave that list out. A failure part way through leaves the records
 * already added in the storage.
 */
#include "online/GoogleListPages.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/HttpDates.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

using Json = CParserJSON;

// Logs the parser's message and offset together with the body, and returns the code so that a
// caller can log and leave in one statement.
HRESULT Unparsable(const Json& parser, const char* body)
{
    CString text;
    text.Format(u"%hs : %d", parser.GetParseError() ? parser.GetParseError() : "", parser.GetErrorOffset());
    GetAppLog()->LogError(QRVN_E_INVALID_DATA, text, Utf8ToWide(body ? body : ""), 3, __FILE__, __LINE__);
    return QRVN_E_INVALID_DATA;
}

// The caller passes its own __LINE__, so the log entry points at the check that failed and not at
// this helper.
HRESULT Missing(const char* member, int line)
{
    GetAppLog()->LogError(QRVN_E_REPLY_VALUE_MISSING, CString(u"Missing or malformed: ") + Utf8ToWide(member),
                          CString(), 3, __FILE__, line);
    return QRVN_E_REPLY_VALUE_MISSING;
}

void LogEntries(const void* array)
{
    CString text;
    text.Format(u"%u entries read", Json::GetArraySize(array));
    QLOG_LINE(text, 1);
}

// Accepts both a JSON true and a text that spells it in any letter case, such as "True".
bool IsTrueText(const void* object, const char* name)
{
    const void* value = Json::GetSubObject(object, name);
    if (Json::GetBool(value) != 0)
        return true;
    const char* text = Json::GetStringA(value);
    return text != nullptr && strcasecmp(text, "true") == 0;
}

// The group replies are not asked for a role or a selection, so the contacts entry is set up here
// as owned, primary and selected. Name and identifier are left to the caller.
std::unique_ptr<CGoogleContactsInfo> NewContactsRecord()
{
    auto contacts = std::make_unique<CGoogleContactsInfo>();
    contacts->m_accessRole = googlerole::kOwner;
    contacts->m_itemKind = googlekind::kContacts;
    contacts->m_primary = 1;
    contacts->m_selected = 1;
    return contacts;
}

// Both the system mark and the resource name must match, so m_systemGroup has to be set before a
// group is placed.
bool IsMyContacts(const CGoogleContactGroupInfo& group)
{
    return group.m_systemGroup != 0 && group.m_resourceName == CString(u"contactGroups/myContacts");
}

// Keeps the "myContacts" group first and the others behind it in collation order of their names.
// This is an insertion into a list already in that order, so groups may arrive in any order and
// over several pages.
void PlaceGroup(CGoogleContactsInfo& contacts, std::unique_ptr<CGoogleContactGroupInfo> group)
{
    auto& groups = contacts.m_groups;
    const bool placed = !groups.empty() && IsMyContacts(*groups.front());
    if (!placed && IsMyContacts(*group)) {
        groups.insert(groups.begin(), std::move(group));
        return;
    }
    // The search starts behind a leading "myContacts". With that group, "Family" and "Work"
    // present, "Friends" passes "Family", stops at "Work" and goes in at index 2. Because of <=,
    // an equal name lands behind the ones already there.
    size_t at = placed ? 1 : 0;
    while (at < groups.size() && groups[at]->m_name.Collate(group->m_name.GetString()) <= 0)
        ++at;
    groups.insert(groups.begin() + long(at), std::move(group));
}

// One element of "contactGroups"; null when it is dropped, a failure code in code.
std::unique_ptr<CGoogleContactGroupInfo> ReadGroup(const void* element, HRESULT& code)
{
    // A null result with S_OK tells the page reader to go on with the next element; with a failure
    // code it ends the page.
    code = S_OK;
    auto group = std::make_unique<CGoogleContactGroupInfo>();
    const char* type = Json::GetStringA(element, "groupType");
    if (type == nullptr) {
        code = Missing("groupType", __LINE__);
        return nullptr;
    }
    if (std::strcmp(type, "SYSTEM_CONTACT_GROUP") == 0) {
        group->m_systemGroup = 1;
    } else if (std::strcmp(type, "GROUP_TYPE_UNSPECIFIED") == 0) {
        // An unspecified type is only logged and the group is kept without the system mark, while
        // a type outside the three known ones fails the page.
        GetAppLog()->LogError(S_OK, Json::WriteDocument(element), CString(), 2, __FILE__, __LINE__);
    } else if (std::strcmp(type, "USER_CONTACT_GROUP") != 0) {
        code = Missing("groupType", __LINE__);
        return nullptr;
    }
    if (Json::GetStringA(element, "resourceName") == nullptr) {
        code = Missing("resourceName", __LINE__);
        return nullptr;
    }
    group->m_resourceName = Json::GetStringW(element, "resourceName");
    group->m_etag = Json::GetStringW(element, "etag");
    // The metadata may be absent, but once it is an object its updateTime must parse, or the whole
    // page fails.
    if (const void* metadata = Json::GetSubObject(element, "metadata"); Json::IsObject(metadata)) {
        if (!ParseUtcTimestampToFileTime(Json::GetStringW(metadata, "updateTime"), group->m_modified)) {
            code = Missing("metadata.updateTime", __LINE__);
            return nullptr;
        }
        group->m_deleted = Json::GetBool(metadata, "deleted", 0);
    }
    // Tested before the name is required, so a deleted group without a formattedName is dropped
    // and does not fail the page.
    if (group->m_deleted != 0) {
        GetAppLog()->LogError(S_OK, CString(u"Deleted group dropped: ") + group->m_resourceName, CString(), 2,
                              __FILE__, __LINE__);
        return nullptr;
    }
    if (Json::GetStringA(element, "formattedName") == nullptr) {
        code = Missing("formattedName", __LINE__);
        return nullptr;
    }
    group->m_name = Json::GetStringW(element, "formattedName");
    // A missing count reads as -1 and is raised to 0, as is any negative one.
    group->m_memberCount = std::max(Json::GetInt(element, "memberCount", -1), 0);
    // Of the system groups, "all" is dropped whatever its size and the others when they have no
    // members. "myContacts" stays even when empty. User groups are kept at any size.
    if (group->m_systemGroup != 0) {
        if (group->m_resourceName == CString(u"contactGroups/all"))
            return nullptr;
        if (group->m_memberCount == 0 && group->m_resourceName != CString(u"contactGroups/myContacts"))
            return nullptr;
    }
    return group;
}

// "#rrggbb" into a COLORREF; false when the text does not match.
bool ReadColor(const char* text, COLORREF& color)
{
    // The colour is written only after all three parts were read, so on a mismatch the caller's
    // value stays as it was.
    unsigned red = 0, green = 0, blue = 0;
    if (text == nullptr || std::sscanf(text, "#%2x%2x%2x", &red, &green, &blue) != 3)
        return false;
    // A COLORREF has red in its lowest byte, the reverse of the text: "#ff8000" gives 255 + 128 *
    // 256 + 0 = 33023, which is 0x0080FF.
    color = COLORREF(red + green * 256 + blue * 65536);
    return true;
}

// The comparison is exact, including case. A missing or unknown role gives 0, which ReadCalendar
// takes as the sign to drop the calendar.
int RoleOf(const char* role)
{
    static const struct {
        const char* name;
        int role;
    } roles[] = {{"owner", googlerole::kOwner},
                 {"writer", googlerole::kWriter},
                 {"reader", googlerole::kReader},
                 {"freeBusyReader", googlerole::kFreeBusyReader}};
    for (const auto& r : roles) {
        if (role != nullptr && std::strcmp(role, r.name) == 0)
            return r.role;
    }
    return 0;
}

// One element of "items"; null when the calendar is dropped.
std::unique_ptr<CGoogleCalendarInfo> ReadCalendar(const void* element)
{
    auto calendar = std::make_unique<CGoogleCalendarInfo>();
    calendar->m_etag = Json::GetStringW(element, "etag");
    calendar->m_googleId = Json::GetStringW(element, "id");
    // A deleted calendar is returned with just its etag, identifier and mark. Leaving before the
    // role check matters: without a known role it would be dropped, and the caller would not learn
    // of the deletion.
    if (Json::GetBool(element, "deleted", 0) != 0) {
        calendar->m_deleted = 1;
        return calendar;
    }
    // The user's own title wins over the calendar's, and the identifier stands in when both are
    // empty, so a calendar that has an identifier also has a name.
    for (const char* name : {"summaryOverride", "summary"}) {
        if (calendar->m_name.IsEmpty())
            calendar->m_name = Json::GetStringW(element, name);
    }
    if (calendar->m_name.IsEmpty())
        calendar->m_name = calendar->m_googleId;
    calendar->m_timeZone = Json::GetStringW(element, "timeZone");
    const char* colorId = Json::GetStringA(element, "colorId");
    // -1 stands for no colour number, as 0 is what atoi gives for text that is not a number.
    calendar->m_colorId = colorId != nullptr && *colorId != '\0' ? std::atoi(colorId) : -1;
    ReadColor(Json::GetStringA(element, "backgroundColor"), calendar->m_backgroundColor);
    ReadColor(Json::GetStringA(element, "foregroundColor"), calendar->m_foregroundColor);
    const char* role = Json::GetStringA(element, "accessRole");
    calendar->m_accessRole = RoleOf(role);
    if (calendar->m_accessRole == 0) {
        GetAppLog()->LogError(S_OK,
                              CString(u"Calendar dropped, access role ") + Utf8ToWide(role ? role : "") + u": " +
                                  calendar->m_googleId + u" " + calendar->m_name,
                              CString(), 2, __FILE__, __LINE__);
        return nullptr;
    }
    // The primary mark is taken from the reply for owned calendars only.
    if (calendar->m_accessRole == googlerole::kOwner && Json::HasMember(element, "primary")) {
        calendar->m_primary = Json::GetBool(element, "primary", 0);
        calendar->m_selected = 1;
    }
    return calendar;
}

// Takes off at most one quote at each end, each independently of the other. The length test also
// covers a text that was a single quote and is empty after the first step.
CString WithoutQuotes(const CString& text)
{
    CString result = text;
    if (result.Left(1) == u"\"")
        result = result.Mid(1);
    if (result.GetLength() > 0 && result[result.GetLength() - 1] == u'"')
        result = result.Left(result.GetLength() - 1);
    return result;
}

// The caller owns the returned record and must store it or wrap it. The name is left out because
// deleted lists are stored without one; NameTaskList adds it for the rest.
CGoogleFolderInfo* NewTaskList(const void* object)
{
    auto* list = new CGoogleFolderInfo;
    list->m_itemKind = googlekind::kTaskList;
    list->m_accessRole = googlerole::kOwner;
    list->m_googleId = Json::GetStringW(object, "id");
    return list;
}

void NameTaskList(const void* object, CGoogleFolderInfo& list)
{
    list.m_name = Json::GetStringW(object, "title");
    if (list.m_name.IsEmpty())
        list.m_name = list.m_googleId;
}

// Decimal text of "feed".<name>."$t"; false when missing or not a number.
bool ReadFeedNumber(const void* feed, const char* name, int& value)
{
    const char* text = Json::GetStringA(Json::GetSubObject(feed, name), "$t");
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // The number must reach the end of the text: "25" is taken, "25x" is refused and leaves the
    // value unchanged.
    if (*end != '\0')
        return false;
    value = int(number);
    return true;
}

} // namespace

HRESULT ReadContactGroupsPage(const char* body, bool firstPage, CGoogleFoldersStorage& storage, CStringA& nextPageToken)
{
    nextPageToken.Empty();
    Json parser;
    const void* root = nullptr;
    if (!parser.Parse(body, &root))
        return Unparsable(parser, body);
    // The first page starts a fresh contacts record, discarding groups from an earlier run; later
    // pages add to the same record.
    if (firstPage || !storage.m_contacts) {
        storage.m_contacts = NewContactsRecord();
        storage.m_contacts->m_name = u"Contacts";
        storage.m_contacts->m_googleId = u"me";
    }
    if (!Json::HasMember(root, "totalItems"))
        return Missing("totalItems", __LINE__);
    CString total;
    total.Format(u"totalItems %d", Json::GetInt(root, "totalItems", 0));
    QLOG_LINE(total, 1);
    // Required on every page, not just the last. Each page overwrites the stored token, so the
    // last page read decides it.
    if (Json::GetStringA(root, "nextSyncToken") == nullptr)
        return Missing("nextSyncToken", __LINE__);
    storage.m_contactGroupsSyncToken = Json::GetStringW(root, "nextSyncToken");
    // Set before the groups are read, so after a failure the token may be filled; the result code
    // has to be checked first.
    if (const char* token = Json::GetStringA(root, "nextPageToken"))
        nextPageToken = token;
    const void* groups = Json::GetSubObject(root, "contactGroups");
    LogEntries(groups);
    for (unsigned i = 0; i < Json::GetArraySize(groups); ++i) {
        HRESULT code = S_OK;
        std::unique_ptr<CGoogleContactGroupInfo> group = ReadGroup(Json::GetArrayObject(groups, i), code);
        if (FAILED(code))
            return code;
        if (group)
            PlaceGroup(*storage.m_contacts, std::move(group));
    }
    return S_OK;
}

// Reads the older feed form, in which numbers are texts under "$t" and paging goes by start index.
// Only system groups are taken, and they are appended in feed order without the sorting of
// PlaceGroup.
HRESULT ReadOldContactGroupsPage(const char* body, bool firstPage, CGoogleFoldersStorage& storage, int& nextStart,
                                 int& itemsPerPage)
{
    nextStart = 0;
    Json parser;
    const void* root = nullptr;
    if (!parser.Parse(body, &root))
        return Unparsable(parser, body);
    const void* feed = Json::GetSubObject(root, "feed");
    if (!Json::IsObject(feed)) {
        GetAppLog()->LogError(QRVN_E_REPLY_VALUE_MISSING, CString(u"No feed"), Json::WriteDocument(root), 3, __FILE__,
                              __LINE__);
        return QRVN_E_REPLY_VALUE_MISSING;
    }
    if (firstPage || !storage.m_contacts)
        storage.m_contacts = NewContactsRecord();
    const void* entries = Json::GetSubObject(feed, "entry");
    LogEntries(entries);
    for (unsigned i = 0; i < Json::GetArraySize(entries); ++i) {
        const void* entry = Json::GetArrayObject(entries, i);
        const void* system = Json::GetSubObject(entry, "gContact$systemGroup");
        const CString systemId = Json::GetStringW(system, "id");
        // An entry without a system group identifier is not a system group and is passed over
        // before its other members are checked.
        if (systemId.IsEmpty())
            continue;
        const char* id = Json::GetStringA(Json::GetSubObject(entry, "id"), "$t");
        if (id == nullptr)
            return Missing("id.$t", __LINE__);
        // The entry's identifier is a path whose last part names the group: one that ends in
        // "/base/6" gives "6".
        const char* slash = std::strrchr(id, '/');
        if (slash == nullptr) {
            QLOG_ERROR(QRVN_E_INVALID_DATA, Utf8ToWide(id));
            return QRVN_E_INVALID_DATA;
        }
        auto group = std::make_unique<CGoogleContactGroupInfo>();
        group->m_systemGroup = 1;
        group->m_name = systemId;
        group->m_resourceName = Utf8ToWide(slash + 1);
        storage.m_contacts->m_groups.push_back(std::move(group));
    }
    int total = 0, start = 0;
    if (!ReadFeedNumber(feed, "openSearch$totalResults", total))
        return Missing("openSearch$totalResults", __LINE__);
    if (!ReadFeedNumber(feed, "openSearch$startIndex", start))
        return Missing("openSearch$startIndex", __LINE__);
    if (!ReadFeedNumber(feed, "openSearch$itemsPerPage", itemsPerPage))
        return Missing("openSearch$itemsPerPage", __LINE__);
    const int next = start + itemsPerPage;
    // Start 1 with 25 per page and a total of 60 gives 26, then 51, then 76, which is past the
    // total and becomes 0. The indexes count from 1, so next == total still has one entry to
    // fetch. A page size of 0 must end the paging, as the same start would otherwise come back
    // endlessly.
    nextStart = itemsPerPage > 0 && next <= total ? next : 0;
    return S_OK;
}

HRESULT ReadCalendarListPage(const char* body, CGoogleFoldersStorage& storage, CStringA& nextPageToken)
{
    nextPageToken.Empty();
    Json parser;
    const void* root = nullptr;
    if (!parser.Parse(body, &root))
        return Unparsable(parser, body);
    // Both values are overwritten by each page, so the storage ends with those of the last page
    // read, while the calendars below are appended.
    storage.m_calendarListEtag = Json::GetStringW(root, "etag");
    storage.m_calendarListSyncToken = Json::GetStringW(root, "nextSyncToken");
    const void* items = Json::GetSubObject(root, "items");
    LogEntries(items);
    for (unsigned i = 0; i < Json::GetArraySize(items); ++i) {
        std::unique_ptr<CGoogleCalendarInfo> calendar = ReadCalendar(Json::GetArrayObject(items, i));
        // Null means an unusable access role; deleted calendars are not null and are stored with
        // their mark.
        if (calendar)
            storage.m_calendars.Add(calendar.release());
    }
    if (const char* token = Json::GetStringA(root, "nextPageToken"))
        nextPageToken = token;
    return S_OK;
}

HRESULT ReadDefaultTaskList(const char* body, CGoogleFoldersStorage& storage, CString& defaultId)
{
    defaultId.Empty();
    Json parser;
    const void* root = nullptr;
    // A body that cannot be used is not an error here: the identifier stays empty, no list is
    // added, and the caller can go on to the full listing.
    if (!parser.Parse(body, &root) || !Json::IsObject(root))
        return S_OK;
    CGoogleFolderInfo* list = NewTaskList(root);
    list->m_primary = 1;
    // Set before the deleted check, so ReadTaskListsPage leaves this list out even when it is
    // stored as deleted.
    defaultId = list->m_googleId;
    if (Json::HasMember(root, "deleted")) {
        QLOG_LINE(defaultId, 3);
        if (IsTrueText(root, "deleted")) {
            list->m_deleted = 1;
            storage.m_taskLists.Add(list);
            return S_OK;
        }
    }
    NameTaskList(root, *list);
    list->m_selected = 1;
    storage.m_taskLists.Add(list);
    return S_OK;
}

HRESULT ReadTaskListsPage(const char* body, const CString& defaultId, CGoogleFoldersStorage& storage,
                          CStringA& nextPageToken)
{
    nextPageToken.Empty();
    Json parser;
    const void* root = nullptr;
    if (!parser.Parse(body, &root))
        return Unparsable(parser, body);
    storage.m_taskListsEtag = WithoutQuotes(Json::GetStringW(root, "etag"));
    const void* items = Json::GetSubObject(root, "items");
    LogEntries(items);
    for (unsigned i = 0; i < Json::GetArraySize(items); ++i) {
        const void* element = Json::GetArrayObject(items, i);
        std::unique_ptr<CGoogleFolderInfo> list(NewTaskList(element));
        // ReadDefaultTaskList has already stored this list with its primary mark; adding it again
        // would make a duplicate.
        if (list->m_googleId == defaultId)
            continue;
        // Deleted lists are stored too, with identifier and mark but no name.
        if (IsTrueText(element, "deleted"))
            list->m_deleted = 1;
        else
            NameTaskList(element, *list);
        storage.m_taskLists.Add(list.release());
    }
    if (const char* token = Json::GetStringA(root, "nextPageToken"))
        nextPageToken = token;
    return S_OK;
}
