/*
 * Reads calendars, contact groups and task lists from a fake Google server through the account
 * browser and checks what ends up in the folder storage. The fixture bundles the server, the
 * endpoint redirection and a service that already holds tokens, so a test registers replies, runs
 * a query and then inspects both the storage and the recorded requests. The calendar test goes on
 * to merge the result into an older list. The failure test covers the status word and the message
 * built from it.
 */
#include "online/CGoogleAccountBrowser.h"

#include "online/CGoogleFoldersStorage.h"
#include "online/CServiceGCal.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"

#include <gtest/gtest.h>

using testsupport::FakeGoogleServer;

namespace {

// A Google service with tokens, pointed at the fake over plain http (loopback only).
struct FakeAccount {
    // The members are built in the order they are declared, so the server exists before the
    // endpoints that refer to it and is destroyed after them. Changing that order would hand the
    // redirection a server that is not yet built.
    FakeAccount() : endpoints(server)
    {
        // The fake speaks plain http, so the API addresses must be built without https.
        service.m_secure = 0;
        service.SetTokens(u"anna@example.org", u"ya29.fake-0", u"1//refresh");
        service.EnsureHandle();
        service.BuildUserAgent();
        service.TransportOptions().lowSpeedSeconds = 1;
    }
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints;
    CServiceGCal service;
};

// Keeps the storage order, so comparing the result checks the sequence of the calendars as well as
// their presence.
std::vector<CString> CalendarIds(const CGoogleFoldersStorage& storage)
{
    std::vector<CString> ids;
    for (const CGoogleCalendarInfo* c : storage.m_calendars)
        ids.push_back(c->m_googleId);
    return ids;
}

} // namespace

TEST(GoogleAccountBrowser, TheCalendarListIsReadPageByPageAndMergedWithWhatThePageHad)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    FakeAccount account;
    // The two inner lists are two pages. The entry with access role "none" is on the first page
    // and must be missing from the result, while the one on the second page proves that the page
    // token was followed.
    account.server.SetPagedList(
        "/calendar/v3/users/me/calendarList", "items",
        {{R"({"id":"anna@example.org","summary":"Anna","accessRole":"owner","primary":true})",
          R"({"id":"odd@example.org","summary":"Odd","accessRole":"none"})"},
         {R"({"id":"team@example.org","summary":"Team","accessRole":"reader"})"}});
    CGoogleAccountBrowser browser(account.service);
    CGoogleFoldersStorage read;
    // Starts at 1 so that the 0 expected afterwards must have been written by the query.
    DWORD status = 1;
    ASSERT_EQ(browser.QueryCalendarList(read, &status), S_OK);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(CalendarIds(read), (std::vector<CString>{u"anna@example.org", u"team@example.org"}));
    const auto requests = account.server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].query, "pageToken=page1");
    EXPECT_EQ(requests[1].Header("authorization"), "Bearer ya29.fake-0");

    // Stands for a list from an earlier read. Its one calendar is absent from the new reply, so
    // the merge keeps it in first place marked as deleted and appends the two that were read.
    CGoogleFoldersStorage page;
    page.m_calendars.Add(new CGoogleCalendarInfo);
    page.m_calendars[0]->m_googleId = u"vanished@example.org";
    page.MergeFolders(3, read);
    EXPECT_EQ(CalendarIds(page),
              (std::vector<CString>{u"vanished@example.org", u"anna@example.org", u"team@example.org"}));
    EXPECT_EQ(page.m_calendars[0]->m_deleted, 1);
    EXPECT_EQ(page.m_calendars[1]->m_deleted, 0);
}

TEST(GoogleAccountBrowser, ContactGroupsAndTaskListsComeFromTheirApis)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    FakeAccount account;
    account.server.SetResource(
        "/v1/contactGroups",
        R"({"totalItems":3,"nextSyncToken":"cg-sync","contactGroups":[
            {"resourceName":"contactGroups/friends","groupType":"USER_CONTACT_GROUP","formattedName":"Friends"},
            {"resourceName":"contactGroups/all","groupType":"SYSTEM_CONTACT_GROUP","formattedName":"All","memberCount":9},
            {"resourceName":"contactGroups/myContacts","groupType":"SYSTEM_CONTACT_GROUP","formattedName":"myContacts"}]})");
    account.server.SetResource("/tasks/v1/users/@me/lists/@default", R"({"id":"MDk","title":"My Tasks"})");
    account.server.SetPagedList("/tasks/v1/users/@me/lists", "items",
                                {{R"({"id":"MDk","title":"My Tasks"})"}, {R"({"id":"L2","title":"Shopping"})"}});
    CGoogleAccountBrowser browser(account.service);
    CGoogleFoldersStorage read;
    ASSERT_EQ(browser.QueryContactGroups(read), S_OK);
    ASSERT_EQ(browser.QueryTaskLists(read), S_OK);
    ASSERT_NE(read.m_contacts, nullptr);
    // Three groups are served and two are kept: "all" is dropped, and myContacts moves ahead of
    // friends although it comes last in the reply.
    ASSERT_EQ(read.m_contacts->m_groups.size(), 2u);
    EXPECT_EQ(read.m_contacts->m_groups[0]->m_resourceName, u"contactGroups/myContacts");
    EXPECT_EQ(read.m_contacts->m_groups[1]->m_resourceName, u"contactGroups/friends");
    EXPECT_EQ(read.m_contactGroupsSyncToken, u"cg-sync");
    // The first recorded request belongs to the contact groups, because they were queried first.
    EXPECT_EQ(account.server.Requests().front().query, "pageSize=100");
    // The default list is also on the first page of all lists, yet it is stored once: MDk and L2
    // make two entries.
    ASSERT_EQ(read.m_taskLists.GetSize(), 2);
    EXPECT_EQ(read.m_taskLists[0]->m_googleId, u"MDk");
    EXPECT_EQ(read.m_taskLists[1]->m_name, u"Shopping");
}

TEST(GoogleAccountBrowser, FailedReadsTellTheStatusWord)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    FakeAccount account;
    CGoogleAccountBrowser browser(account.service);
    CGoogleFoldersStorage read;
    DWORD status = 0;
    EXPECT_NE(browser.QueryCalendarList(read, &status), S_OK);   // nothing served: 404
    EXPECT_EQ(status, 404u);
    // The number shown is the status word in hexadecimal, not the result code passed beside it:
    // 404 is 0x194, and 401 below is 0x191.
    EXPECT_EQ(GoogleReadFailureText(googlebrowser::Source::Calendar, HRESULT(0x80040719), status),
              u"Unable to get data from Google Calendar. Error 0x00000194.");
    // This status word selects the connection message, which shows no number.
    EXPECT_EQ(GoogleReadFailureText(googlebrowser::Source::Tasks, HRESULT(0x800407A1), 0x06000000),
              u"Please connect to the internet to get data from Google Tasks.");
    EXPECT_EQ(GoogleReadFailureText(googlebrowser::Source::OldContacts, HRESULT(0x80040712), 401),
              u"Unable to get data from Google. Error 0x00000191.");
}
