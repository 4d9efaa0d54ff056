// One calendar synchronized as the Google run synchronizes it (the session runner over a real database
// and the stateful fake Calendar v3): edits and deletions on either side and on both, the conflict
// rule, a local change of an event deleted on Google, a calendar the account may only read, refused
// and cut requests, token renewal and rate limits, and what a session right after another one sends.
// Every case runs in UTC and in Europe/Berlin.
#include "sync/GoogleSyncTestSupport.h"
#include "sync/SyncEngineSupport.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/crypto/SecretTexts.h"
#include "core/paths/SyncSupport.h"
#include "core/text/CParserJSON.h"
#include "items/CCategoryMan.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "online/CSyncDeviceRecord.h"
#include "online/DbSyncAccount.h"
#include "online/GoogleAccountBlob.h"
#include "online/GoogleRecordBlobs.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/online/FakeCalendarV3.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/SyncGoogleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using testsupport::FakeCalendarV3;
using testsupport::FakeGoogleServer;

namespace {

constexpr char kCalendar[] = "primary";
constexpr int64_t kSecond = 1000;
// What a run returns when the fake's default request fault hits a PUT or a POST and is not
// overcome.
constexpr HRESULT kServiceUnavailable = HRESULT(0x80040708);
// What a run returns when a local change waits for a calendar whose access role is "reader".
constexpr HRESULT kReadOnlyCalendar = HRESULT(0x80040717);

// Milliseconds since the epoch, the unit the fake's clock uses too, so local stamps and Google's
// change times can be compared directly.
int64_t WallClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A UTC timestamp literal of the database ("YYYY-MM-DD HH:MM:SS.mmm").
std::string UtcLiteral(int64_t ms)
{
    const time_t seconds = time_t(ms / 1000);
    std::tm parts{};
    // The conversion must be the UTC one: local time would shift each stamp by an hour or two in
    // the Berlin cases and turn the conflict rule around.
    gmtime_r(&seconds, &parts);
    char text[40];
    // The quotes belong to the result, which goes straight into SQL. For example, 1772442000005
    // becomes '2026-03-02 09:00:00.005'.
    std::snprintf(text, sizeof text, "'%04d-%02d-%02d %02d:%02d:%02d.%03d'", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, int(ms % 1000));
    return text;
}

// Holds one paired calendar: a real database on the local side, a fake Google on the other, and a
// session kept open across the runs of a test. A test changes either side through the helpers,
// calls Run and compares both sides. The order of the fields matters, since they are built from
// top to bottom and destroyed in reverse: the zone is set before anything reads it, the server
// exists before the objects built on it, and the session goes before its database.
class CalendarRun : public ::testing::TestWithParam<const char*> {
protected:
    CalendarRun()
    {
        m_zones->Load();
        const CString path = m_dir.WFile("tzi.ini");
        // EXPECT is used because a constructor cannot use the ASSERT macros, which return from the
        // function.
        EXPECT_TRUE(CTimeZoneInfoStorage::WriteTziIni(path));
        m_zones->SetTziIniPath(path);
        m_options.Change([this](CCoreOptions& options) { options.timeZones = m_zones; });
        // Pairing comes before the session is made, because the session takes the folder's number
        // in its constructor.
        m_folder = synctest::PairCalendar(m_database);
        // The account row as the options store it, so that storing the account again keeps the row.
        m_database.Exec("UPDATE S_DEVICE SET DEVICEID = '" +
                        std::string(CStringA(BuildSyncDeviceId(u"anna@example.org").GetString()).GetString()) + "'");
        m_session = std::make_unique<CDbManagerSync>(u"DBA", m_folder);
        m_session->SetCryptKey(CString());
        m_session->Connect(u"", CString(m_database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr, 1);
        // Google's clock starts at the real time, since local edits are stamped from the real
        // clock and the later change wins.
        calendar.SetNow(WallClockMs());
        calendar.AddCalendar(kCalendar, "Work", "Europe/Berlin");
        m_account.m_deviceRow = synctest::kDevice;
        m_account.m_email = u"anna@example.org";
        m_account.m_accessToken = u"ya29.fake-0";
        m_account.m_refreshToken = u"1//refresh";
        m_folderInfo.m_itemKind = 3;
        m_folderInfo.m_selected = 1;
        m_folderInfo.m_localFolder = m_folder;
        m_folderInfo.m_storedRow = synctest::kFolderSyncId;
        m_folderInfo.m_googleId = u"primary";
        m_folderInfo.m_name = u"Work";
        // Pauses between retries are recorded in place of being waited out, so tests of repeated
        // failures run at once and can check the lengths.
        service.RetryHooks().sleep = [this](DWORD ms) { sleeps.push_back(ms); };
    }

    // Prints the engine's log for a failed test only; a passing one stays quiet.
    void TearDown() override
    {
        if (!HasFailure())
            return;
        for (const std::string& line : m_log.Texts())
            std::printf("log: %s\n", line.c_str());
    }

    // One calendar session as the Google run starts it; the clock of Google moves on a second first,
    // as it does between two runs.
    HRESULT Run(bool full = true)
    {
        calendar.Advance(kSecond);
        // Marks where this run's requests begin in the server's list, which keeps growing for the
        // whole test. It has to be read before the session starts.
        m_before = server.RequestCount();
        // The counters are cleared so that values left from an earlier run cannot satisfy a check.
        localChanges = remoteChanges = 0;
        return SyncGoogleCalendarFolder(nullptr, 0x04010000, *m_session, m_categories, m_account, service, m_folderInfo,
                                        full, localChanges, remoteChanges);
    }

    // Cuts the server's list at the mark set by Run, so a test can count the requests of one run
    // without those before it.
    std::vector<FakeGoogleServer::Request> RequestsOfLastRun() const
    {
        // The list is taken once, because both iterators must come from the same vector.
        const auto all = server.Requests();
        return std::vector<FakeGoogleServer::Request>(all.begin() + long(m_before), all.end());
    }

    int CountRequests(const std::string& method) const
    {
        const auto requests = RequestsOfLastRun();
        return int(std::count_if(requests.begin(), requests.end(),
                                 [&](const FakeGoogleServer::Request& r) { return r.method == method; }));
    }

    void AddLocal(int uid, const std::string& name) { synctest::AddCalendarEvent(m_database, m_folder, uid, name); }

    // A local edit stored at the UTC instant ms.
    void EditLocal(int uid, const std::string& name, int64_t ms)
    {
        // The name is put into the statement as it is, so test names must not contain an
        // apostrophe.
        m_database.Exec("UPDATE EVENTS SET SZ_NAME = '" + name + "' WHERE UID = " + std::to_string(uid));
        // The stamp is set apart from the name, so a test can place the edit before, after or
        // exactly at a change on Google.
        m_database.Exec("UPDATE BASE SET DT_MODIFIED = " + UtcLiteral(ms) + " WHERE UID = " + std::to_string(uid));
    }

    // Marks the event as deleted by the user and leaves its rows in place, so the next run can
    // find the deletion and pass it on. LocalNames leaves out events with this mark.
    void DeleteLocal(int uid)
    {
        m_database.Exec("UPDATE BASE SET SZ_USER_DELETED = 'DBA', DT_MODIFIED = " + UtcLiteral(WallClockMs()) +
                        " WHERE UID = " + std::to_string(uid));
    }

    // An event Google's user makes, at the instant of the test events (stored 2026-03-02 09:00 UTC).
    std::string InsertGoogle(const std::string& summary)
    {
        // The instant matters beyond this helper: a Google event with the name of a local test
        // event has to equal it in time as well, or the two would not be bound as one pair.
        const std::string start = "2026-03-02T10:00:00+01:00";
        const std::string end = "2026-03-02T11:00:00+01:00";
        return calendar.Insert(kCalendar, "{\"summary\":\"" + summary + "\",\"start\":{\"dateTime\":\"" + start +
                                              "\",\"timeZone\":\"Europe/Berlin\"},\"end\":{\"dateTime\":\"" + end +
                                              "\",\"timeZone\":\"Europe/Berlin\"}}");
    }

    // A weekly series of four Mondays from 2026-03-02 10:00 Berlin (09:00 UTC), made on Google.
    std::string InsertGoogleSeries(const std::string& summary)
    {
        // The four occurrences fall on 2, 9, 16 and 23 March, all before Berlin changes to summer
        // time on 29 March. Each therefore starts at 09:00 UTC, which the instance ids in the
        // tests rely on.
        return calendar.Insert(kCalendar, "{\"summary\":\"" + summary +
                                              "\",\"start\":{\"dateTime\":\"2026-03-02T10:00:00+01:00\",\"timeZone\":"
                                              "\"Europe/Berlin\"},\"end\":{\"dateTime\":\"2026-03-02T11:00:00+01:00\","
                                              "\"timeZone\":\"Europe/Berlin\"},\"recurrence\":[\"RRULE:FREQ=WEEKLY;COUNT=4\"]}");
    }

    // The stored exceptions of the local copy of a series: "<instance date> <deleted> <start>" each,
    // in date order, joined by "|".
    std::string LocalExceptions(int uid)
    {
        // The inner query sorts by instance date and the outer one joins the rows, so the text can
        // be compared as a whole. FLAG_DELETED is 1 for a removed occurrence and 0 for one that
        // was moved.
        const std::string rows = m_database.QueryText(
            "SELECT LIST(R, '|') FROM (SELECT CAST(DT_INSTANCE AS VARCHAR(24)) || ' ' || FLAG_DELETED || ' ' || "
            "CAST(DT_START AS VARCHAR(24)) AS R FROM EVENTSX WHERE UID = " +
            std::to_string(uid) + " ORDER BY DT_INSTANCE)");
        // LIST over no rows gives null, which the query helper returns as "<null>". Turning it
        // into an empty text lets a test compare with "".
        return rows == "<null>" ? std::string() : rows;
    }

    // Finds the number of an event that came from Google, which the test did not choose itself. If
    // several share the name, the lowest number is returned.
    int LocalUidOf(const std::string& name)
    {
        return int(m_database.QueryInt("SELECT MIN(UID) FROM EVENTS WHERE SZ_NAME = '" + name + "'"));
    }

    // Lists the events of the paired folder that are not marked as deleted, in name order. It has
    // the same form as GoogleNames, so both sides can be checked against one text, and a duplicate
    // shows as a repeated name.
    std::string LocalNames()
    {
        const std::string names = m_database.QueryText("SELECT LIST(SZ_NAME, '|') FROM (SELECT E.SZ_NAME FROM EVENTS E "
                                    "JOIN BASE B ON B.UID = E.UID JOIN FOLDERCONTENT C ON C.UID = E.UID "
                                    "WHERE C.UIDFOLDER = " +
                                    std::to_string(m_folder) + " AND B.SZ_USER_DELETED IS NULL ORDER BY E.SZ_NAME)");
        return names == "<null>" ? std::string() : names;
    }

    // Returns an empty text if the event's JSON cannot be parsed, which then shows up as a wrong
    // name in the comparison.
    std::string Summary(const std::string& id) const
    {
        CParserJSON parser;
        const void* root = nullptr;
        const std::string json = calendar.EventJson(kCalendar, id);
        if (!parser.Parse(json.c_str(), &root))
            return std::string();
        return CStringA(CParserJSON::GetStringW(root, "summary").GetString()).GetString();
    }

    // Looks for the quoted word anywhere in the event's JSON, so no test event may have exactly
    // that word as its summary. Whatever lacks it counts as confirmed.
    std::string Status(const std::string& id) const
    {
        const std::string json = calendar.EventJson(kCalendar, id);
        return json.find("\"cancelled\"") != std::string::npos ? "cancelled" : "confirmed";
    }

    // The summaries of the live events on Google, sorted, joined by "|".
    std::string GoogleNames() const
    {
        std::vector<std::string> names;
        for (const std::string& id : calendar.EventIds(kCalendar))
            names.push_back(Summary(id));
        // Ids come in an order the tests do not control, so the names are sorted before they are
        // joined.
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& name : names)
            joined += (joined.empty() ? "" : "|") + name;
        return joined;
    }

    // Searches cancelled events too, so a test can still find an event after its deletion. The
    // first match wins, and an empty text means that no event has the name.
    std::string GoogleIdOf(const std::string& summary) const
    {
        for (const std::string& id : calendar.EventIds(kCalendar, true))
            if (Summary(id) == summary)
                return id;
        return std::string();
    }

    // Counts the rows of this pairing, including those marked as deleted on Google, so the number
    // can be higher than that of the live events.
    long long Bindings() { return m_database.QueryInt("SELECT COUNT(*) FROM S_DATA WHERE UIDS = 9001"); }

    testsupport::ScopedTimeZone m_zone{GetParam()};
    testsupport::TempHome m_home;
    testsupport::TempDir m_dir;
    synctest::EngineLog m_log;
    synctest::SyncDatabase m_database;
    // Shared with the core options, which the constructor's lambda points at this same object.
    std::shared_ptr<CTimeZoneInfoStorage> m_zones = std::make_shared<CTimeZoneInfoStorage>();
    ScopedCoreOptions m_options;
    int m_folder = 0;
    // Held by pointer because it can only be made in the constructor's body, once the folder's
    // number is known.
    std::unique_ptr<CDbManagerSync> m_session;
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints m_endpoints{server};
    FakeCalendarV3 calendar{server};
    synctest::TestGoogleService service;
    CCategoryMan m_categories;
    CGoogleAccountInfo m_account;
    CGoogleFolderInfo m_folderInfo;
    size_t m_before = 0;
    std::vector<DWORD> sleeps;
    int localChanges = 0;
    int remoteChanges = 0;
};

} // namespace

// Covers three runs in a row: the first joins the sides, a full one asks Google once, and one that
// is not full asks nothing.
TEST_P(CalendarRun, TheFirstRunJoinsBothSidesAndTheNextSendsOnlyTheChangeCheck)
{
    AddLocal(5001, "Dentist");
    AddLocal(5002, "Lunch");
    InsertGoogle("Concert");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(GoogleNames(), "Concert|Dentist|Lunch");
    EXPECT_EQ(LocalNames(), "Concert|Dentist|Lunch");
    EXPECT_EQ(Bindings(), 3);
    // One event, Concert, was written locally, and two, Dentist and Lunch, went to Google.
    EXPECT_EQ(localChanges, 1);
    EXPECT_EQ(remoteChanges, 2);

    ASSERT_EQ(Run(), 0);
    const auto manual = RequestsOfLastRun();
    ASSERT_EQ(manual.size(), 1u);
    EXPECT_EQ(manual[0].method, "GET");
    // A run that finds nothing changed leaves -1 here, which differs from the 0 set before it
    // started.
    EXPECT_EQ(localChanges, -1);

    // Without the full flag, a run directly after another finds no reason to contact Google at
    // all.
    ASSERT_EQ(Run(false), 0);
    EXPECT_TRUE(RequestsOfLastRun().empty());
    EXPECT_EQ(GoogleNames(), "Concert|Dentist|Lunch");
    EXPECT_EQ(LocalNames(), "Concert|Dentist|Lunch");
}

TEST_P(CalendarRun, AnEditOnOneSideReachesTheOther)
{
    AddLocal(5001, "Dentist");
    AddLocal(5002, "Lunch");
    ASSERT_EQ(Run(), 0);
    // The first run moved Google's clock a second ahead, so the edit is stamped two seconds ahead
    // of the real time to fall after that run.
    EditLocal(5001, "Dentist (moved)", WallClockMs() + 2 * kSecond);
    calendar.Advance(5 * kSecond);
    calendar.Patch(kCalendar, GoogleIdOf("Lunch"), "{\"summary\":\"Lunch with Eva\"}");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(GoogleNames(), "Dentist (moved)|Lunch with Eva");
    EXPECT_EQ(LocalNames(), "Dentist (moved)|Lunch with Eva");
    EXPECT_EQ(Bindings(), 2);
}

// Changes the same event on both sides with three distances between the changes. With Google's
// change at G, a local one at G - 60 s loses, one at G + 60 s wins, and one at exactly G wins as
// well.
TEST_P(CalendarRun, AnEventChangedOnBothSidesTakesTheLaterChangeAndATieKeepsTheLocalOne)
{
    const struct {
        const char* what;
        int64_t localAfterGoogle; // ms
        const char* expected;
    } cases[] = {
        {"Google later", -60 * kSecond, "Google"},
        {"local later", 60 * kSecond, "Local"},
        {"same instant", 0, "Local"},
    };
    // Each case takes a new number, so the bindings left by the earlier cases do not touch it.
    int uid = 5001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = std::string("Meeting ") + c.what;
        AddLocal(uid, original);
        ASSERT_EQ(Run(), 0);
        calendar.Advance(10 * kSecond);
        // The fake's clock stands still between calls to Advance, so the patch below gets exactly
        // this time. The case with equal instants depends on it.
        const int64_t googleTime = calendar.Now();
        calendar.Patch(kCalendar, GoogleIdOf(original), "{\"summary\":\"Google " + std::string(c.what) + "\"}");
        EditLocal(uid, std::string("Local ") + c.what, googleTime + c.localAfterGoogle);
        ASSERT_EQ(Run(), 0);
        // Gives, for example, "Google Google later" or "Local same instant", so the name tells
        // both the winning side and the case.
        const std::string winner = std::string(c.expected) + " " + c.what;
        EXPECT_NE(GoogleIdOf(winner), "");
        // Reading by number shows that the original row took the winning text and was not replaced
        // by a new event.
        EXPECT_EQ(m_database.QueryText("SELECT SZ_NAME FROM EVENTS WHERE UID = " + std::to_string(uid)), winner);
        ++uid;
    }
}

// Three events are bound first, then one is deleted locally, one on Google and one on both sides.
TEST_P(CalendarRun, DeletionsOnEachSideAndOnBothKeepTheBindingMarked)
{
    AddLocal(5001, "Deleted here");
    AddLocal(5002, "Deleted there");
    AddLocal(5003, "Deleted on both");
    ASSERT_EQ(Run(), 0);
    const std::string there = GoogleIdOf("Deleted there");
    const std::string both = GoogleIdOf("Deleted on both");
    DeleteLocal(5001);
    DeleteLocal(5003);
    calendar.Advance(5 * kSecond);
    calendar.Delete(kCalendar, there);
    calendar.Delete(kCalendar, both);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(GoogleNames(), "");
    EXPECT_EQ(LocalNames(), "");
    // Only the event deleted locally needs a request. The one deleted on both sides is already
    // cancelled on Google, so a second DELETE would mean the run had missed that.
    EXPECT_EQ(CountRequests("DELETE"), 1);
    EXPECT_EQ(Status(GoogleIdOf("Deleted here")), "cancelled");
    // The event gone on both sides keeps its row, marked as deleted on Google.
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_DATA WHERE GUIDR = '" + both +
                                  "' AND BIN_AND(F_EXTRA, 268435456) <> 0"),
              1);
}

TEST_P(CalendarRun, ALocalEditOfAnEventDeletedOnGoogleFollowsTheRestoreAndDeleteSettings)
{
    const struct {
        const char* what;
        unsigned restore, remove;
        const char* local;        // local names after the run
        const char* google;       // live Google names after the run
        bool sameGoogleEvent;     // the cancelled event came back
    } cases[] = {
        {"restored", 1, 0, "Edited", "Edited", true},
        {"deleted locally", 0, 1, "", "", false},
        {"added again", 0, 0, "Edited", "Edited", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GSRC set to 1 brings the cancelled event back under its old id, and GSDC set to 1 drops
        // the local event despite its edit. With both at 0 the event is sent as a new one, and the
        // old id stays cancelled.
        synctest::WriteSyncSwitch(u"GSRC", c.restore);
        synctest::WriteSyncSwitch(u"GSDC", c.remove);
        // The cases reuse number 5001, so the bindings and the stored sync state must go.
        // Otherwise the new event would be taken for the one of the previous case.
        m_database.Exec("DELETE FROM S_DATA");
        m_database.Exec("DELETE FROM S_INFO");
        AddLocal(5001, "Original");
        ASSERT_EQ(Run(), 0);
        const std::string id = GoogleIdOf("Original");
        calendar.Advance(5 * kSecond);
        calendar.Delete(kCalendar, id);
        // The edit is a minute ahead, clearly later than the deletion, so the outcome depends on
        // the switches and not on the clocks.
        EditLocal(5001, "Edited", WallClockMs() + 60 * kSecond);
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(LocalNames(), c.local);
        EXPECT_EQ(GoogleNames(), c.google);
        // The names look the same for "restored" and "added again"; only the state of the old id
        // tells them apart.
        EXPECT_EQ(Status(id), c.sameGoogleEvent ? "confirmed" : "cancelled");
        // Clean slate for the next case: nothing of this one remains on either side.
        for (const std::string& left : calendar.EventIds(kCalendar))
            calendar.Delete(kCalendar, left);
        m_database.Exec("DELETE FROM FOLDERCONTENT WHERE UID = 5001");
        m_database.Exec("DELETE FROM EVENTS WHERE UID = 5001");
        m_database.Exec("DELETE FROM BASE WHERE UID = 5001");
    }
}

TEST_P(CalendarRun, ACategoryTheUserDoesNotHaveIsMadeForTheEvent)
{
    // An all-day event whose end date is exclusive, so it covers 1 May only. The private property
    // carries the category's name.
    calendar.Insert(kCalendar, "{\"summary\":\"Trip\",\"start\":{\"date\":\"2026-05-01\"},\"end\":{\"date\":"
                               "\"2026-05-02\"},\"extendedProperties\":{\"private\":{\"X-VELMOORSOFT-TAGS\":"
                               "\"Holiday\"}}}");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM MCATEGORIES WHERE SZ_CATEGORY = 'Holiday' AND F_EVENT = 1"), 1);
    // The new category must reach the list in memory as well as the table, since later runs of the
    // same session look it up there.
    EXPECT_GE(m_categories.FindIndexByName(u"Holiday"), 0);
    // The new local event carries the category it brought, and the pair is equal: the next run only
    // asks whether anything changed.
    EXPECT_EQ(m_database.QueryText("SELECT E.SZ_NAME FROM EVENTS E JOIN CATEGORIES C ON C.UID = E.UID "
                                   "JOIN MCATEGORIES M ON M.UID = C.UID_CATEGORY WHERE M.SZ_CATEGORY = 'Holiday'"),
              "Trip");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(RequestsOfLastRun().size(), 1u);
    EXPECT_EQ(CountRequests("GET"), 1);
    // A second run finds the category and makes no other.
    calendar.Insert(kCalendar, "{\"summary\":\"Trip 2\",\"start\":{\"date\":\"2026-06-01\"},\"end\":{\"date\":"
                               "\"2026-06-02\"},\"extendedProperties\":{\"private\":{\"X-VELMOORSOFT-TAGS\":"
                               "\"Holiday\"}}}");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM MCATEGORIES WHERE SZ_CATEGORY = 'Holiday'"), 1);
    // A stored event whose categories change on Google takes Google's list in place of its own.
    calendar.Advance(5 * kSecond);
    calendar.Patch(kCalendar, GoogleIdOf("Trip 2"),
                   "{\"extendedProperties\":{\"private\":{\"X-VELMOORSOFT-TAGS\":\"Work\"}}}");
    ASSERT_EQ(Run(), 0);
    // If Google's list were merged with the stored one, LIST would return both names, Holiday and
    // Work, separated by a comma.
    EXPECT_EQ(m_database.QueryText("SELECT LIST(M.SZ_CATEGORY) FROM EVENTS E JOIN CATEGORIES C ON C.UID = E.UID "
                                   "JOIN MCATEGORIES M ON M.UID = C.UID_CATEGORY WHERE E.SZ_NAME = 'Trip 2'"),
              "Work");
}

TEST_P(CalendarRun, OccurrencesDeletedAndMovedOnGoogleReachTheLocalSeriesOnce)
{
    const std::string series = InsertGoogleSeries("Standup");
    ASSERT_EQ(Run(), 0);
    const int uid = LocalUidOf("Standup");
    // Stops here if the series did not arrive, because the queries below would otherwise look at
    // no event.
    ASSERT_GT(uid, 0);
    EXPECT_EQ(LocalExceptions(uid), "");
    calendar.Advance(5 * kSecond);
    // An instance id is the series' id followed by the original start in UTC, so 10:00 in Berlin
    // on 9 March is written 20260309T090000Z.
    calendar.Delete(kCalendar, series + "_20260309T090000Z");
    // Moves the occurrence from 09:00 to 14:00 UTC. Its id and its instance date keep the original
    // start, which is how the exception stays tied to its place in the series.
    calendar.Patch(kCalendar, series + "_20260316T090000Z",
                   "{\"start\":{\"dateTime\":\"2026-03-16T14:00:00Z\"},\"end\":{\"dateTime\":\"2026-03-16T15:00:00Z\"}}");
    ASSERT_EQ(Run(), 0);
    // Instance dates are kept in the series' zone (10:00 Berlin), starts in UTC.
    EXPECT_EQ(LocalExceptions(uid), "2026-03-09 10:00:00.0000 1 2026-03-09 09:00:00.0000|"
                                    "2026-03-16 10:00:00.0000 0 2026-03-16 14:00:00.0000");
    EXPECT_EQ(LocalNames(), "Standup");
    // Changed occurrences are stored as exceptions of the series and get no binding of their own.
    EXPECT_EQ(Bindings(), 1);
    // The series and its stored occurrences carry the synchronization's name, not the user's: the series saved
    // with its exceptions is no local change.
    EXPECT_EQ(m_database.QueryText("SELECT SZ_USER_MODIFIED FROM BASE WHERE UID = " + std::to_string(uid)), "#DBA");
    EXPECT_EQ(m_database.QueryText("SELECT LIST(DISTINCT SZ_USER_MODIFIED) FROM EVENTSX WHERE UID = " +
                                   std::to_string(uid)),
              "#DBA");
    // Both sides agree: nothing goes to Google, and the next run only asks for changes.
    EXPECT_EQ(CountRequests("PUT") + CountRequests("POST") + CountRequests("DELETE"), 0);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(RequestsOfLastRun().size(), 1u);
    EXPECT_EQ(LocalExceptions(uid), "2026-03-09 10:00:00.0000 1 2026-03-09 09:00:00.0000|"
                                    "2026-03-16 10:00:00.0000 0 2026-03-16 14:00:00.0000");
}

// An exception stored for one pattern must go when a shorter pattern no longer reaches its date.
TEST_P(CalendarRun, AGooglePatternThatReplacesOursLeavesNoOccurrenceOfTheOldOne)
{
    const std::string series = InsertGoogleSeries("Standup");
    ASSERT_EQ(Run(), 0);
    const int uid = LocalUidOf("Standup");
    calendar.Advance(5 * kSecond);
    calendar.Delete(kCalendar, series + "_20260316T090000Z");
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(LocalExceptions(uid), "2026-03-16 10:00:00.0000 1 2026-03-16 09:00:00.0000");
    // Google shortens the series to two Mondays: the deleted third one is no occurrence any more.
    calendar.Advance(5 * kSecond);
    // Two weekly occurrences are 2 and 9 March, so the exception stored for 16 March has no place
    // left.
    calendar.Patch(kCalendar, series, "{\"recurrence\":[\"RRULE:FREQ=WEEKLY;COUNT=2\"]}");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(m_database.QueryInt("SELECT RECUR_END_COUNT FROM EVENTS WHERE UID = " + std::to_string(uid)), 2);
    EXPECT_EQ(LocalExceptions(uid), "");
    EXPECT_EQ(CountRequests("PUT") + CountRequests("POST") + CountRequests("DELETE"), 0);
}

TEST_P(CalendarRun, AFullRunGivesALocallyChangedSeriesTheOccurrencesGoogleChanged)
{
    const std::string series = InsertGoogleSeries("Standup");
    ASSERT_EQ(Run(), 0);
    const int uid = LocalUidOf("Standup");
    calendar.Advance(5 * kSecond);
    calendar.Delete(kCalendar, series + "_20260309T090000Z");
    // The edit is later than the deleted occurrence on Google, so the local series wins. The
    // deletion must still reach it, though the series itself is not taken from Google.
    EditLocal(uid, "Standup (room 2)", WallClockMs() + 60 * kSecond);
    // SAA at 1 turns the next run into one that lists the whole calendar. It is set back
    // afterwards, so the last run is again a single question for changes.
    synctest::WriteSyncSwitch(u"SAA", 1);
    ASSERT_EQ(Run(), 0);
    synctest::WriteSyncSwitch(u"SAA", 0);
    EXPECT_EQ(LocalNames(), "Standup (room 2)");
    EXPECT_EQ(GoogleNames(), "Standup (room 2)");
    // Sending the renamed series must not bring the deleted occurrence back on Google.
    EXPECT_EQ(Status(series + "_20260309T090000Z"), "cancelled");
    EXPECT_EQ(LocalExceptions(uid), "2026-03-09 10:00:00.0000 1 2026-03-09 09:00:00.0000");
    EXPECT_EQ(Bindings(), 1);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(RequestsOfLastRun().size(), 1u);
    EXPECT_EQ(LocalExceptions(uid), "2026-03-09 10:00:00.0000 1 2026-03-09 09:00:00.0000");
}

TEST_P(CalendarRun, ALocalChangeForACalendarTheAccountMayOnlyReadIsRefused)
{
    AddLocal(5001, "Dentist");
    ASSERT_EQ(Run(), 0);
    // The role changes only after the first run, so the event is already bound and the edit would
    // normally go out as a PUT.
    calendar.SetAccessRole(kCalendar, "reader");
    EditLocal(5001, "Dentist (moved)", WallClockMs() + 2 * kSecond);
    EXPECT_EQ(Run(), kReadOnlyCalendar);
    // The refusal comes before anything is sent, not as an answer from Google.
    EXPECT_EQ(CountRequests("PUT"), 0);
    EXPECT_EQ(GoogleNames(), "Dentist");
}

TEST_P(CalendarRun, AGoogleFailureInTheSaveStillLetsTheLocalStepRun)
{
    AddLocal(5001, "Dentist");
    AddLocal(5002, "Lunch");
    ASSERT_EQ(Run(), 0);
    EditLocal(5001, "Dentist (moved)", WallClockMs() + 2 * kSecond);
    calendar.Advance(5 * kSecond);
    calendar.Patch(kCalendar, GoogleIdOf("Lunch"), "{\"summary\":\"Lunch with Eva\"}");
    FakeCalendarV3::RequestFault refused;
    refused.method = "PUT";
    // The count is far above what the retries use up, so every PUT of this run is refused.
    refused.count = 100;
    calendar.AddRequestFault(refused);
    EXPECT_EQ(Run(), kServiceUnavailable);
    // The run reports the failure, yet the change from Google has been stored and the unsent local
    // edit is still there.
    EXPECT_EQ(LocalNames(), "Dentist (moved)|Lunch with Eva");
    EXPECT_EQ(GoogleNames(), "Dentist|Lunch with Eva");
}

TEST_P(CalendarRun, AnEqualUnboundPairIsBoundAndNeverDuplicated)
{
    AddLocal(5001, "Dentist");
    InsertGoogle("Dentist");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(GoogleNames(), "Dentist");
    EXPECT_EQ(LocalNames(), "Dentist");
    // No POST shows that the pair was matched by its contents. Sending the local event would have
    // left two named Dentist on Google.
    EXPECT_EQ(CountRequests("POST"), 0);
    EXPECT_EQ(Bindings(), 1);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(GoogleNames(), "Dentist");
    EXPECT_EQ(LocalNames(), "Dentist");
}

// Events missing from an incomplete listing must not be taken for deleted ones.
TEST_P(CalendarRun, AListingCutAtItsSecondPageDeletesNothing)
{
    // With 25 events a page, the sixty need three pages of 25, 25 and 10.
    synctest::WriteSyncSwitch(u"GSMR", 25);
    for (int i = 0; i < 60; ++i)
        InsertGoogle("Google " + std::to_string(100 + i));
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_DATA"), 60);
    // A full run whose listing breaks off on its second page.
    synctest::WriteSyncSwitch(u"SAA", 1);
    FakeCalendarV3::RequestFault cut;
    cut.method = "GET";
    // The first page is asked for without a page token, so it gets through and the fault hits the
    // second.
    cut.targetPart = "pageToken=";
    cut.status = 0;
    calendar.AddRequestFault(cut);
    EXPECT_NE(Run(), 0);
    // The break leaves 35 events unseen. All sixty must still be there, locally, in the bindings
    // and on Google.
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM BASE WHERE OBJ = 3 AND SZ_USER_DELETED IS NULL"), 60);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_DATA"), 60);
    EXPECT_EQ(calendar.EventIds(kCalendar).size(), 60u);
    EXPECT_EQ(CountRequests("DELETE"), 0);
}

TEST_P(CalendarRun, AnInsertAnswered503IsBoundByTheNextRunNotSentAgain)
{
    AddLocal(5001, "Dentist");
    FakeCalendarV3::RequestFault lost;
    lost.method = "POST";
    // The fake stores the event first and answers with the failure afterwards, so the run cannot
    // know that its insert took effect.
    lost.afterEffect = true;
    calendar.AddRequestFault(lost);
    EXPECT_EQ(Run(), kServiceUnavailable);
    EXPECT_EQ(calendar.EventIds(kCalendar).size(), 1u);
    ASSERT_EQ(Run(), 0);
    // The second run finds an equal event on Google that has no binding and ties the local one to
    // it, so nothing is sent twice.
    EXPECT_EQ(CountRequests("POST"), 0);
    EXPECT_EQ(GoogleNames(), "Dentist");
    EXPECT_EQ(LocalNames(), "Dentist");
    EXPECT_EQ(Bindings(), 1);
}

TEST_P(CalendarRun, ARejectedTokenMidRunIsRenewedOnceAndStored)
{
    server.SetTokenGrant("code", "1//refresh");
    AddLocal(5001, "Dentist");
    FakeCalendarV3::RequestFault expired;
    // The reading requests pass with the old token and the fault waits for the first POST, which
    // puts the rejection in the middle of the run.
    expired.method = "POST";
    expired.status = 401;
    expired.reason = "authError";
    expired.headers = {{"WWW-Authenticate", "Bearer realm=\"x\", error=\"invalid_token\""}};
    calendar.AddRequestFault(expired);
    ASSERT_EQ(Run(), 0);
    const auto requests = RequestsOfLastRun();
    // One token request is expected: the rejected POST is repeated with the new token and does not
    // start another renewal.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const FakeGoogleServer::Request& r) { return r.url == "/o/oauth2/token"; }),
              1);
    EXPECT_EQ(GoogleNames(), "Dentist");
    EXPECT_EQ(Bindings(), 1);

    // The renewed token is stored with the account, sealed.
    CSyncDeviceRecordStorage devices;
    // Reads the device rows back through the session's own connection, so the check covers what
    // was stored and not the account object in memory.
    ASSERT_EQ(RunDbTransaction(
                  m_session->GetConnection(), TransactionMode::ReadNoWait,
                  [&](CDbTransaction& tr) { DbExec_S_DEVICE(m_session->GetSyncDb(), &tr, devices); }, __FILE__,
                  __LINE__),
              0);
    ASSERT_EQ(devices.GetSize(), 1);
    CGoogleAccountInfo stored;
    // The blob is rewound because reading begins at its current position.
    devices[0]->m_data.SeekToBegin();
    ASSERT_TRUE(ReadGoogleAccountInfo(devices[0]->m_data, stored));
    EXPECT_TRUE(IsSealedSecretText(stored.m_accessToken));
    EXPECT_TRUE(IsSealedSecretText(stored.m_refreshToken));
    CString opened;
    EXPECT_TRUE(OpenSecretText(stored.m_accessToken, opened));
    // Comparing with the server's current token shows that the renewed token was stored and not
    // the one the run started with.
    EXPECT_EQ(opened, CString(server.CurrentAccessToken().c_str()));
}

TEST_P(CalendarRun, RateLimitsAreWaitedOutWithGrowingPauses)
{
    AddLocal(5001, "Dentist");
    FakeCalendarV3::RequestFault limited;
    limited.method = "GET";
    limited.status = 403;
    limited.reason = "rateLimitExceeded";
    limited.count = 2;
    calendar.AddRequestFault(limited);
    ASSERT_EQ(Run(), 0);
    // Two refusals give two pauses, the second twice as long as the first, and the third request
    // goes through. The pauses are those recorded by the fixture's sleep hook.
    EXPECT_EQ(sleeps, (std::vector<DWORD>{1000, 2000}));
    EXPECT_EQ(GoogleNames(), "Dentist");
}

INSTANTIATE_TEST_SUITE_P(Zones, CalendarRun, ::testing::Values("UTC", "Europe/Berlin"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // slash is dropped and "Europe/Berlin" becomes "EuropeBerlin".
                             name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
                             return name;
                         });
