/*
 * Checks how sync records are written to Google Calendar: the JSON body built for an event, and
 * the requests sent for inserts, updates, deletions and single occurrences. Writer connects a real
 * storage to a fake server with one calendar, and Record makes the events to send. Tests then look
 * at the body text, at the requests the server received in order, at the event the fake calendar
 * holds, and at what the reply left in the record. An insert comes before an update or deletion,
 * because it gives the record the id that those requests put in their address.
 */
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "items/CEventObj.h"
#include "online/CServiceGCal.h"
#include "items/CEventInstance.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/GoogleZoneNames.h"
#include "support/TestSupport.h"
#include "support/online/FakeCalendarV3.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/GoogleSyncTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::FakeCalendarV3;
using testsupport::FakeGoogleServer;

namespace {

// The @ has to appear as %40 in request addresses, which the tests on targets rely on.
constexpr char kWriteCalendar[] = "team@group";

struct Writer {
    // Local times are Berlin time in every test here, one hour ahead of UTC on the March dates
    // used.
    testsupport::ScopedTimeZone berlin{"Europe/Berlin"};
    testsupport::TempHome home;
    testsupport::TempDir dir;
    // The endpoints and the calendar below are built with a reference to this server, so it has to
    // be declared before them and outlive them.
    FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    FakeCalendarV3 calendar{server};
    synctest::TestGoogleService service;
    CTimeZoneInfoStorage zones;
    synctest::TestSessionHost host;
    // Comes after the service, zones and host it has pointers to, so that it is destroyed before
    // them.
    std::unique_ptr<CSyncStorageGoogleEvents> storage;
    TIME_ZONE_INFORMATION zone{};

    // Sends no request, so tests can count the server's requests from zero.
    Writer()
    {
        zones.Load();
        const CString path = dir.WFile("tzi.ini");
        EXPECT_TRUE(CTimeZoneInfoStorage::WriteTziIni(path));
        zones.SetTziIniPath(path);
        calendar.AddCalendar(kWriteCalendar, "Team", "Europe/Berlin");
        storage = std::make_unique<CSyncStorageGoogleEvents>(CGoogleAccountInfo(), &service, &zones);
        storage->host = &host;
        storage->collectionId = kWriteCalendar;
        EXPECT_EQ(storage->LoadSettings(), 0);
        // Set by hand because the tests don't call PrepareRemoteSession, which would otherwise
        // fill it in.
        storage->computerTimeZone = u"Europe/Berlin";
        EXPECT_TRUE(ZoneNameToTimeZone(zones, u"Europe/Berlin", zone));
    }

    // A record holding an event of the times given (local time).
    std::unique_ptr<CSyncObj> Record(bool allDay, const COleDateTime& start, const COleDateTime& end)
    {
        auto* event = new CEventObj;
        EXPECT_TRUE(event->SetTimes(allDay, start, end, &zone, &zone, CString(), CString(), CString(), CString()));
        event->SetName(u"Planning");
        // The record starts without an id, which marks it as not yet on Google; InsertGoogleEvent
        // sends nothing for a record that has one.
        auto record = std::make_unique<CSyncObj>(3, 7, CString(), event);
        record->flags = 0xE0;
        return record;
    }

    std::string Body(CSyncObj& record)
    {
        CStringA body;
        EXPECT_EQ(storage->BuildEventBody(record, body), 0);
        return body.GetString();
    }
};

// Parses the body and writes it out again, so that the tests can search for text without regard to
// spacing. The body as sent has a space after the colon, as in "sequence": 2. The order of members
// is kept, and the searches depend on it.
std::string Compact(const std::string& json)
{
    CParserJSON parser;
    const void* root = nullptr;
    EXPECT_EQ(parser.Parse(json.c_str(), &root), 1) << json;
    return CStringA(CParserJSON::WriteDocument(root)).GetString();
}

} // namespace

TEST(GoogleEventWrite, TimesZonesAndTheReminderList)
{
    Writer writer;
    auto timed = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    std::string body = Compact(writer.Body(*timed));
    // 10:00 in Berlin is sent as 09:00Z, with the zone's name next to it.
    EXPECT_NE(body.find("\"start\":{\"timeZone\":\"Europe/Berlin\",\"dateTime\":\"2024-03-05T09:00:00.000Z\"}"),
              std::string::npos) << body;
    // An event without a reminder still sends the reminders member, with useDefault false and no
    // overrides.
    EXPECT_NE(body.find("\"reminders\":{\"useDefault\":\"false\"}"), std::string::npos) << body;

    // The end is the midnight after the last day, so an event on the 5th and 6th ends on the 7th
    // both in the item and in the body. Dates carry no zone.
    auto allDay = writer.Record(true, COleDateTime(2024, 3, 5, 0, 0, 0), COleDateTime(2024, 3, 7, 0, 0, 0));
    body = Compact(writer.Body(*allDay));
    EXPECT_NE(body.find("\"start\":{\"date\":\"2024-03-05\"},\"end\":{\"date\":\"2024-03-07\"}"), std::string::npos)
        << body;
    EXPECT_EQ(body.find("timeZone"), std::string::npos);

    // The list has eight spans, with 30 days both first and last. Five are written, in list order,
    // and 30 days (43200 minutes) is cut to 40320, which is 28 days. The sixth and later spans, 60
    // minutes among them, are left out.
    CReminderSpanArray spans;
    for (int minutes : {5, 10, 15, 30, 60, 120})
        spans.Add(COleDateTimeSpan(0, 0, minutes, 0));
    spans.Add(COleDateTimeSpan(30, 0, 0, 0));
    spans.Std().insert(spans.Std().begin(), COleDateTimeSpan(30, 0, 0, 0));
    timed->item->AsEvent()->SetReminder(TRUE, &spans);
    body = Compact(writer.Body(*timed));
    EXPECT_NE(body.find("\"reminders\":{\"useDefault\":\"false\",\"overrides\":[{\"method\":\"popup\",\"minutes\":40320},"
                        "{\"method\":\"popup\",\"minutes\":5},{\"method\":\"popup\",\"minutes\":10},"
                        "{\"method\":\"popup\",\"minutes\":15},{\"method\":\"popup\",\"minutes\":30}]}"),
              std::string::npos) << body;
    // With this mask the list opens with an email for the first span, and the popups then start
    // again from that same span: email 40320, popup 40320, popup 5.
    writer.storage->remindersWritten = 0x11;
    body = Compact(writer.Body(*timed));
    EXPECT_NE(body.find("[{\"method\":\"email\",\"minutes\":40320},{\"method\":\"popup\",\"minutes\":40320},"
                        "{\"method\":\"popup\",\"minutes\":5}"), std::string::npos) << body;
}

TEST(GoogleEventWrite, RecurrenceRulesAndPatternsThatCannotBeWritten)
{
    Writer writer;
    // In the second form a position flag and a weekday flag combine: second and Tuesday give 2TU,
    // last and Friday give -1FR. For a daily pattern that form means Monday to Friday. The day
    // number is used by the last row alone.
    const struct { DWORD flags; BYTE day; const char* rule; } cases[] = {
        {recur::kMonthly | recur::kSecondForm | recur::kSecond | recur::kTuesday, 0, "BYDAY=2TU"},
        {recur::kMonthly | recur::kSecondForm | recur::kLast | recur::kFriday, 0, "BYDAY=-1FR"},
        {recur::kDaily | recur::kSecondForm, 0, "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR"},
        {recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kWednesday, 0, "FREQ=WEEKLY;BYDAY=MO,WE"},
        {recur::kMonthly | recur::kIntervalForm, 5, "FREQ=MONTHLY;BYMONTHDAY=5"},
    };
    for (const auto& c : cases) {
        auto record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
        record->item->AsEvent()->SetRecurrence(c.flags, 1, 1, c.day, 0, COleDateTime(2024, 3, 5, 10, 0, 0),
                                               COleDateTime());
        // The rule is a single JSON string, so it can be searched for in the body without Compact.
        const std::string body = writer.Body(*record);
        EXPECT_NE(body.find("\"RRULE:"), std::string::npos) << body;
        EXPECT_NE(body.find(c.rule), std::string::npos) << c.rule << "\n" << body;
    }
    auto nextToLast = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    nextToLast->item->AsEvent()->SetRecurrence(recur::kMonthly | recur::kSecondForm | recur::kSecondToLast |
                                                   recur::kTuesday,
                                               1, 1, 0, 0, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime());
    CStringA body;
    // A next-to-last weekday is refused as a whole and the body stays empty, so no event with a
    // wrong or missing rule can go out.
    EXPECT_EQ(writer.storage->BuildEventBody(*nextToLast, body), QRVN_E_ITEMS_REFUSED);
    EXPECT_TRUE(body.IsEmpty());
}

TEST(GoogleEventWrite, InsertUpdateAndDeleteSendTheirExactAddressesAndGzipBodies)
{
    Writer writer;
    writer.service.m_gzip = 1;
    auto record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    ASSERT_EQ(writer.storage->InsertGoogleEvent(*record, nullptr), 0);
    ASSERT_FALSE(record->id.IsEmpty());
    // Sequence and the organizer flag come from Google's reply, not from the record as it was
    // made.
    EXPECT_EQ(record->sequence, 0);
    EXPECT_NE(record->flags & googleevents::kOrganizerIsSelf, 0);
    const std::string id = CStringA(record->id).GetString();
    // Finding the name in the stored event shows that the server could unpack the gzip body.
    EXPECT_NE(writer.calendar.EventJson(kWriteCalendar, id).find("\"summary\":\"Planning\""), std::string::npos);

    record->item->AsEvent()->SetName(u"Planning 2");
    ASSERT_EQ(writer.storage->UpdateGoogleEvent(*record, nullptr), 0);
    EXPECT_EQ(record->sequence, 1);
    ASSERT_EQ(writer.storage->DeleteGoogleEvent(*record, nullptr), 0);
    // A deleted event stays in the calendar with the status cancelled, so it can still be fetched
    // by its id.
    EXPECT_NE(writer.calendar.EventJson(kWriteCalendar, id).find("\"status\":\"cancelled\""), std::string::npos);

    const auto requests = writer.server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    // The insert asks for the id in its reply; the update leaves it out, because the record
    // already has it.
    EXPECT_EQ(requests[0].target, "/calendar/v3/calendars/team%40group/events?fields=id,updated,sequence,colorId,start,"
                                  "organizer,guestsCanModify,guestsCanInviteOthers,guestsCanSeeOtherGuests");
    EXPECT_EQ(requests[1].target, "/calendar/v3/calendars/team%40group/events/" + id +
                                      "?fields=updated,sequence,colorId,start,organizer,guestsCanModify,"
                                      "guestsCanInviteOthers,guestsCanSeeOtherGuests");
    EXPECT_EQ(requests[2].method, "DELETE");
    EXPECT_EQ(requests[2].target, "/calendar/v3/calendars/team%40group/events/" + id);
    // Only the insert and the update have a body, so the DELETE isn't checked. 1F 8B are the two
    // bytes every gzip stream starts with.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].Header("content-encoding"), "gzip");
        EXPECT_EQ(requests[i].Header("content-type"), "application/json");
        EXPECT_EQ(requests[i].body.substr(0, 2), "\x1F\x8B");
    }
}

TEST(GoogleEventWrite, ARefusedSequenceIsFetchedOnceAndSentAgain)
{
    Writer writer;
    auto record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    ASSERT_EQ(writer.storage->InsertGoogleEvent(*record, nullptr), 0);
    const std::string id = CStringA(record->id).GetString();
    // Someone else changed the event twice: Google's sequence is 2, ours still 0.
    writer.calendar.Patch(kWriteCalendar, id, "{\"location\":\"Room 1\"}");
    writer.calendar.Patch(kWriteCalendar, id, "{\"location\":\"Room 2\"}");
    // The record holds 1 while Google is at 2, so the first PUT is refused as out of date.
    record->sequence = 1;
    // Counts what was sent so far and serves below as the index of the first request made by the
    // update.
    const size_t before = writer.server.RequestCount();
    ASSERT_EQ(writer.storage->UpdateGoogleEvent(*record, nullptr), 0);
    auto requests = writer.server.Requests();
    ASSERT_EQ(requests.size() - before, 3u);
    EXPECT_EQ(requests[before].method, "PUT");
    EXPECT_EQ(requests[before + 1].method, "GET");
    EXPECT_EQ(requests[before + 1].target, "/calendar/v3/calendars/team%40group/events/" + id + "?fields=sequence");
    EXPECT_EQ(requests[before + 2].method, "PUT");
    // The second PUT carries the sequence just fetched, 2. Google raises it when it accepts the
    // change, and the record takes over the 3 from the reply.
    EXPECT_NE(requests[before + 2].body.find("\"sequence\": 2"), std::string::npos) << requests[before + 2].body;
    EXPECT_EQ(record->sequence, 3);

    // Refused again after the repair: the update fails with Google's code.
    writer.server.PushGoogleError(400, "invalid", "Invalid sequence value.");
    // Queued faults are used up one per request: the first PUT is refused, this empty fault lets
    // the GET through, and the second PUT is refused again. The storage then gives up instead of
    // fetching the sequence once more.
    FakeGoogleServer::Fault pass;
    writer.server.PushFault(pass);
    writer.server.PushGoogleError(400, "invalid", "Invalid sequence value.");
    EXPECT_EQ(writer.storage->UpdateGoogleEvent(*record, nullptr), HRESULT(0x80040713));
}

TEST(GoogleEventWrite, AnInsertIsBoundAsSoonAsItsIdIsReadAndAnUnknownOutcomeIsMarked)
{
    Writer writer;
    auto record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    // A successful reply without an organizer: Google has made the event, yet the reply can't be
    // read to its end. The call reports the failure but keeps the id, since without it the next
    // save would create the event a second time.
    FakeGoogleServer::Fault noOrganizer;
    noOrganizer.status = 200;
    noOrganizer.body = "{\"id\":\"made1\",\"updated\":\"2024-03-05T08:00:00.000Z\",\"sequence\":0}";
    writer.server.PushFault(noOrganizer);
    EXPECT_EQ(writer.storage->InsertGoogleEvent(*record, nullptr), QRVN_E_REPLY_VALUE_MISSING);
    EXPECT_EQ(record->id, CString(u"made1"));
    // Bound: a second save does not send it again.
    const size_t before = writer.server.RequestCount();
    // With an id in place the insert reports success without sending a request.
    EXPECT_EQ(writer.storage->InsertGoogleEvent(*record, nullptr), 0);
    EXPECT_EQ(writer.server.RequestCount(), before);

    auto lost = writer.Record(false, COleDateTime(2024, 3, 6, 10, 0, 0), COleDateTime(2024, 3, 6, 11, 0, 0));
    // Several errors are queued so that a repeated attempt would meet the same answer.
    for (int i = 0; i < 8; ++i)
        writer.server.PushGoogleError(503, "backendError", "Backend Error");
    EXPECT_NE(writer.storage->InsertGoogleEvent(*lost, nullptr), 0);
    // After a server error it isn't known whether Google made the event. The record is marked so
    // and gets no id, which keeps this case apart from the bound one above.
    EXPECT_NE(lost->recordFlags[1] & googleevents::kOutcomeUnknown, 0);
    EXPECT_TRUE(lost->id.IsEmpty());
}

TEST(GoogleEventWrite, AReaderCalendarIsNotWritten)
{
    Writer writer;
    writer.storage->accessCode = 3;
    writer.storage->accessRole = u"reader";
    // The host's list takes a plain pointer, so the unique_ptr has to let go of the record.
    auto* record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0)).release();
    record->remoteAction = syncstate::kAdd;
    writer.host.records.push_back(record);
    // The access check comes before any sending: the save fails with its own code and the server
    // sees no request.
    EXPECT_EQ(writer.storage->SaveChanges(0, 1), HRESULT(0x80040717));
    EXPECT_EQ(writer.server.RequestCount(), 0u);
}

TEST(GoogleEventWrite, OccurrencesAreWrittenAndDeletedUnderTheirInstanceIds)
{
    Writer writer;
    auto record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    CEventObj& series = *record->item->AsEvent();
    series.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, COleDateTime(2024, 3, 5, 10, 0, 0),
                         COleDateTime());
    ASSERT_EQ(writer.storage->InsertGoogleEvent(*record, nullptr), 0);
    const std::string id = CStringA(record->id).GetString();

    // The series has no exceptions yet; with TRUE, one is made for that date.
    CEventInstance* moved = series.GetException(COleDateTime(2024, 3, 6, 10, 0, 0), TRUE);
    ASSERT_NE(moved, nullptr);
    // The occurrence moves from 10:00 to 14:00, but its id on Google is built from the original
    // start, so the 10:00 of the series remains its key.
    moved->SetName(TRUE, u"Moved planning");
    ASSERT_TRUE(moved->SetTimes(FALSE, COleDateTime(2024, 3, 6, 14, 0, 0), COleDateTime(2024, 3, 6, 15, 0, 0),
                                &writer.zone, &writer.zone, CString(), CString(), CString(), CString()));
    moved->SetExtension(new CSyncExtraInfo);
    ASSERT_EQ(writer.storage->UpdateGoogleInstance(*record, *moved, nullptr), 0);

    CEventInstance* deleted = series.GetException(COleDateTime(2024, 3, 7, 10, 0, 0), TRUE);
    ASSERT_NE(deleted, nullptr);
    deleted->MarkDeleted(COleDateTime(2024, 3, 7, 10, 0, 0));
    // The extension holds the sync flags of this one occurrence; the flag set by the deletion is
    // read back from it at the end.
    deleted->SetExtension(new CSyncExtraInfo);
    ASSERT_EQ(writer.storage->DeleteGoogleInstance(*record, *deleted, nullptr), 0);
    // Deleting it once more is no failure.
    ASSERT_EQ(writer.storage->DeleteGoogleInstance(*record, *deleted, nullptr), 0);

    const auto requests = writer.server.Requests();
    // The four requests are the insert, the moved occurrence and both deletions. The second
    // deletion is sent like the first, and Google's answer to it counts as success.
    ASSERT_EQ(requests.size(), 4u);
    const std::string events = "/calendar/v3/calendars/team%40group/events/";
    // The suffix is the original start in UTC: 10:00 in Berlin on 6 March gives 20240306T090000Z.
    // The query is cut off because only the path matters here.
    EXPECT_EQ(requests[1].target.substr(0, requests[1].target.find('?')), events + id + "_20240306T090000Z");
    EXPECT_EQ(requests[2].target, events + id + "_20240307T090000Z");
    const std::string occurrence = writer.calendar.EventJson(kWriteCalendar, id + "_20240306T090000Z");
    EXPECT_NE(occurrence.find("\"summary\":\"Moved planning\""), std::string::npos) << occurrence;
    EXPECT_NE(occurrence.find("\"recurringEventId\":\"" + id + "\""), std::string::npos) << occurrence;
    // The new start, 14:00 in Berlin, is in the body as 13:00Z.
    EXPECT_NE(occurrence.find("\"dateTime\":\"2024-03-06T13:00:00.000Z\""), std::string::npos) << occurrence;
    EXPECT_NE(writer.calendar.EventJson(kWriteCalendar, id + "_20240307T090000Z").find("\"status\":\"cancelled\""),
              std::string::npos);
    auto* extra = dynamic_cast<CSyncExtraInfo*>(deleted->GetExtension());
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->TestFlags(0x10));

    auto allDay = writer.Record(true, COleDateTime(2024, 3, 5, 0, 0, 0), COleDateTime(2024, 3, 6, 0, 0, 0));
    // Set by hand, as this record has had no reply from Google. The flag selects the suffix with
    // the date alone; turned into UTC, midnight in Berlin on the 9th would fall on the 8th and
    // name the wrong day.
    allDay->flags |= googleevents::kStartIsDate;
    CEventInstance day;
    day.SetInstanceDate(COleDateTime(2024, 3, 9, 0, 0, 0));
    CStringA suffix;
    ASSERT_TRUE(writer.storage->InstanceSuffix(*allDay, day, suffix));
    EXPECT_EQ(suffix, CStringA("20240309"));
}

TEST(GoogleEventWrite, AStartGoogleMovedIsFlagged)
{
    Writer writer;
    auto record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    record->item->AsEvent()->SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0,
                                           COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime());
    // The first start is 10:00 in Berlin on the 6th, a day after the record's own; the second is
    // the same moment as the record's. Both rows use one record, so the second also shows that a
    // flag set earlier is cleared again.
    const struct { const char* json; bool moved; } cases[] = {
        {"{\"start\":{\"dateTime\":\"2024-03-06T09:00:00.000Z\"}}", true},
        {"{\"start\":{\"dateTime\":\"2024-03-05T09:00:00.000Z\"}}", false},
    };
    for (const auto& c : cases) {
        CParserJSON parser;
        const void* root = nullptr;
        ASSERT_EQ(parser.Parse(c.json, &root), 1);
        writer.storage->CheckStartChanged(*record, nullptr, root);
        EXPECT_EQ((record->flags & googleevents::kStartChanged) != 0, c.moved) << c.json;
    }
}

TEST(GoogleEventWrite, ANewSeriesTakesItsStoredOccurrencesAlong)
{
    Writer writer;
    auto record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    CEventObj& series = *record->item->AsEvent();
    series.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, COleDateTime(2024, 3, 5, 10, 0, 0),
                         COleDateTime());
    CEventInstance* moved = series.GetException(COleDateTime(2024, 3, 6, 10, 0, 0), TRUE);
    ASSERT_NE(moved, nullptr);
    moved->SetName(TRUE, u"Moved");
    // Neither occurrence is given a CSyncExtraInfo here, unlike in the test that calls the
    // instance methods directly; SaveChanges copes without one.
    CEventInstance* deleted = series.GetException(COleDateTime(2024, 3, 8, 10, 0, 0), TRUE);
    ASSERT_NE(deleted, nullptr);
    deleted->MarkDeleted(COleDateTime(2024, 3, 8, 10, 0, 0));
    // The action has to be in place before the save, and the record is reached through the host's
    // list from then on, as the unique_ptr is empty after release.
    record->remoteAction = syncstate::kAdd;
    writer.host.records.push_back(record.release());
    writer.storage->accessCode = 1;
    ASSERT_EQ(writer.storage->SaveChanges(0, 1), 0);
    const CSyncObj& saved = *writer.host.records[0];
    const std::string id = CStringA(saved.id).GetString();
    const auto requests = writer.server.Requests();
    // The series goes first, because the ids of its occurrences are built from the id in its
    // reply. The changed occurrence follows as a PUT and the deleted one as a DELETE.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].target.substr(0, requests[1].target.find('?')),
              "/calendar/v3/calendars/team%40group/events/" + id + "_20240306T090000Z");
    EXPECT_EQ(requests[2].method, "DELETE");
    EXPECT_EQ(requests[2].target, "/calendar/v3/calendars/team%40group/events/" + id + "_20240308T090000Z");
    // This flag records that the occurrences have been sent, separately from the insert of the
    // series itself.
    EXPECT_NE(saved.recordFlags[1] & googleevents::kProgressOccurrencesSent, 0);
    EXPECT_EQ(saved.syncDataAction, syncstate::kAdd);
}

TEST(GoogleEventWrite, AnUpdateOfAnEventDeletedOnGoogleLetsTheLocalCopyFollow)
{
    Writer writer;
    auto record = writer.Record(false, COleDateTime(2024, 3, 5, 10, 0, 0), COleDateTime(2024, 3, 5, 11, 0, 0));
    ASSERT_EQ(writer.storage->InsertGoogleEvent(*record, nullptr), 0);
    // Deletes directly in the fake calendar, as if done elsewhere, so the record still has its id
    // and knows nothing of it.
    writer.calendar.Delete(kWriteCalendar, CStringA(record->id).GetString());
    record->remoteAction = syncstate::kUpdate;
    // The deletion on Google wins over the local change. The update is refused, the id is dropped,
    // the pending remote action is cancelled, and the local copy is marked for deletion instead of
    // being created again on Google.
    EXPECT_EQ(writer.storage->UpdateGoogleEvent(*record, nullptr), QRVN_E_ITEMS_REFUSED);
    EXPECT_TRUE(record->id.IsEmpty());
    EXPECT_EQ(record->localAction, syncstate::kDelete);
    EXPECT_EQ(record->remoteAction, syncstate::kNone);
}
