/*
 * Feeds hand-written JSON replies to the functions that read Google's contact groups, calendars
 * and task lists, and checks the records they put into a CGoogleFoldersStorage. The readers take
 * one page at a time, add to the same storage and give back what is needed to ask for the next
 * page. The tests therefore reuse one storage and one continuation value across calls where paging
 * matters, and take a fresh storage where a page has to be judged alone. Besides good replies they
 * cover entries that are dropped and replies that end the reading with an error code.
 */
#include "online/GoogleListPages.h"

#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "online/CGoogleFoldersStorage.h"
#include "support/CapturedAppLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments go into the JSON text as they are, without escaping, so they must not contain
// quotes or backslashes.
std::string Group(const char* type, const char* resource, const char* name, int members = 3)
{
    return std::string(R"({"resourceName":")") + resource + R"(","etag":"e","groupType":")" + type +
           R"(","formattedName":")" + name + R"(","memberCount":)" + std::to_string(members) + "}";
}

// An empty next still writes the nextPageToken member, with an empty text; the reader treats that
// as the last page. The total of 9 is fixed and does not follow the number of groups passed in.
std::string GroupsPage(const std::vector<std::string>& groups, const char* next = "")
{
    std::string body = R"({"totalItems":9,"nextSyncToken":"sync-1","nextPageToken":")" + std::string(next) +
                       R"(","contactGroups":[)";
    for (size_t i = 0; i < groups.size(); ++i)
        body += (i ? "," : "") + groups[i];
    return body + "]}";
}

// Needs a storage whose m_contacts is set; the caller asserts that first, because this function
// dereferences it unchecked.
std::vector<CString> GroupNames(const CGoogleFoldersStorage& storage)
{
    std::vector<CString> names;
    for (const auto& g : storage.m_contacts->m_groups)
        names.push_back(g->m_name);
    return names;
}

} // namespace

TEST(GoogleListPages, ContactGroupsKeepMyContactsFirstAndTheRestInNameOrder)
{
    testsupport::CapturedAppLog log;
    CGoogleFoldersStorage storage;
    CStringA next;
    // Of the six groups four are kept: the three user groups and myContacts. The system groups
    // "all" and "starred" are dropped, and the member count does not decide that, since "all" has
    // 3 members while myContacts is kept with 0.
    ASSERT_EQ(ReadContactGroupsPage(GroupsPage({Group("USER_CONTACT_GROUP", "contactGroups/1", "b"),
                                                Group("USER_CONTACT_GROUP", "contactGroups/2", "A"),
                                                Group("SYSTEM_CONTACT_GROUP", "contactGroups/all", "all"),
                                                Group("USER_CONTACT_GROUP", "contactGroups/3", "a"),
                                                Group("SYSTEM_CONTACT_GROUP", "contactGroups/starred", "starred", 0),
                                                Group("SYSTEM_CONTACT_GROUP", "contactGroups/myContacts",
                                                      "myContacts", 0)},
                                               "page-2")
                                        .c_str(),
                                    true, storage, next),
              S_OK);
    EXPECT_EQ(next, "page-2");
    ASSERT_NE(storage.m_contacts, nullptr);
    EXPECT_EQ(storage.m_contacts->m_googleId, u"me");
    EXPECT_EQ(storage.m_contacts->m_selected, 1);
    EXPECT_EQ(storage.m_contactGroupsSyncToken, u"sync-1");
    // The second page is read with false, which keeps the groups of the first. Its name would sort
    // before the others, so it shows that the order is made across pages and that myContacts still
    // stays in front.
    ASSERT_EQ(ReadContactGroupsPage(GroupsPage({Group("USER_CONTACT_GROUP", "contactGroups/4", "0 first by name")})
                                        .c_str(),
                                    false, storage, next),
              S_OK);
    // next still held "page-2" from the first call, so the reader has to empty it on the last
    // page; otherwise a paging loop would not end.
    EXPECT_EQ(next, "");
    // "a" and "A" in the order of the user's collation (the C locale puts capitals first).
    const bool lowerFirst = CString(u"a").Collate(u"A") < 0;
    EXPECT_EQ(GroupNames(storage), (std::vector<CString>{u"myContacts", u"0 first by name", lowerFirst ? u"a" : u"A",
                                                         lowerFirst ? u"A" : u"a", u"b"}));
    EXPECT_EQ(storage.m_contacts->m_groups[0]->m_systemGroup, 1);
}

TEST(GoogleListPages, ContactGroupsWithoutWhatIsRequiredEndTheReading)
{
    testsupport::CapturedAppLog log;
    // In turn: a group type that is not known, no group type, an update time that is no date, a
    // page without totalItems and nextPageToken, and text that is not JSON. The first four give
    // the code for a missing value, even where a value is present but unusable; broken JSON alone
    // gives the one for invalid data.
    const struct {
        std::string body;
        HRESULT code;
    } cases[] = {
        {GroupsPage({Group("OTHER_GROUP", "contactGroups/1", "x")}), QRVN_E_REPLY_VALUE_MISSING},
        {GroupsPage({R"({"resourceName":"contactGroups/1","formattedName":"x"})"}), QRVN_E_REPLY_VALUE_MISSING},
        {GroupsPage({R"({"groupType":"USER_CONTACT_GROUP","resourceName":"contactGroups/1","formattedName":"x",)"
                     R"("metadata":{"updateTime":"yesterday"}})"}),
         QRVN_E_REPLY_VALUE_MISSING},
        {R"({"nextSyncToken":"s","contactGroups":[]})", QRVN_E_REPLY_VALUE_MISSING},
        {"{not json", QRVN_E_INVALID_DATA},
    };
    for (const auto& c : cases) {
        CGoogleFoldersStorage storage;
        CStringA next;
        EXPECT_EQ(ReadContactGroupsPage(c.body.c_str(), true, storage, next), c.code) << c.body;
    }
    // A deleted group is dropped, not a failure.
    CGoogleFoldersStorage storage;
    CStringA next;
    // This group has no formattedName, which is no obstacle for a deleted one. The contacts record
    // is created all the same, with an empty group list.
    EXPECT_EQ(ReadContactGroupsPage(GroupsPage({R"({"groupType":"USER_CONTACT_GROUP","resourceName":"contactGroups/9",)"
                                                R"("metadata":{"updateTime":"2024-05-06T07:08:09.123Z","deleted":true}})"})
                                        .c_str(),
                                    true, storage, next),
              S_OK);
    EXPECT_TRUE(storage.m_contacts->m_groups.empty());
}

TEST(GoogleListPages, CalendarEntriesBecomeRecords)
{
    testsupport::CapturedAppLog log;
    CGoogleFoldersStorage storage;
    CStringA next;
    // Five entries give four records, because "odd" with the access role "none" is left out. The
    // indexes below count the kept records, so "over" is number 3.
    const char* body = R"({"etag":"\"list\"","nextPageToken":"p2","items":[
        {"id":"anna@example.org","etag":"e1","summary":"Anna","accessRole":"owner","primary":true,
         "backgroundColor":"#ff0000","foregroundColor":"#000000","colorId":"14","timeZone":"Europe/Berlin"},
        {"id":"nameless@example.org","accessRole":"reader","backgroundColor":"red"},
        {"id":"gone@example.org","etag":"e3","deleted":true,"summary":"Gone","accessRole":"owner"},
        {"id":"odd@example.org","summary":"Odd","accessRole":"none"},
        {"id":"over@example.org","summary":"Plain","summaryOverride":"Mine","accessRole":"freeBusyReader"}]})";
    ASSERT_EQ(ReadCalendarListPage(body, storage, next), S_OK);
    EXPECT_EQ(next, "p2");
    // The quotes that belong to the etag are kept here, unlike the etag of the task lists, which
    // is stored without them.
    EXPECT_EQ(storage.m_calendarListEtag, u"\"list\"");
    ASSERT_EQ(storage.m_calendars.GetSize(), 4);
    const CGoogleCalendarInfo& anna = *storage.m_calendars[0];
    // The red part sits in the lowest byte, so "#ff0000" becomes 0x0000FF, which is 255, and not
    // 0xFF0000.
    EXPECT_EQ(anna.m_backgroundColor, 255u);
    EXPECT_EQ(anna.m_colorId, 14);
    EXPECT_EQ(anna.m_primary, 1);
    EXPECT_EQ(anna.m_selected, 1);
    EXPECT_EQ(anna.m_accessRole, googlerole::kOwner);
    const CGoogleCalendarInfo& nameless = *storage.m_calendars[1];
    // Without a summary the identifier serves as the name. The colour "red" is not in the #rrggbb
    // form and gives white, and a missing colorId gives -1.
    EXPECT_EQ(nameless.m_name, u"nameless@example.org");
    EXPECT_EQ(nameless.m_backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(nameless.m_colorId, -1);
    EXPECT_EQ(nameless.m_selected, 0);
    // A deleted entry keeps its identifier's record and its etag, but the name and the access role
    // are not taken over even though the reply contains them.
    const CGoogleCalendarInfo& gone = *storage.m_calendars[2];
    EXPECT_EQ(gone.m_deleted, 1);
    EXPECT_EQ(gone.m_etag, u"e3");
    EXPECT_EQ(gone.m_name, u"");
    EXPECT_EQ(gone.m_accessRole, 0);
    EXPECT_EQ(storage.m_calendars[3]->m_name, u"Mine");
    EXPECT_EQ(storage.m_calendars[3]->m_accessRole, googlerole::kFreeBusyReader);
}

TEST(GoogleListPages, TheDefaultTaskListComesFirstOnceAndSelected)
{
    CGoogleFoldersStorage storage;
    CString defaultId;
    // This call has to come first: it stores the default list as record 0 and yields the
    // identifier by which the page reader recognises the same list later.
    ASSERT_EQ(ReadDefaultTaskList(R"({"id":"MDk","title":"My Tasks"})", storage, defaultId), S_OK);
    EXPECT_EQ(defaultId, u"MDk");
    CStringA next;
    // The page repeats "MDk", yet the total is 3 and not 4. "L2" has an empty title and is named
    // after its identifier, and the text "TRUE" counts as deleted just as a JSON true would.
    ASSERT_EQ(ReadTaskListsPage(R"({"etag":"\"tl-etag\"","items":[{"id":"MDk","title":"My Tasks"},
                                   {"id":"L2","title":""},{"id":"L3","deleted":"TRUE","title":"Old"}]})",
                                defaultId, storage, next),
              S_OK);
    EXPECT_EQ(storage.m_taskListsEtag, u"tl-etag");
    ASSERT_EQ(storage.m_taskLists.GetSize(), 3);
    EXPECT_EQ(storage.m_taskLists[0]->m_googleId, u"MDk");
    EXPECT_EQ(storage.m_taskLists[0]->m_selected, 1);
    EXPECT_EQ(storage.m_taskLists[0]->m_primary, 1);
    EXPECT_EQ(storage.m_taskLists[1]->m_name, u"L2");
    EXPECT_EQ(storage.m_taskLists[1]->m_selected, 0);
    EXPECT_EQ(storage.m_taskLists[2]->m_deleted, 1);
    EXPECT_EQ(storage.m_taskLists[2]->m_name, u"");

    CGoogleFoldersStorage unparsed;
    // A reply that is not JSON is no error for the default list: the result is S_OK and no record
    // is added, so a caller can't tell from the code alone that a list was found.
    EXPECT_EQ(ReadDefaultTaskList("<html>", unparsed, defaultId), S_OK);
    EXPECT_TRUE(unparsed.m_taskLists.IsEmpty());
}

TEST(GoogleListPages, TheOlderFeedTakesSystemGroupsPageByPage)
{
    testsupport::CapturedAppLog log;
    // The older feed wraps its numbers as texts in "$t" members. The total is fixed at 26 and the
    // page size at 25, so exactly two pages exist, starting at 1 and at 26.
    auto page = [](int start, const char* entries) {
        return std::string(R"({"feed":{"openSearch$totalResults":{"$t":"26"},"openSearch$startIndex":{"$t":")") +
               std::to_string(start) + R"("},"openSearch$itemsPerPage":{"$t":"25"},"entry":[)" + entries + "]}}";
    };
    CGoogleFoldersStorage storage;
    // The start values can't be mistaken for results, so the checks below show that the reader
    // wrote both.
    int next = -1, perPage = 0;
    ASSERT_EQ(ReadOldContactGroupsPage(page(1, R"({"id":{"$t":"http://www.google.com/m8/feeds/groups/a/base/6"},)"
                                               R"("gContact$systemGroup":{"id":"Contacts"}},)"
                                               R"({"id":{"$t":"http://www.google.com/m8/feeds/groups/a/base/77"}})")
                                           .c_str(),
                                       true, storage, next, perPage),
              S_OK);
    // The next start is 1 + 25 = 26, still within the total of 26. The following page would lead
    // to 26 + 25 = 51, past the total, and gives 0 for the end.
    EXPECT_EQ(next, 26);
    EXPECT_EQ(perPage, 25);
    // The entry ending in 77 has no system group and is skipped. For the other one the resource
    // name is what follows the last slash of its address, and the name comes from the system
    // group.
    ASSERT_EQ(storage.m_contacts->m_groups.size(), 1u);
    EXPECT_EQ(storage.m_contacts->m_groups[0]->m_resourceName, u"6");
    EXPECT_EQ(storage.m_contacts->m_groups[0]->m_name, u"Contacts");
    ASSERT_EQ(ReadOldContactGroupsPage(page(26, "").c_str(), false, storage, next, perPage), S_OK);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(ReadOldContactGroupsPage(R"({"entries":[]})", true, storage, next, perPage), QRVN_E_REPLY_VALUE_MISSING);
    // An identifier without a slash has no last part to take as the resource name, and this ends
    // the reading with the code for invalid data, not the one for a missing value.
    EXPECT_EQ(ReadOldContactGroupsPage(page(1, R"({"id":{"$t":"noslash"},"gContact$systemGroup":{"id":"Friends"}})")
                                           .c_str(),
                                       true, storage, next, perPage),
              QRVN_E_INVALID_DATA);
}
