// The internet-calendar run on a real database, the library's own session and a local calendar-file
// server: which subscriptions are due, the lines the run writes, the folder's content replaced in one
// transaction (and kept when the file is unchanged, cannot be read or cannot be imported), a stop between
// two calendars, and addresses that are no web address.
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/ResultCodesSync.h"
#include "core/windowing/ColorShades.h"
#include "db/CDbTransaction.h"
#include "exchange/CICalContext.h"
#include "exchange/ImportFolders.h"
#include "exchange/LibicalSupport.h"
#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "items/CFolderInfo.h"
#include "platform/kernel/KernelObjects.h"
#include "sync/SyncEngineSupport.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/online/FakeGoogleServer.h"
#include "sync/CDbManagerSync.h"
#include "sync/SyncInternetCalendarRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::FakeGoogleServer;

// Two single events and a weekly series without its second occurrence.
constexpr char kSubscribedCalendar[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                                       "BEGIN:VEVENT\r\nUID:1@example.org\r\nDTSTART:20300101T100000Z\r\n"
                                       "DTEND:20300101T110000Z\r\nSUMMARY:New year\r\nEND:VEVENT\r\n"
                                       "BEGIN:VEVENT\r\nUID:2@example.org\r\nDTSTART:20300102T100000Z\r\n"
                                       "DTEND:20300102T110000Z\r\nSUMMARY:Second day\r\nEND:VEVENT\r\n"
                                       "BEGIN:VEVENT\r\nUID:3@example.org\r\nDTSTART:20300107T090000Z\r\n"
                                       "DTEND:20300107T093000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                                       "EXDATE:20300114T090000Z\r\nSUMMARY:Stand-up\r\nEND:VEVENT\r\n"
                                       "END:VCALENDAR\r\n";
constexpr char kOtherCalendar[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                                  "BEGIN:VEVENT\r\nUID:9@example.org\r\nDTSTART:20300301T100000Z\r\n"
                                  "DTEND:20300301T110000Z\r\nSUMMARY:Spring\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
// A calendar of the old format, which the import refuses as a whole.
constexpr char kVersionOne[] = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20300101T100000Z\r\n"
                               "SUMMARY:Old\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
// The events kSubscribedCalendar stores: two, a series and its deleted occurrence.
constexpr int kCalendarItems = 4;
constexpr HRESULT kNotFormatted = HRESULT(0x80040585);

// When the subscription was last updated (stored in UTC; the tests run in UTC).
constexpr const char* kNever = "'1899-12-30 00:00:00'";
constexpr const char* kYesterday = "DATEADD(-1 DAY TO CURRENT_TIMESTAMP)";
constexpr const char* kTwoDaysAgo = "DATEADD(-2 DAY TO CURRENT_TIMESTAMP)";
constexpr const char* kNow = "CURRENT_TIMESTAMP";

class InternetCalendarRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(IsICalLibraryLoaded()); // the context holds the library for the run's imports
        // The computer's zone list, which the program's options hold and times without a zone use.
        auto zones = std::make_shared<CTimeZoneInfoStorage>();
        zones->Load();
        m_options.Change([&](CCoreOptions& options) { options.timeZones = zones; });
        ASSERT_EQ(m_manager.SetCryptKey(CString()), 0);
        ASSERT_EQ(m_manager.Connect(u"", CString(m_db.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr,
                                    1),
                  0);
    }

    // A calendar folder of DBA subscribed to the server's path (or to the address as given).
    int Subscribe(const std::string& name, const std::string& pathOrAddress, const char* lastUpdate, double spanDays,
                  const std::string& etag = "")
    {
        int folder = 0;
        EXPECT_EQ(RunDbTransaction(
                      m_manager.GetConnection(), TransactionMode::WriteNoWait,
                      [&](CDbTransaction& tr) {
                          folder = CreateImportFolder(m_manager, tr, 0, CString(name.c_str()), foldertype::kEvents,
                                                      kNoColor);
                      },
                      __FILE__, __LINE__),
                  0);
        const std::string address = pathOrAddress[0] == '/' ? m_server.Url(pathOrAddress) : pathOrAddress;
        m_db.Exec("INSERT INTO S_ICAL_FOLDER (UIDS, UIDFOLDER, SZ_ID, SZ_NAME, SZ_DESC, SZ_ETAG, DT_SYNC_HH, "
                  "SPAN_UPDATE, SPAN_DEFAULT, F_ATTACH) VALUES (" +
                  std::to_string(9100 + folder) + ", " + std::to_string(folder) + ", '" + address + "', '" + name +
                  "', '', '" + etag + "', " + lastUpdate + ", " + std::to_string(spanDays) + ", 0, 0)");
        return folder;
    }
    long long Events(int folder)
    {
        return m_db.QueryInt("SELECT COUNT(*) FROM FOLDERCONTENT C JOIN EVENTS E ON E.UID = C.UID WHERE C.UIDFOLDER = " +
                             std::to_string(folder));
    }
    std::string Stored(int folder, const char* column)
    {
        return m_db.QueryText(std::string("SELECT ") + column + " FROM S_ICAL_FOLDER WHERE UIDFOLDER = " +
                              std::to_string(folder));
    }
    HRESULT Run(int selection)
    {
        m_changes = 0;
        return RunInternetCalendarSync(nullptr, 0, m_manager, m_categories, m_fields, selection, m_changes);
    }
    std::vector<std::string> RequestedPaths()
    {
        std::vector<std::string> paths;
        for (const auto& request : m_server.Requests())
            paths.push_back(request.url);
        return paths;
    }
    bool HasLineStarting(const std::string& start)
    {
        const auto lines = m_log.Texts();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }

    testsupport::TempHome m_home;
    testsupport::ScopedTimeZone m_zone{"UTC"};
    ScopedCoreOptions m_options;
    synctest::SyncDatabase m_db;
    synctest::EngineLog m_log;
    FakeGoogleServer m_server;
    CICalContext m_ical;
    CDbManagerSync m_manager{u"DBA", 0};
    CCategoryMan m_categories;
    CCustomColumnMan m_fields;
    int m_changes = 0;
};

} // namespace

TEST_F(InternetCalendarRun, NoSubscriptionEndsAtOnceWithoutTheBanner)
{
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(m_changes, 0);
    EXPECT_FALSE(HasLineStarting("Internet Calendars"));
}

TEST_F(InternetCalendarRun, SelectionOneUpdatesOnlyCalendarsNeverUpdated)
{
    m_server.SetDownload("/new.ics", kSubscribedCalendar, "\"n1\"", "");
    m_server.SetDownload("/old.ics", kOtherCalendar, "\"o1\"", "");
    const int fresh = Subscribe("New", "/new.ics", kNever, 1);
    const int old = Subscribe("Old", "/old.ics", kYesterday, 1);

    EXPECT_EQ(Run(1), 0);
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/new.ics"});
    EXPECT_EQ(Events(fresh), 3);
    EXPECT_EQ(Events(old), 0);
    EXPECT_EQ(m_changes, kCalendarItems);
    // The update is committed with the download's validator; the other calendar gets no line.
    EXPECT_EQ(Stored(fresh, "SZ_ETAG"), "\"n1\"");
    EXPECT_TRUE(m_log.Has("Synchronized now " + m_server.Url("/new.ics") + " " + std::to_string(kCalendarItems)));
    EXPECT_FALSE(HasLineStarting("Waiting until"));
    EXPECT_FALSE(HasLineStarting("Manual synchronization"));
    EXPECT_TRUE(m_log.Has("Internet Calendars synchronization started"));
    EXPECT_TRUE(HasLineStarting("Internet Calendars synchronization complete "));
    // The imported events carry the synchronization's modifier.
    EXPECT_EQ(m_db.QueryInt("SELECT COUNT(*) FROM FOLDERCONTENT C JOIN BASE B ON B.UID = C.UID WHERE C.UIDFOLDER = " +
                            std::to_string(fresh) + " AND B.SZ_USER_CREATED <> '#DBA'"),
              0);
}

TEST_F(InternetCalendarRun, SelectionZeroFollowsEachCalendarsInterval)
{
    m_server.SetDownload("/manual.ics", kSubscribedCalendar, "\"m1\"", "");
    m_server.SetDownload("/waiting.ics", kSubscribedCalendar, "\"w1\"", "");
    m_server.SetDownload("/due.ics", kOtherCalendar, "\"d1\"", "");
    Subscribe("Manual", "/manual.ics", kTwoDaysAgo, 0);
    Subscribe("Waiting", "/waiting.ics", kNow, 1);
    const int due = Subscribe("Due", "/due.ics", kTwoDaysAgo, 1);

    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/due.ics"});
    EXPECT_TRUE(m_log.Has("Manual synchronization " + m_server.Url("/manual.ics")));
    EXPECT_TRUE(HasLineStarting("Waiting until "));
    EXPECT_EQ(Events(due), 1);
    EXPECT_EQ(m_changes, 1);
}

TEST_F(InternetCalendarRun, AnUnchangedOrUnreadableFileLeavesTheFolderAsItWas)
{
    m_server.SetDownload("/cal.ics", kSubscribedCalendar, "\"v1\"", "");
    const int folder = Subscribe("Cal", "/cal.ics", kNever, 1);
    ASSERT_EQ(Run(1), 0);
    ASSERT_EQ(Events(folder), 3);
    const std::string updated = Stored(folder, "DT_SYNC_HH");
    m_db.Exec("UPDATE S_ICAL_FOLDER SET DT_SYNC_HH = " + std::string(kTwoDaysAgo));
    const std::string due = Stored(folder, "DT_SYNC_HH");
    ASSERT_NE(due, updated);

    // 304: "Not Modified", nothing counted, the row untouched.
    EXPECT_EQ(Run(0), 0);
    EXPECT_TRUE(m_log.Has("Not Modified"));
    EXPECT_EQ(m_changes, 0);
    EXPECT_EQ(Events(folder), 3);
    EXPECT_EQ(Stored(folder, "DT_SYNC_HH"), due);

    // A failed download is no failure of the run: the calendar is tried again next time.
    FakeGoogleServer::Fault fault;
    fault.status = 404;
    m_server.PushFault(fault);
    EXPECT_EQ(Run(0), 0);
    EXPECT_EQ(Events(folder), 3);
    EXPECT_EQ(Stored(folder, "DT_SYNC_HH"), due);
    EXPECT_EQ(Stored(folder, "SZ_ETAG"), "\"v1\"");
}

TEST_F(InternetCalendarRun, AFailedImportRollsBackAndEndsTheRun)
{
    m_server.SetDownload("/a.ics", kSubscribedCalendar, "\"a1\"", "");
    m_server.SetDownload("/b.ics", kOtherCalendar, "\"b1\"", "");
    const int first = Subscribe("First", "/a.ics", kNever, 1);
    const int second = Subscribe("Second", "/b.ics", kNever, 1);
    ASSERT_EQ(Run(1), 0);
    ASSERT_EQ(Events(first), 3);
    m_db.Exec("UPDATE S_ICAL_FOLDER SET DT_SYNC_HH = " + std::string(kTwoDaysAgo) + ", SZ_ETAG = ''");
    const std::string stored = Stored(first, "DT_SYNC_HH");

    m_server.SetDownload("/a.ics", kVersionOne, "\"a2\"", "");
    EXPECT_EQ(Run(0), kNotFormatted);
    EXPECT_TRUE(m_log.Has("Unable to update calendar First"));
    // The emptied folder and the new validator went with the rollback; the second calendar was not tried.
    EXPECT_EQ(Events(first), 3);
    EXPECT_EQ(Stored(first, "SZ_ETAG"), "");
    EXPECT_EQ(Stored(first, "DT_SYNC_HH"), stored);
    EXPECT_EQ(m_server.Requests().back().url, "/a.ics");
    EXPECT_EQ(Events(second), 1);
    EXPECT_EQ(m_changes, 0);
}

TEST_F(InternetCalendarRun, AStopBetweenCalendarsEndsTheRunBeforeTheNext)
{
    ASSERT_TRUE(m_log.Module().InitInstance());
    HANDLE stop = m_log.Module().GetStopEvent();
    m_server.SetDownload("/a.ics", kSubscribedCalendar, "\"a1\"", "");
    m_server.SetDownload("/b.ics", kOtherCalendar, "\"b1\"", "");
    // The program asks the run to stop while the first calendar is being downloaded.
    m_server.SetHandler([stop](const FakeGoogleServer::Request&, const std::string&, FakeGoogleServer::Reply&) {
        SetEvent(stop);
        return false;
    });
    const int first = Subscribe("First", "/a.ics", kNever, 1);
    const int second = Subscribe("Second", "/b.ics", kNever, 1);

    EXPECT_EQ(Run(1), QRVN_E_SYNC_STOPPED);
    EXPECT_EQ(Events(first), 3);
    EXPECT_EQ(Events(second), 0);
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/a.ics"});
    EXPECT_FALSE(HasLineStarting("Internet Calendars synchronization complete"));
    m_log.Module().ExitInstance();
}

TEST_F(InternetCalendarRun, OnlyWebAddressesAreRequested)
{
    m_server.SetDownload("/cal.ics", kOtherCalendar, "\"c1\"", "");
    const int local = Subscribe("Local", "file:///etc/passwd", kNever, 1);
    const int webcal = Subscribe("Webcal", "webcal://127.0.0.1:" + std::to_string(m_server.Port()) + "/cal.ics",
                                 kNever, 1);

    EXPECT_EQ(Run(1), 0);
    EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/cal.ics"});
    EXPECT_EQ(Events(local), 0);
    EXPECT_EQ(Stored(local, "SZ_ETAG"), "");
    EXPECT_EQ(Events(webcal), 1);
    // The stored address stays as the user gave it.
    EXPECT_EQ(Stored(webcal, "SZ_ID"), "webcal://127.0.0.1:" + std::to_string(m_server.Port()) + "/cal.ics");
}
