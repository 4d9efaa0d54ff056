/*
 * Checks how a Google Calendar event resource, given as JSON text, becomes a sync record with an
 * event item. Resource puts the text together, EventReader::Read parses it and hands the root to
 * the storage's ReadEvent, and the tests compare the result code, the record, its item and in
 * places the captured log. The storage gets no Google service, so nothing here depends on a
 * server's reply. Access role, reminder mask, default reminders and diagnostic mode live in the
 * storage and hold for later reads by the same reader, so a test sets them before the Read they
 * are meant for.
 */
#include "core/crypto/Crc32.h"
#include "core/dates/SupportTimeZone.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "items/CEventObj.h"
#include "richtext/RichTextConversion.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/GoogleZoneNames.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "sync/GoogleSyncTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// A storage on a loaded zone list whose tzi.ini is the program's own, for a UTC calendar.
struct EventReader {
    testsupport::TempDir dir;
    CTimeZoneInfoStorage zones;
    synctest::TestSessionHost host;
    // Holds pointers to zones and host, so it stays declared after them: members are destroyed in
    // reverse order, and the storage goes first.
    std::unique_ptr<CSyncStorageGoogleEvents> storage;
    CParserJSON parser;

    EventReader()
    {
        // The order matters: the zone list is loaded and the path to the freshly written tzi.ini
        // is set before ZoneNameToTimeZone looks up a name below.
        zones.Load();
        const CString path = dir.WFile("tzi.ini");
        EXPECT_TRUE(CTimeZoneInfoStorage::WriteTziIni(path));
        zones.SetTziIniPath(path);
        storage = std::make_unique<CSyncStorageGoogleEvents>(CGoogleAccountInfo(), nullptr, &zones);
        storage->host = &host;
        ZoneNameToTimeZone(zones, u"UTC", storage->calendarZone);
        storage->accessRole = u"owner";
    }

    // Reads the resource into a fresh record with an event item.
    HRESULT Read(const std::string& json, CSyncObj& record)
    {
        // The resource has to be valid JSON even in tests of failure; the codes they expect are
        // for members that are missing or wrong, not for text that can't be parsed.
        const void* root = nullptr;
        EXPECT_EQ(parser.Parse(json.c_str(), &root), 1) << json;
        // An item the record already has is kept, so a test may bring its own.
        if (!record.item)
            record.item = new CEventObj;
        return storage->ReadEvent(record, root);
    }
    // Dereferences the item without a check, so it is for records that have been through Read.
    static CEventObj& Event(CSyncObj& record) { return *record.item->AsEvent(); }
};

// extra is raw JSON members without a leading comma, which is added only when extra isn't empty.
// start and end are whole JSON objects, so a test can switch between dateTime and date.
std::string Resource(const std::string& extra, const std::string& start = "{\"dateTime\":\"2024-03-05T10:00:00Z\"}",
                     const std::string& end = "{\"dateTime\":\"2024-03-05T11:00:00Z\"}")
{
    return "{\"id\":\"ev1\",\"updated\":\"2024-03-01T08:00:00.250Z\",\"organizer\":{\"email\":\"a@b\",\"self\":true},"
           "\"start\":" + start + ",\"end\":" + end + (extra.empty() ? "" : "," + extra) + "}";
}

// A span converts to a number of days, and a day has 1440 minutes. The product is a floating-point
// value, so callers round it or compare with a tolerance.
double Minutes(const COleDateTimeSpan& span)
{
    return double(span) * 1440.0;
}

} // namespace

TEST(GoogleEventRead, TimesDecideAllDayAndAnEndBeforeTheStartIsMalformed)
{
    // Berlin is one hour ahead of UTC in early March, so 23:00Z on the 4th is local midnight on
    // the 5th. Both ends fall on local midnight, which makes the event all-day although Google
    // sent times.
    testsupport::ScopedTimeZone zone("Europe/Berlin");
    EventReader reader;
    CSyncObj midnight;
    ASSERT_EQ(reader.Read(Resource("", "{\"dateTime\":\"2024-03-04T23:00:00Z\"}",
                                   "{\"dateTime\":\"2024-03-05T23:00:00Z\"}"), midnight), 0);
    EXPECT_TRUE(EventReader::Event(midnight).IsAllDay());
    EXPECT_EQ(EventReader::Event(midnight).GetStart(), COleDateTime(2024, 3, 5, 0, 0, 0));
    // kStartIsDate records the form in which Google sent the start, not whether the event is
    // all-day; the two differ here and agree for the date form below.
    EXPECT_EQ(midnight.flags & googleevents::kStartIsDate, 0);

    CSyncObj dates;
    ASSERT_EQ(reader.Read(Resource("", "{\"date\":\"2024-03-05\"}", "{\"date\":\"2024-03-06\"}"), dates), 0);
    EXPECT_TRUE(EventReader::Event(dates).IsAllDay());
    EXPECT_NE(dates.flags & googleevents::kStartIsDate, 0);
    EXPECT_EQ(EventReader::Event(dates).GetStart(), COleDateTime(2024, 3, 5, 0, 0, 0));

    CSyncObj timed;
    ASSERT_EQ(reader.Read(Resource(""), timed), 0);
    EXPECT_FALSE(EventReader::Event(timed).IsAllDay());
    // 10:00Z read as local Berlin time gives 11:00.
    EXPECT_EQ(EventReader::Event(timed).GetStart(), COleDateTime(2024, 3, 5, 11, 0, 0));
    EXPECT_EQ(timed.id, CString(u"ev1"));

    CSyncObj backwards;
    EXPECT_EQ(reader.Read(Resource("", "{\"dateTime\":\"2024-03-05T11:00:00Z\"}",
                                   "{\"dateTime\":\"2024-03-05T10:00:00Z\"}"), backwards),
              QRVN_E_REPLY_VALUE_MISSING);
}

TEST(GoogleEventRead, MissingMembersAndTheOrganizerRule)
{
    EventReader reader;
    // The rows lack in turn the id (with the organizer and both times), a non-empty updated value,
    // the organizer, and the start. The third row is used again by its index after the loop, so a
    // new row belongs at the end.
    const struct { std::string json; HRESULT result; } cases[] = {
        {"{\"updated\":\"2024-03-01T08:00:00.000Z\"}", QRVN_E_REPLY_VALUE_MISSING},
        {"{\"id\":\"x\",\"updated\":\"\",\"organizer\":{},\"start\":{\"date\":\"2024-03-05\"},"
         "\"end\":{\"date\":\"2024-03-06\"}}", QRVN_E_REPLY_VALUE_MISSING},
        {"{\"id\":\"x\",\"updated\":\"2024-03-01T08:00:00.000Z\",\"start\":{\"date\":\"2024-03-05\"},"
         "\"end\":{\"date\":\"2024-03-06\"}}", QRVN_E_REPLY_VALUE_MISSING},
        {"{\"id\":\"x\",\"updated\":\"2024-03-01T08:00:00.000Z\",\"organizer\":{},\"end\":{\"date\":\"2024-03-06\"}}",
         QRVN_E_REPLY_VALUE_MISSING},
    };
    for (const auto& c : cases) {
        // A fresh record for each row keeps values read from one row from hiding what the next one
        // lacks.
        CSyncObj record;
        EXPECT_EQ(reader.Read(c.json, record), c.result) << c.json;
    }
    // A calendar that shows only free and busy times has no organizers.
    reader.storage->accessRole = u"freeBusyReader";
    // The same text that failed above for want of an organizer now passes, so the role alone
    // decides whether that member is required.
    CSyncObj record;
    EXPECT_EQ(reader.Read(cases[2].json, record), 0);
}

TEST(GoogleEventRead, CancelledEventsAreMarkedDeletedAndReadNoFurther)
{
    EventReader reader;
    CSyncObj record;
    // There is no start or end here, which would fail for a live event. The result 0 shows that
    // the status is acted on before the times are required.
    ASSERT_EQ(reader.Read("{\"id\":\"gone\",\"status\":\"cancelled\",\"updated\":\"2024-03-01T08:00:00.000Z\","
                          "\"organizer\":{}}", record), 0);
    EXPECT_EQ(record.remoteState, syncstate::kDeleted);
    // The deletion is noted twice, in the record's remoteState and in the item's state flags, and
    // both have to be set.
    EXPECT_TRUE(EventReader::Event(record).HasStateFlags(0x10000000));
    EXPECT_EQ(record.id, CString(u"gone"));
}

TEST(GoogleEventRead, DescriptionIsNormalisedBeforeItsChecksum)
{
    EventReader reader;
    CSyncObj record;
    ASSERT_EQ(reader.Read(Resource("\"description\":\"a\\r\\nb\",\"summary\":\"Title\",\"sequence\":4,"
                                   "\"colorId\":\"7\""), record), 0);
    // The CR LF pair becomes a single CR and a closing CR is added, so a, CR LF, b turns into four
    // characters. The checksum covers just those four, without the terminating zero, and the
    // stored notes have to give back the same text.
    const char normalised[] = "a\rb\r";
    EXPECT_EQ(DWORD(record.notesChecksum), CalcCrc32(normalised, 4, false));
    CStringA text;
    ASSERT_TRUE(RtfToPlainText(EventReader::Event(record).GetNotesRtf().GetString(), text, true));
    EXPECT_EQ(std::string(text.GetString()), normalised);
    EXPECT_EQ(EventReader::Event(record).GetStoredName(), CString(u"Title"));
    EXPECT_EQ(record.sequence, 4);
    // Google sends colorId as a string; the record keeps it as a number.
    EXPECT_EQ(record.colorId, 7);
    EXPECT_NE(record.flags & googleevents::kOrganizerIsSelf, 0);
}

TEST(GoogleEventRead, RemindersFollowTheMethodsReadAndTheDefaults)
{
    EventReader reader;
    CReminderSpanArray defaults;
    defaults.Add(COleDateTimeSpan(0, 0, 10, 0));
    defaults.Add(COleDateTimeSpan(0, 0, 30, 0));
    reader.storage->SetDefaultReminders(defaults);
    const std::string overrides = "\"reminders\":{\"useDefault\":false,\"overrides\":[{\"method\":\"popup\","
                                  "\"minutes\":10},{\"method\":\"popup\",\"minutes\":10},{\"method\":\"email\","
                                  "\"minutes\":5}]}";
    // With both methods read, popup 10, popup 10 and email 5 become 5 and 10: the duplicate is
    // dropped and the list is in ascending order. Where no reminder results, the flag is off but a
    // span of 15 minutes is still in the list, so the spans mean nothing without IsReminderOn.
    const struct { int mask; std::string extra; bool on; std::vector<double> minutes; } cases[] = {
        {0x111, overrides, true, {5, 10}},
        {0x001, overrides, true, {10}},
        {0x010, overrides, true, {5}},
        {0x111, "\"reminders\":{\"useDefault\":true}", true, {10, 30}},
        {0x111, "", false, {15}},
        {0x000, overrides, false, {15}},
    };
    for (const auto& c : cases) {
        // The storage is shared by all rows, so the mask is set anew before each read.
        reader.storage->remindersRead = c.mask;
        CSyncObj record;
        ASSERT_EQ(reader.Read(Resource(c.extra, "{\"dateTime\":\"2099-03-05T10:00:00Z\"}",
                                       "{\"dateTime\":\"2099-03-05T11:00:00Z\"}"), record), 0);
        const CEventObj& event = EventReader::Event(record);
        EXPECT_EQ(event.IsReminderOn() != FALSE, c.on) << c.extra;
        std::vector<double> minutes;
        // Spans are fractions of a day, so the minutes are rounded before the exact comparison.
        for (int i = 0; i < event.GetReminderSpans().GetSize(); ++i)
            minutes.push_back(std::round(Minutes(event.GetReminderSpans()[i])));
        EXPECT_EQ(minutes, c.minutes) << c.mask << " " << c.extra;
    }
}

TEST(GoogleEventRead, AWeeklyRuleMovesTheStartToItsFirstDayAndAnExdateOnlyArrayFails)
{
    // Run under two computer zones to show that the rule's days don't shift with the computer's
    // own zone.
    for (const char* computerZone : {"UTC", "America/New_York"}) {
        testsupport::ScopedTimeZone zone(computerZone);
        testsupport::CapturedAppLog log;
        EventReader reader;
        CSyncObj record;
        // 2024-03-05 is a Tuesday; the calendar's zone is UTC, where the rule's days are counted.
        ASSERT_EQ(reader.Read(Resource("\"recurrence\":[\"RRULE:FREQ=WEEKLY;BYDAY=MO,WE\","
                                       "\"EXDATE:20240311T100000Z\",\"RDATE:20240320T100000Z\"]"), record), 0);
        const CEventObj& event = EventReader::Event(record);
        ASSERT_TRUE(event.IsRecurring());
        // The first Monday or Wednesday from Tuesday the 5th on is Wednesday the 6th. The start
        // moves there at 10:00Z, which is 05:00 local time in New York, and the length stays 60
        // minutes.
        EXPECT_EQ(event.GetStart(), UtcToLocalDateTime(COleDateTime(2024, 3, 6, 10, 0, 0))) << computerZone;
        EXPECT_NEAR(Minutes(event.GetDuration()), 60.0, 1e-6);
        EXPECT_TRUE(log.Contains("start moved ev1"));
        EXPECT_TRUE(log.Contains("RDATE:20240320T100000Z"));
        // The exception is found under 10:00 even with the computer in New York, where that moment
        // reads 06:00: the key is in the calendar's zone, not in local time.
        const CEventInstance* deleted = event.FindException(COleDateTime(2024, 3, 11, 10, 0, 0));
        ASSERT_NE(deleted, nullptr);
        EXPECT_TRUE(deleted->IsDeleted());

        // An EXDATE only takes days away from a rule, so without an RRULE the array counts as
        // malformed.
        CSyncObj onlyExdate;
        EXPECT_EQ(reader.Read(Resource("\"recurrence\":[\"EXDATE:20240311T100000Z\"]"), onlyExdate),
                  QRVN_E_REPLY_VALUE_MISSING);
        CSyncObj notArray;
        EXPECT_EQ(reader.Read(Resource("\"recurrence\":\"RRULE:FREQ=DAILY\""), notArray), QRVN_E_REPLY_VALUE_MISSING);
        // The rule is well formed but ends on 1 March, before the start on the 5th, so it has a
        // code of its own: refused, not malformed.
        CSyncObj endsBeforeStart;
        EXPECT_EQ(reader.Read(Resource("\"recurrence\":[\"RRULE:FREQ=DAILY;UNTIL=20240301T000000Z\"]"), endsBeforeStart),
                  QRVN_E_ITEMS_REFUSED);
    }
}

TEST(GoogleEventRead, ZoneNamesAndTheComputersOffsetName)
{
    testsupport::CapturedAppLog log;
    EventReader reader;
    TIME_ZONE_INFORMATION zone{};
    EXPECT_TRUE(ZoneNameToTimeZone(reader.zones, u"Europe/Berlin", zone));
    // Bias is the number of minutes to add to local time to get UTC, so zones east of Greenwich
    // are negative.
    EXPECT_EQ(zone.Bias, -60);
    EXPECT_FALSE(ZoneNameToTimeZone(reader.zones, u"Mars/Olympus", zone));
    EXPECT_TRUE(log.Contains("TZ-W-Mars/Olympus"));
    CString google;
    EXPECT_TRUE(TimeZoneToZoneName(reader.zones, u"W. Europe Standard Time", google));
    EXPECT_EQ(google, CString(u"Europe/Berlin"));
    // A failed lookup leaves the output string as it was, so a caller can keep a former value in
    // it.
    CString kept(u"kept");
    EXPECT_FALSE(TimeZoneToZoneName(reader.zones, u"No Such Zone", kept));
    EXPECT_EQ(kept, CString(u"kept"));

    // The sign turns round between bias and name: -330 is 5 hours 30 minutes east and gives
    // GMT+05:30, while 300 gives GMT-05:00. Zero takes the plus sign.
    const struct { LONG bias; const char16_t* text; } offsets[] = {
        {-330, u"GMT+05:30"}, {-60, u"GMT+01:00"}, {300, u"GMT-05:00"}, {0, u"GMT+00:00"},
    };
    for (const auto& o : offsets)
        EXPECT_EQ(ZoneOffsetName(o.bias), CString(o.text)) << o.bias;

    testsupport::ScopedTimeZone kolkata("Asia/Kolkata");
    ASSERT_TRUE(reader.storage->DetectComputerTimeZone());
    // Detection gives the older spelling of the zone, so the result may differ from the name the
    // computer was set to.
    EXPECT_EQ(reader.storage->computerTimeZone, CString(u"Asia/Calcutta"));
}

TEST(GoogleEventRead, ASessionNeedsTheZoneNameFile)
{
    EventReader reader;
    EXPECT_EQ(reader.storage->PrepareRemoteSession(), 0);
    EXPECT_FALSE(reader.storage->computerTimeZone.IsEmpty());

    CTimeZoneInfoStorage withoutFile;
    withoutFile.Load();
    // The path lies in the reader's temporary directory, but no file of that name was written. The
    // session then fails before a computer zone is set.
    withoutFile.SetTziIniPath(reader.dir.WFile("missing.ini"));
    CSyncStorageGoogleEvents storage(CGoogleAccountInfo(), nullptr, &withoutFile);
    EXPECT_EQ(storage.PrepareRemoteSession(), HRESULT(0x80040551));
    EXPECT_TRUE(storage.computerTimeZone.IsEmpty());
}

TEST(GoogleEventRead, TheWholeResourceIsLoggedOnlyInDiagnosticMode)
{
    // The resource has no end, so the read fails in both rounds. The id reaches the log each time,
    // the summary only in diagnostic mode.
    const std::string secret = "{\"id\":\"ev9\",\"summary\":\"Private matter\",\"updated\":\"2024-03-01T08:00:00.000Z\","
                               "\"organizer\":{},\"start\":{\"date\":\"2024-03-05\"}}";
    for (const int diagnostic : {0, 1}) {
        // A new capture in each round keeps text logged in one round out of the other's check.
        testsupport::CapturedAppLog log;
        EventReader reader;
        reader.storage->diagnostic = diagnostic;
        CSyncObj record;
        EXPECT_EQ(reader.Read(secret, record), QRVN_E_REPLY_VALUE_MISSING);
        EXPECT_EQ(log.Contains("Private matter"), diagnostic == 1) << diagnostic;
        EXPECT_TRUE(log.Contains("ev9"));
    }
}
