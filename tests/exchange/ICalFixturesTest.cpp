// The calendar files of other programs in tests/fixtures/ical (see the README there): each is read
// without a crash, and what the readers make of it stays as recorded here.
#include "exchange/ICalTestSupport.h"
#include "exchange/IImportItemStore.h"
#include "exchange/ImportSession.h"

#include <cstdlib>

namespace {

struct Counts {
    HRESULT result;
    int events;
    int tasks;
    int exceptions; // stored exceptions of series plus components read as exceptions
    int zones;
};

std::string FixturePath(const char* name)
{
    const char* root = std::getenv("QRVN_TEST_DATA");
    return std::string(root ? root : ".") + "/../fixtures/ical/" + name;
}

Counts ReadFixture(const char* name)
{
    const std::string text = testsupport::ReadFileBytes(FixturePath(name));
    EXPECT_FALSE(text.empty()) << name;
    icaltest::CollectingStore store;
    CImportInfoICAL context;
    context.m_store = &store;
    CICalContext icalContext;
    Counts counts{icaltest::ImportText(context, icalContext, text), 0, 0, 0, context.GetTimeZoneCount()};
    counts.events = store.Count(itemkind::kEvent);
    counts.tasks = store.Count(itemkind::kTask);
    for (const auto& stored : store.items) {
        if (stored.isException != importexception::kNone)
            ++counts.exceptions;
        if (const CEventObj* event = stored.item->AsEvent())
            counts.exceptions += event->GetExceptionCount();
    }
    return counts;
}

// What each file gives, read in memory or imported into a database alike (exceptions: the stored
// occurrences of series, deleted or changed, and components read as exceptions).
const struct FixtureCase {
    const char* file;
    Counts expected;
} kFixtureCases[] = {
    // file                                    result  events tasks exceptions zones
    {"america_new_york.ics",                   {S_OK, 1, 0, 0, 1}}, // the zone's latest rules are expressible
    {"encoding.ics",                           {S_OK, 1, 0, 0, 0}},
    {"exchange.ics",                           {S_OK, 1, 0, 0, 1}},
    {"exdate.ics",                             {S_OK, 0, 0, 0, 0}}, // no END:VCALENDAR: never completes
    {"ical.ics",                               {S_OK, 1, 1, 0, 0}},
    {"issue_112_missing_tzinfo_on_exdate.ics", {S_OK, 1, 0, 2, 1}},
    {"issue_53_parsing_failure.ics",           {S_OK, 3, 0, 0, 1}},
    {"multiple.ics",                           {S_OK, 2, 0, 0, 0}},
    {"pacific_fiji.ics",                       {S_OK, 1, 0, 0, 1}}, // RDATE zone: the tzdata zone of its name
    {"recurrence.ics",                         {S_OK, 2, 0, 5, 0}}, // TZID=Europe/Vienna without VTIMEZONE
    {"time.ics",                               {S_OK, 0, 0, 0, 0}}, // no component
    {"timezone_rdate.ics",                     {S_OK, 1, 0, 0, 1}}, // the event's faulty property is dropped
    {"timezone_same_start.ics",                {S_OK, 1, 0, 0, 1}},
    {"timezone_same_start_and_offset.ics",     {S_OK, 1, 0, 0, 1}},
    {"timezoned.ics",                          {S_OK, 1, 0, 0, 1}},
    {"x_location.ics",                         {S_OK, 1, 0, 0, 1}},
    {"test_recurring.vcs",                     {S_OK, 1, 0, 0, 1}},
};

TEST(ICalFixtures, EachFileReadsAsRecorded)
{
    icaltest::ScopedZones zones("Europe/Berlin");
    for (const FixtureCase& c : kFixtureCases) {
        const Counts got = ReadFixture(c.file);
        EXPECT_EQ(got.result, c.expected.result) << c.file;
        EXPECT_EQ(got.events, c.expected.events) << c.file;
        EXPECT_EQ(got.tasks, c.expected.tasks) << c.file;
        EXPECT_EQ(got.exceptions, c.expected.exceptions) << c.file;
        EXPECT_EQ(got.zones, c.expected.zones) << c.file;
    }
}

// Each file imported into a database made by the program's creation code: the readers' code, and the
// rows the database holds afterwards.
TEST(ICalFixtures, EachFileImportsIntoADatabaseAsRecorded)
{
    icaltest::ScopedZones zones("Europe/Berlin");
    importtest::ImportSession session;
    for (const FixtureCase& c : kFixtureCases) {
        const long long events = session.Query("SELECT COUNT(*) FROM EVENTS");
        const long long tasks = session.Query("SELECT COUNT(*) FROM TASKS");
        const long long exceptions = session.Query("SELECT COUNT(*) FROM EVENTSX");
        CImportInfoICAL context;
        const HRESULT hr = session.ImportText(testsupport::ReadFileBytes(FixturePath(c.file)), context);
        EXPECT_EQ(hr, c.expected.result) << c.file << "\n" << session.Log();
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS") - events, c.expected.events) << c.file;
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM TASKS") - tasks, c.expected.tasks) << c.file;
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTSX") - exceptions, c.expected.exceptions) << c.file;
        EXPECT_EQ(context.GetTimeZoneCount(), c.expected.zones) << c.file;
    }
}

} // namespace
