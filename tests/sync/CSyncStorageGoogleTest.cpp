/*
 * Tests the Google side of a synchronization: bounds of the settings, mapping of request errors,
 * paged reading of the calendar list, the conditions for writing changes, and saving a renewed
 * account. The calendar list tests talk to a fake server through redirected endpoints; the others
 * call the storage directly, with a test host that records what it is told. Where writing matters,
 * a subclass replaces SaveChanges, so the decision to write is tested without any request.
 */
#include "core/paths/Profile.h"
#include "online/CServiceGCal.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogle.h"
#include "support/TestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/GoogleSyncTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::FakeGoogleServer;

namespace {

// Stands in for the real writing step: it notes how often and for which range SaveChanges was
// called and returns the result the test has chosen. The range starts at -1, -1, so a call that
// never came can't pass for one from 0.
struct Storage : CSyncStorageGoogle {
    explicit Storage(CServiceGCal* service) : CSyncStorageGoogle(2, CGoogleAccountInfo(), service, nullptr) {}
    HRESULT SaveChanges(int first, int end) override
    {
        ++saves;
        range = {first, end};
        return saveResult;
    }
    int saves = 0;
    std::pair<int, int> range{-1, -1};
    HRESULT saveResult = 0;
};

std::string Calendar(int i, const char* role = "owner")
{
    return "{\"kind\": \"calendar#calendarListEntry\", \"etag\": \"\\\"e" + std::to_string(i) + "\\\"\", \"id\": \"c" +
           std::to_string(i) + "@group.calendar.google.com\", \"summary\": \"Calendar " + std::to_string(i) +
           "\", \"timeZone\": \"Europe/Berlin\", \"accessRole\": \"" + role + "\"}";
}

} // namespace

TEST(CSyncStorageGoogle, SettingsAreKeptWithinTheirBounds)
{
    testsupport::TempHome home;
    // Items per request are kept within 25 and 1000, items per batch within 10 and 1000. A value
    // of -1 comes out as the upper bound, not the lower one; 26 and 11 lie just above the lower
    // bounds and stay as they are.
    const struct { int gsmr; int gsbb; int items; int batch; } cases[] = {
        {0, 9, 25, 10}, {5000, 5000, 1000, 1000}, {-1, -1, 1000, 1000}, {300, 100, 300, 100}, {26, 11, 26, 11},
    };
    for (const auto& c : cases) {
        WriteProfileInt(u"Sync", u"GSMR", c.gsmr);
        WriteProfileInt(u"Sync", u"GSBB", c.gsbb);
        // Each case needs a new storage, because LoadSettings releases the write lock that is
        // checked just before it.
        Storage storage(nullptr);
        EXPECT_EQ(storage.writeLocked, 1);
        EXPECT_EQ(storage.LoadSettings(), 0);
        EXPECT_EQ(storage.itemsPerRequest, c.items) << c.gsmr;
        EXPECT_EQ(storage.itemsPerBatch, c.batch) << c.gsbb;
        EXPECT_EQ(storage.writeLocked, 0);
        EXPECT_EQ(storage.restoreChanged, 1);
        EXPECT_EQ(storage.deleteChanged, 0);
    }
}

TEST(CSyncStorageGoogle, FailedRequestsMapToTheSessionsCodesAndTexts)
{
    // In the first three rows the top byte of the status carries 6, 7 or 28, and 28 gets a text of
    // its own. There the code returned (0x80040705) differs from the one reported to the host
    // (0x8004070C). The 500 and 503 rows are folded into 0x80040708, the 403 row keeps its code,
    // and none of these four reports anything.
    const struct { HRESULT code; DWORD status; HRESULT result; HRESULT reported; const char16_t* text; } cases[] = {
        {HRESULT(0x800407A0), 6u << 24, HRESULT(0x80040705), HRESULT(0x8004070C),
         u"Please connect to the internet to synchronize data with Google."},
        {HRESULT(0x800407A0), 7u << 24, HRESULT(0x80040705), HRESULT(0x8004070C),
         u"Please connect to the internet to synchronize data with Google."},
        {HRESULT(0x800407A0), 28u << 24, HRESULT(0x80040705), HRESULT(0x8004070C),
         u"Unable to connect to Google Contacts."},
        {HRESULT(0x80040716), 503, HRESULT(0x80040708), 0, nullptr},
        {HRESULT(0x8004071B), 500, HRESULT(0x80040708), 0, nullptr},
        {HRESULT(0x8004071C), 500, HRESULT(0x80040708), 0, nullptr},
        {HRESULT(0x80040717), 403, HRESULT(0x80040717), 0, nullptr},
    };
    for (const auto& c : cases) {
        // A new host for each case, so that a report left from the case before can't satisfy or
        // spoil the checks for 0 and an empty text.
        synctest::TestSessionHost host;
        Storage storage(nullptr);
        storage.host = &host;
        CSyncObj record;
        EXPECT_EQ(storage.HandleRequestError(c.code, c.status, &record, nullptr), c.result) << std::hex << c.code;
        EXPECT_EQ(host.errorCode, c.reported);
        EXPECT_EQ(host.errorText, CString(c.text ? c.text : u""));
        // The record is marked as failed in every case, whether or not the host is told.
        EXPECT_NE(record.recordFlags[1] & googlesync::kRequestFailed, 0);
    }
}

TEST(CSyncStorageGoogle, ACalendarListOfThreePagesIsReadWhole)
{
    testsupport::TempHome home;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    std::vector<std::vector<std::string>> pages(3);
    // The index divided by 100 picks the page, so the pages hold 100, 100 and 50 entries. Entry 7
    // has the role "none".
    for (int i = 0; i < 250; ++i)
        pages[size_t(i / 100)].push_back(Calendar(i, i == 7 ? "none" : "owner"));
    server.SetPagedList("/calendar/v3/users/me/calendarList", "items", pages);
    synctest::TestGoogleService service;
    Storage storage(&service);
    COwningPtrArray<CGoogleCalendarInfo> calendars;
    // Starts at 1, so the 0 expected below has to come from the call.
    DWORD status = 1;
    ASSERT_EQ(storage.ReadCalendarList(calendars, &status), 0);
    EXPECT_EQ(status, 0u);
    // An unknown access role leaves its calendar out.
    ASSERT_EQ(calendars.GetSize(), 249);
    EXPECT_EQ(calendars[0]->m_googleId, CString(u"c0@group.calendar.google.com"));
    // With entry 7 left out, those after it move up by one: position 248 holds c249, the last
    // entry of the last page.
    EXPECT_EQ(calendars[248]->m_googleId, CString(u"c249@group.calendar.google.com"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // The first request carries no page token; each later one passes on the token of the page to
    // fetch.
    EXPECT_EQ(requests[0].query, "alt=json");
    EXPECT_EQ(requests[1].query, "alt=json&pageToken=page1");
    EXPECT_EQ(requests[2].query, "alt=json&pageToken=page2");
}

TEST(CSyncStorageGoogle, AFailedPageEndsTheListWithItsCodeAndStatus)
{
    testsupport::TempHome home;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints(server);
    server.SetPagedList("/calendar/v3/users/me/calendarList", "items", {{Calendar(1)}, {Calendar(2)}});
    // Replies are queued in order, with a default fault ahead of the 403. The call has to end with
    // 0x80040717, the code that the error mapping test also pairs with 403.
    server.PushFault(FakeGoogleServer::Fault{});
    server.PushGoogleError(403, "forbidden", "Forbidden");
    synctest::TestGoogleService service;
    Storage storage(&service);
    COwningPtrArray<CGoogleCalendarInfo> calendars;
    DWORD status = 0;
    EXPECT_EQ(storage.ReadCalendarList(calendars, &status), HRESULT(0x80040717));
    EXPECT_EQ(status, 403u);

    // A reply with status 200 whose body isn't JSON has to fail too, with a code of its own,
    // 0x80040552, and not pass for an empty list.
    FakeGoogleServer::Fault notJson;
    notJson.status = 200;
    notJson.body = "<html>";
    server.PushFault(notJson);
    EXPECT_EQ(storage.ReadCalendarList(calendars, &status), HRESULT(0x80040552));
}

TEST(CSyncStorageGoogle, WritingCountsTheRecordsAndMovesTheMarkOnlyAfterSuccess)
{
    synctest::TestSessionHost host;
    // The middle record has nothing to do, yet it counts in the range: SaveChanges is given 0 to
    // 3, end exclusive, and not just the two changed records.
    for (BYTE action : {syncstate::kAdd, syncstate::kNone, syncstate::kDelete}) {
        auto* record = new CSyncObj;
        record->remoteAction = action;
        host.records.push_back(record);
    }
    Storage storage(nullptr);
    storage.host = &host;
    storage.nextTimeMark = FILETIME{5, 6};

    // Settings never read: only a required full synchronization may write.
    EXPECT_EQ(storage.ApplyChanges(0), HRESULT(0x80040554));
    EXPECT_EQ(storage.saves, 0);
    // LoadSettings is never called here, so the storage is still write-locked; a required full
    // synchronization gets past that.
    host.fullSyncRequired = 1;
    storage.saveResult = HRESULT(0x80040708);
    EXPECT_EQ(storage.ApplyChanges(0), HRESULT(0x80040708));
    // After a failed save the mark stays at zero, so the next run doesn't take these changes as
    // done. Only the successful call below moves it to nextTimeMark.
    EXPECT_EQ(storage.GetSyncTime().dwLowDateTime, 0u);
    storage.saveResult = 0;
    EXPECT_EQ(storage.ApplyChanges(0), 0);
    EXPECT_EQ(storage.range, std::make_pair(0, 3));
    EXPECT_EQ(storage.GetSyncTime().dwLowDateTime, 5u);

    // With skipWrite set the run succeeds and moves the mark without a save. The host still
    // requires a full synchronization, so this doesn't show skipWrite passing the write lock by
    // itself.
    Storage skipping(nullptr);
    skipping.host = &host;
    skipping.skipWrite = 1;
    skipping.nextTimeMark = FILETIME{7, 0};
    EXPECT_EQ(skipping.ApplyChanges(0), 0);
    EXPECT_EQ(skipping.saves, 0);
    EXPECT_EQ(skipping.GetSyncTime().dwLowDateTime, 7u);
}

TEST(CSyncStorageGoogle, ARenewedAccountIsStoredOncePerRenewal)
{
    testsupport::TempHome home;
    synctest::TestSessionHost host;
    synctest::TestGoogleService service;
    CGoogleAccountInfo account;
    account.m_email = u"user@example.com";
    account.m_refreshToken = u"1//refresh";
    account.m_recordVersion = googleversion::kCurrent;
    CSyncStorageGoogle storage(2, account, &service, nullptr);
    storage.host = &host;
    // Without a renewal, finishing a run stores nothing.
    EXPECT_EQ(storage.FinishRun(), 0);
    EXPECT_TRUE(host.savedAccounts.empty());

    service.SetTokens(u"user@example.com", u"ya29.renewed", u"1//refresh");
    service.m_tokensRenewed = 1;
    // A failed save has to leave the renewal pending: the next FinishRun stores the account, and
    // the one after that finds nothing left to store, hence exactly one saved account.
    host.saveResult = E_FAIL;
    storage.SaveAccountIfChanged();
    EXPECT_TRUE(host.savedAccounts.empty());
    host.saveResult = 0;
    EXPECT_EQ(storage.FinishRun(), 0);
    EXPECT_EQ(storage.FinishRun(), 0);
    EXPECT_EQ(host.savedAccounts.size(), 1u);
    // The storage's own account takes over the renewed token as well, not just the copy given to
    // the host.
    EXPECT_EQ(storage.account.m_accessToken, CString(u"ya29.renewed"));
}
