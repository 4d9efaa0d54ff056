/*
 * Downloads calendars from a local server and checks what each kind of answer does to the
 * subscription record. Fetch runs one download with a fresh service and reduces it to a result, a
 * status and whether a calendar came back. The record is passed by reference and carries the
 * entity tag and update time from one request to the next, so the tests compare it before and
 * after. The last test goes through RefreshInternetCalendar instead and checks the message boxes.
 */
#include "online/InternetCalendarDownload.h"

#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesSync.h"
#include "items/CInternetCalendarFolderInfo.h"
#include "online/CServiceBase.h"
#include "online/HttpDates.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/net/LocalHttpServer.h"
#include "support/online/FakeGoogleServer.h"

#include <gtest/gtest.h>

#include <libical/ical.h>

using testsupport::FakeGoogleServer;

namespace {

constexpr char kCalendar[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\n"
                             "UID:1@example.org\r\nDTSTART:20300101T100000Z\r\nSUMMARY:New year\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n";

// Runs the set-up calls in the constructor, so Fetch can pass the service straight to the
// download. The transport option is changed last, after the settings have been loaded, so that the
// test's value is the one left standing.
struct ReadyService : CServiceBase {
    ReadyService()
    {
        LoadSettings();
        EnsureHandle();
        BuildUserAgent();
        TransportOptions().lowSpeedSeconds = 1;
    }
};

// The calendar is kept as a flag, not a pointer, because Fetch frees the component before it
// returns.
struct Download {
    HRESULT result = S_OK;
    DWORD status = 0;
    bool calendar = false;
};

// The caller owns the component the download hands over, so it is freed here. The limit is a
// parameter so that a test can set one smaller than its answer.
Download Fetch(CInternetCalendarFolderInfo& record, size_t maxBytes = kMaxInternetCalendarBytes)
{
    ReadyService service;
    Download outcome;
    icalcomponent* component = nullptr;
    outcome.result = DownloadInternetCalendar(record, service, &component, outcome.status, maxBytes);
    outcome.calendar = component != nullptr;
    if (component)
        icalcomponent_free(component);
    return outcome;
}

// A lastUpdate whose status is not valid is not converted; the record then keeps the time it was
// constructed with.
CInternetCalendarFolderInfo Record(const FakeGoogleServer& server, int folder, const char16_t* etag,
                                   const COleDateTime& lastUpdate)
{
    CInternetCalendarFolderInfo record;
    record.m_url = CString(server.Url("/cal.ics").c_str());
    record.m_folderUid = folder;
    record.m_etag = etag;
    if (lastUpdate.GetStatus() == COleDateTime::valid)
        record.m_lastUpdate = DateTimeToFileTime(lastUpdate);
    return record;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

} // namespace

TEST(InternetCalendarDownload, OnlyStoredSubscriptionsSendTheirValidators)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    FakeGoogleServer server;
    server.SetDownload("/cal.ics", kCalendar, "\"v9\"", "");
    const COleDateTime holidayStart(1900, 1, 1, 0, 0, 0);
    // Midnight here is local time, so the GMT text depends on the machine's zone and is computed
    // instead of written out.
    const std::string since = CStringA(FormatHttpDate(holidayStart)).GetString();
    const struct {
        int folder;
        const char16_t* etag;
        COleDateTime lastUpdate;
        const char* ifNoneMatch;
        std::string ifModifiedSince;
    } cases[] = {
        {0, u"\"v1\"", holidayStart, "", ""},            // a new subscription: fetched whole
        {5, u"\"v1\"", holidayStart, "\"v1\"", ""},      // the entity tag wins
        {5, u"", holidayStart, "", since},               // a holiday calendar never downloaded
    };
    for (const auto& c : cases) {
        CInternetCalendarFolderInfo record = Record(server, c.folder, c.etag, c.lastUpdate);
        EXPECT_EQ(Fetch(record).result, S_OK);
        // The server is shared by the rows and keeps earlier requests, so the last one belongs to
        // this row.
        const FakeGoogleServer::Request request = server.Requests().back();
        EXPECT_EQ(request.Header("if-none-match"), c.ifNoneMatch) << c.folder;
        EXPECT_EQ(request.Header("if-modified-since"), c.ifModifiedSince) << c.folder;
        // No row sends a tag equal to "v9", so each gets the calendar and stores the new tag, the
        // new subscription included.
        EXPECT_EQ(record.m_etag, u"\"v9\"");
    }
}

TEST(InternetCalendarDownload, NotModifiedLeavesTheSubscriptionAsItWas)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    FakeGoogleServer server;
    server.SetDownload("/cal.ics", kCalendar, "\"v9\"", "");
    // The record already holds the server's tag, so the server has nothing new to send.
    CInternetCalendarFolderInfo record = Record(server, 5, u"\"v9\"", COleDateTime(2030, 1, 1, 0, 0, 0));
    const FILETIME before = record.m_lastUpdate;
    const Download outcome = Fetch(record);
    EXPECT_EQ(outcome.result, QRVN_E_HTTP_NOT_MODIFIED);
    EXPECT_FALSE(outcome.calendar);
    EXPECT_EQ(record.m_etag, u"\"v9\"");
    EXPECT_TRUE(SameTime(record.m_lastUpdate, before));
}

TEST(InternetCalendarDownload, ACalendarUpdatesTheValidatorsAndAnythingElseDoesNot)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    FakeGoogleServer server;
    // The page comes with a tag of its own. Were "broken" stored, the next request could be
    // answered as not modified and the real calendar would stay unfetched.
    server.SetDownload("/cal.ics", "<html>Service unavailable</html>", "\"broken\"", "", "text/html");
    CInternetCalendarFolderInfo record = Record(server, 5, u"\"v1\"", COleDateTime(2030, 1, 1, 0, 0, 0));
    const FILETIME before = record.m_lastUpdate;
    Download outcome = Fetch(record);
    EXPECT_EQ(outcome.result, QRVN_E_NOT_A_CALENDAR);
    EXPECT_EQ(record.m_etag, u"\"v1\"");   // the next request still asks with the last good tag
    EXPECT_TRUE(SameTime(record.m_lastUpdate, before));

    server.SetDownload("/cal.ics", kCalendar, "\"v2\"", "");
    // The same record is used again: its "v1" still differs from "v2", so the calendar is sent and
    // both validators move on.
    outcome = Fetch(record);
    ASSERT_EQ(outcome.result, S_OK);
    EXPECT_TRUE(outcome.calendar);
    EXPECT_EQ(record.m_etag, u"\"v2\"");
    EXPECT_FALSE(SameTime(record.m_lastUpdate, before));
}

TEST(InternetCalendarDownload, FailuresBecomeTheDownloadsCodes)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    FakeGoogleServer server;
    // Nothing has been set up at this path, so the server answers 404 and the status carries that
    // number.
    CInternetCalendarFolderInfo missing = Record(server, 5, u"", COleDateTime());
    Download outcome = Fetch(missing);
    EXPECT_EQ(outcome.result, HRESULT(0x800407A0));
    EXPECT_EQ(outcome.status, 404u);

    CInternetCalendarFolderInfo refused;
    refused.m_url = u"http://127.0.0.1:1/cal.ics";
    outcome = Fetch(refused);
    EXPECT_EQ(outcome.result, HRESULT(0x800407A1));
    // No HTTP answer arrived, so the failure shows in the top byte of the status, 7 here. As a
    // whole number that is at least 7 << 24 = 117440512, which cannot be mistaken for an HTTP
    // status such as 404.
    EXPECT_EQ(outcome.status >> 24, 7u);

    server.SetDownload("/cal.ics", kCalendar, "\"huge\"", "");
    CInternetCalendarFolderInfo huge = Record(server, 5, u"\"v1\"", COleDateTime());
    // sizeof counts the terminating null, so the body is sizeof - 1 bytes long and this limit is a
    // single byte too small.
    outcome = Fetch(huge, sizeof kCalendar - 2);
    EXPECT_FALSE(outcome.calendar);
    EXPECT_EQ(outcome.result, icaldownload::kTooLarge);
    // The old tag stays, so a later request does not claim to have the calendar that was refused.
    EXPECT_EQ(huge.m_etag, u"\"v1\"");

    // A server that never ends its answer is stopped at the limit, not read to the end of memory.
    testsupport::LocalHttpServer flood;
    testsupport::LocalHttpServer::Response endless;
    endless.endless = true;
    flood.Set("/cal.ics", endless);
    CInternetCalendarFolderInfo flooded;
    flooded.m_url = CString(flood.Url("/cal.ics").c_str());
    outcome = Fetch(flooded, 1 << 20);
    EXPECT_FALSE(outcome.calendar);
    EXPECT_EQ(outcome.result, icaldownload::kTooLarge);
}

TEST(InternetCalendarDownload, RefreshingTellsTheUserTheOutcome)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter scoped(presenter);
    FakeGoogleServer server;
    server.SetDownload("/cal.ics", kCalendar, "\"v9\"", "");
    const struct {
        CString url;
        const char16_t* etag;
        bool shown;
        const char16_t* text;
    } cases[] = {
        {CString(server.Url("/cal.ics").c_str()), u"\"v1\"", false, u""},
        {CString(server.Url("/cal.ics").c_str()), u"\"v9\"", true, u"The calendar is up to date."},
        {CString(server.Url("/missing.ics").c_str()), u"", true,
         u"Unable to get data from the internet calendar.  Error 404."},
        {u"http://127.0.0.1:1/cal.ics", u"", true,
         u"Cannot add the internet calendar to Quorvane.\nMake sure you have an active internet connection and the "
         u"calendar link is valid."},
    };
    // The return value goes with the box: true when the user has been told something, false when a
    // calendar is handed over silently. In the second row the tag matches the server's, which is
    // how "up to date" comes about.
    for (const auto& c : cases) {
        // Drops the boxes of the previous row, so the count below is this row's own.
        presenter.Clear();
        CInternetCalendarFolderInfo record;
        record.m_url = c.url;
        record.m_folderUid = 5;
        record.m_etag = c.etag;
        icalcomponent* calendar = nullptr;
        EXPECT_EQ(RefreshInternetCalendar(&calendar, record, nullptr), c.shown) << CStringA(c.url).GetString();
        EXPECT_EQ(calendar != nullptr, !c.shown);
        if (calendar)
            icalcomponent_free(calendar);
        const auto boxes = presenter.Boxes();
        // Has to stop the test on a mismatch, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u);
        if (c.shown)
            EXPECT_EQ(boxes[0].text, CString(c.text));
    }
}
