// A calendar session killed with SIGKILL after Google took its changes and before the local side was
// written: the next session binds what Google got by its contents, so each event exists once a side.
#include "sync/SyncEngineSupport.h"
#include "sync/GoogleSyncTestSupport.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/paths/SyncSupport.h"
#include "core/text/CParserJSON.h"
#include "items/CCategoryMan.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "support/ChildProcess.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/online/FakeCalendarV3.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/SyncGoogleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds one text of the live events, such as "Concert|Dentist|Lunch". Sorting removes any
// dependence on the order of ids, and a name held twice appears twice, so a duplicate cannot hide
// in the comparison.
std::string SortedGoogleSummaries(const testsupport::FakeCalendarV3& calendar)
{
    std::vector<std::string> names;
    for (const std::string& id : calendar.EventIds("primary")) {
        CParserJSON parser;
        const void* root = nullptr;
        const std::string json = calendar.EventJson("primary", id);
        if (parser.Parse(json.c_str(), &root))
            names.push_back(CStringA(CParserJSON::GetStringW(root, "summary").GetString()).GetString());
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : "|") + name;
    return joined;
}

} // namespace

// A child process runs the first session on a copy of the database and dies in the middle. This
// process then runs a second session on the same file against the same fake server, and counts
// what each side holds.
TEST(CalendarRunCrash, ARunKilledBetweenTheGoogleStepAndTheLocalOneLeavesOneCopyASide)
{
    for (const char* zone : {"UTC", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        testsupport::ScopedTimeZone scopedZone(zone);
        testsupport::TempHome home;
        testsupport::TempDir dir;
        synctest::EngineLog log;
        testsupport::FakeGoogleServer server;
        testsupport::ScopedGoogleEndpoints endpoints(server);
        testsupport::FakeCalendarV3 calendar(server);
        calendar.AddCalendar("primary", "Work", "Europe/Berlin");
        calendar.Insert("primary", "{\"summary\":\"Concert\",\"start\":{\"dateTime\":\"2026-03-05T19:00:00Z\"},"
                                   "\"end\":{\"dateTime\":\"2026-03-05T21:00:00Z\"}}");
        const CString tzi = dir.WFile("tzi.ini");
        ASSERT_TRUE(CTimeZoneInfoStorage::WriteTziIni(tzi));

        std::string run;
        int folder = 0;
        {
            synctest::SyncDatabase database;
            folder = synctest::PairCalendar(database);
            // The device row must carry the id built from the account's address, because the
            // session below works with that account.
            database.Exec("UPDATE S_DEVICE SET DEVICEID = '" +
                          std::string(CStringA(BuildSyncDeviceId(u"anna@example.org").GetString()).GetString()) + "'");
            synctest::AddCalendarEvent(database, folder, 5001, "Dentist");
            synctest::AddCalendarEvent(database, folder, 5002, "Lunch");
            // Detaching first lets the engine finish with the file, so the copy is complete and
            // the child opens a database nobody else holds.
            database.Db().Detach();
            run = dir.File("run.fdb");
            std::filesystem::copy_file(database.Path(), run);
        }
        {
            // The child gets a lock directory of its own, so what a killed process leaves there
            // does not meet the engine running here.
            testsupport::ChildProcess child(
                {QRVN_CALENDAR_RUN_CHILD, run, std::to_string(folder), server.BaseUrl(), dir.File("tzi.ini")},
                testsupport::PrivateEngineLocks(dir.File("child-locks")));
            // ReadLine waits for the child's report, which fixes the moment of the kill: without
            // it the child could die before Google had anything.
            ASSERT_EQ(child.ReadLine(), "sent");
            child.Kill();
        }
        // Google now holds its own event and the two local ones. If this failed, the second
        // session would not be tested on the state left by the crash.
        ASSERT_EQ(SortedGoogleSummaries(calendar), "Concert|Dentist|Lunch");

        auto zones = std::make_shared<CTimeZoneInfoStorage>();
        zones->Load();
        zones->SetTziIniPath(tzi);
        ScopedCoreOptions options([&zones](CCoreOptions& o) { o.timeZones = zones; });
        CDbManagerSync session(u"DBA", folder);
        session.SetCryptKey(CString());
        ASSERT_EQ(session.Connect(u"", CString(run.c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr, 1), 0);
        synctest::TestGoogleService service;
        CCategoryMan categories;
        CGoogleAccountInfo account;
        account.m_deviceRow = synctest::kDevice;
        account.m_email = u"anna@example.org";
        CGoogleFolderInfo record;
        record.m_itemKind = 3;
        record.m_selected = 1;
        record.m_localFolder = folder;
        record.m_googleId = u"primary";
        // One second passes on Google's clock, so the second session is later than the writes of
        // the first.
        calendar.Advance(1000);
        int localChanges = 0, remoteChanges = 0;
        ASSERT_EQ(SyncGoogleCalendarFolder(nullptr, 0x04010000, session, categories, account, service, record, true,
                                           localChanges, remoteChanges),
                  0);
        // Sending the local events again would give "Concert|Dentist|Dentist|Lunch|Lunch" here.
        EXPECT_EQ(SortedGoogleSummaries(calendar), "Concert|Dentist|Lunch");
        // The session lets go of the file before a separate connection reads it, so the checks see
        // what was really stored.
        session.Disconnect(FALSE);

        CDbDataBase db;
        ASSERT_EQ(dbtest::AttachLocal(db, run), 0);
        EXPECT_EQ(dbtest::QueryText(db, "SELECT LIST(SZ_NAME, '|') FROM (SELECT SZ_NAME FROM EVENTS ORDER BY SZ_NAME)"),
                  "Concert|Dentist|Lunch");
        // Names alone would not show a missing binding. Three rows with a UID mean that each of
        // the three events is tied to a local one.
        EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM S_DATA WHERE UIDS = 9001 AND UID IS NOT NULL"), 3);
        db.Detach();
    }
}
