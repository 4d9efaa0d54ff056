/*
 * Checks the helpers around a request to Google: building addresses from identifiers, compressing
 * and restoring bodies, choosing the headers for a JSON body, and converting between RFC 3339
 * texts and dates. The address and header helpers take their switches from a CServiceGCal, so the
 * tests change its members between calls to see both outcomes. Compression works in place on a
 * CStringA, whose content may then contain zero bytes; comparisons therefore go by length and not
 * by terminator.
 */
#include "online/CGzipDecoder.h"
#include "online/CServiceGCal.h"
#include "online/GoogleApiUrls.h"
#include "online/GzipBodies.h"
#include "online/Rfc3339Dates.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

// The step through uint8_t matters where char is signed: a byte from 0x80 up would otherwise
// spread its sign over the higher bytes. The caller has to make sure that four bytes exist from
// the given position.
uint32_t LittleEndian32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

} // namespace

TEST(GoogleApiUrls, IdentifiersAreEncodedAsOnePathSegment)
{
    CServiceGCal service;
    // The expected addresses are built on the secure base, so this also fixes that a new service
    // uses https until m_secure is set to 0.
    const std::string calendar = CServiceGCal::GetCalendarApiBase(true).GetString();
    const struct { const char16_t* id; const char* events; } cases[] = {
        {u"a#b@c", "/calendars/a%23b%40c/events"},
        {u"primary", "/calendars/primary/events"},
        {u"x/y?z=1&w", "/calendars/x%2Fy%3Fz%3D1%26w/events"},
        {u"\u00e9t\u00e9", "/calendars/%C3%A9t%C3%A9/events"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(GetEventsUrl(service, c.id).GetString()), calendar + c.events);
    // A space turns into %20; a plus sign would stand for itself in a path.
    EXPECT_EQ(std::string(GetEventUrl(service, u"a@b", u"ev 1").GetString()), calendar + "/calendars/a%40b/events/ev%201");
    EXPECT_EQ(std::string(GetTimeZoneSettingUrl(service).GetString()), calendar + "/users/me/settings/timezone");
    service.m_secure = 0;
    EXPECT_EQ(std::string(GetCalendarUrl(service, u"p").GetString()).rfind("http://", 0), 0u);
}

TEST(GoogleApiUrls, PeopleAndTasksAddresses)
{
    CServiceGCal service;
    const std::string people = CServiceGCal::GetPeopleApiBase(true).GetString();
    // An empty resource name stands for the collection "people". A given one keeps its slash,
    // because "people/c12" is already a path of two segments, and only the characters within a
    // segment are encoded, as in "c#1".
    EXPECT_EQ(std::string(GetPeopleUrl(service, u"", ":createContact").GetString()), people + "people:createContact");
    EXPECT_EQ(std::string(GetPeopleUrl(service, u"people/c12", ":updateContact").GetString()),
              people + "people/c12:updateContact");
    EXPECT_EQ(std::string(GetPeopleUrl(service, u"people/c#1", "").GetString()), people + "people/c%231");
    EXPECT_EQ(std::string(GetConnectionsUrl(service).GetString()), people + "people/me/connections");
    EXPECT_EQ(std::string(GetTasksUrl(service, u"L@1").GetString()),
              std::string(CServiceGCal::GetTasksApiBase(true).GetString()) + "/lists/L%401/tasks");
}

TEST(GzipBodies, OneByteIsOneTwentyOneByteMemberWithCrcAndLength)
{
    CStringA body("x");
    ASSERT_TRUE(GzipCompressString(body));
    // Built with the length, since the fourth byte of the gzip header is already zero and a plain
    // C string would end after three.
    const std::string bytes(body.GetString(), size_t(body.GetLength()));
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x1F\x8B\x08\0\0\0\0\0\0\0", 10));
    // 10 header bytes and 3 bytes of compressed data put the checksum at 13 and the length at 17;
    // with 4 bytes each the member ends at 21.
    EXPECT_EQ(LittleEndian32(bytes, 13), uint32_t(crc32(0, reinterpret_cast<const Bytef*>("x"), 1)));
    EXPECT_EQ(LittleEndian32(bytes, 17), 1u);
}

TEST(GzipBodies, RoundTripsSmallAndLargeBodiesAndLeavesEmptyAndBrokenOnesAlone)
{
    std::string large;
    // The multiplication scatters the numbers so that the text is not one repeated piece. About
    // 15000 rounds are enough, which keeps i * 7919 well within an int.
    for (int i = 0; large.size() < 300000; ++i)
        large += "{\"id\": \"event" + std::to_string(i * 7919 % 100003) + "\"},";
    for (const std::string& text : {std::string("{\"summary\": \"\xC3\xA9\"}"), large}) {
        CStringA body(text.c_str(), int(text.size()));
        ASSERT_TRUE(GzipCompressString(body));
        // Without this check a pair of functions that both do nothing would pass the round trip.
        EXPECT_NE(std::string(body.GetString(), size_t(body.GetLength())), text);
        GzipDecompressString(body);
        EXPECT_EQ(std::string(body.GetString(), size_t(body.GetLength())), text);
    }
    // An empty body is refused, so no gzip member is sent for a request without content. Text that
    // is not gzip passes through decompression unchanged, without a result to report it.
    CStringA empty;
    EXPECT_FALSE(GzipCompressString(empty));
    EXPECT_TRUE(empty.IsEmpty());
    CStringA plain("not compressed");
    GzipDecompressString(plain);
    EXPECT_EQ(plain, CStringA("not compressed"));
}

TEST(GzipBodies, JsonBodyRuleFollowsTheGzipSwitch)
{
    CServiceGCal service;
    service.m_gzip = 0;
    CStringA body("{}");
    HttpHeaderList headers;
    // The result tells whether the body was compressed, not whether the call succeeded; with the
    // switch off it is false and the body is ready to send as it is.
    EXPECT_FALSE(PrepareJsonBody(service, body, headers));
    EXPECT_EQ(headers, HttpHeaderList{"Content-Type: application/json"});
    EXPECT_EQ(body, CStringA("{}"));

    service.m_gzip = 1;
    headers.clear();
    EXPECT_TRUE(PrepareJsonBody(service, body, headers));
    EXPECT_EQ(headers, (HttpHeaderList{"Content-Type: application/json", "Accept-Encoding: gzip",
                                       "Content-Encoding: gzip"}));
    headers.clear();
    CStringA nothing;
    // With nothing to compress, Content-Encoding is left out while Accept-Encoding stays: the
    // first describes this body, the second the reply that is wanted.
    EXPECT_FALSE(PrepareJsonBody(service, nothing, headers));
    EXPECT_EQ(headers, (HttpHeaderList{"Content-Type: application/json", "Accept-Encoding: gzip"}));
}

TEST(Rfc3339Dates, ParsesOffsetsDatesAndRefusesTimesWithoutZone)
{
    // Results are in UTC: 10:00 at +02 gives 8:00, 10:00 at -0530 gives 15:30 with the fraction
    // dropped, and 23:30 at -01:00 moves to 0:30 of the next day. A time needs a zone with a
    // two-digit hour in range, and the day has to exist, so February 30 is refused with and
    // without a time.
    const struct { const char16_t* text; bool ok; bool allDay; int y, mo, d, h, mi, s; } cases[] = {
        {u"2024-03-05T10:00:00+02", true, false, 2024, 3, 5, 8, 0, 0},
        {u"2024-03-05T10:00:00+02:00", true, false, 2024, 3, 5, 8, 0, 0},
        {u"2024-03-05T10:00:00.123-0530", true, false, 2024, 3, 5, 15, 30, 0},
        {u"2024-03-05T10:00:00.000Z", true, false, 2024, 3, 5, 10, 0, 0},
        {u"2024-03-05T23:30:00-01:00", true, false, 2024, 3, 6, 0, 30, 0},
        {u"2024-03-05", true, true, 2024, 3, 5, 0, 0, 0},
        {u"2024-03-05T10:00:00", false, false, 0, 0, 0, 0, 0, 0},
        {u"2024-03-05T10:00:00+2", false, false, 0, 0, 0, 0, 0, 0},
        {u"2024-03-05T10:00:00+25:00", false, false, 0, 0, 0, 0, 0, 0},
        {u"2024-02-30T10:00:00Z", false, false, 0, 0, 0, 0, 0, 0},
        {u"2024-02-30", false, true, 0, 0, 0, 0, 0, 0},
        {u"05.03.2024T10:00:00Z", false, false, 0, 0, 0, 0, 0, 0},
        {u"", false, false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        COleDateTime date(2000, 1, 1, 0, 0, 0);
        // Starts as the opposite of what is expected, so a successful parse has to set it. The
        // date likewise starts at a known value that a failed parse must leave alone.
        bool allDay = !c.allDay;
        const bool ok = ParseRfc3339(c.text, date, allDay, false);
        ASSERT_EQ(ok, c.ok) << CStringA(c.text).GetString();
        if (!ok) {
            EXPECT_EQ(date, COleDateTime(2000, 1, 1, 0, 0, 0));
            continue;
        }
        EXPECT_EQ(allDay, c.allDay);
        EXPECT_EQ(date, COleDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s)) << CStringA(c.text).GetString();
    }
}

TEST(Rfc3339Dates, LocalConversionAndFormattingFollowTheComputersZone)
{
    // A fixed zone makes the results independent of the machine. Berlin is one hour ahead of UTC
    // in March and two in July, so 10:00 local becomes 09:00Z or 08:00Z; the offset has to be the
    // one of the date itself, not today's.
    testsupport::ScopedTimeZone zone("Europe/Berlin");
    COleDateTime date;
    bool allDay = true;
    ASSERT_TRUE(ParseRfc3339(u"2024-03-05T09:00:00.000Z", date, allDay, true));
    EXPECT_EQ(date, COleDateTime(2024, 3, 5, 10, 0, 0));
    EXPECT_EQ(FormatRfc3339(COleDateTime(2024, 3, 5, 10, 0, 0), false), CString(u"2024-03-05T09:00:00.000Z"));
    EXPECT_EQ(FormatRfc3339(COleDateTime(2024, 7, 5, 10, 0, 0), false), CString(u"2024-07-05T08:00:00.000Z"));
    // An all-day date is a calendar day, not an instant: neither its time nor the zone matters.
    EXPECT_EQ(FormatRfc3339(COleDateTime(2024, 3, 5, 23, 30, 0), true), CString(u"2024-03-05"));
    // Even with local conversion asked for, a date without a time stays at midnight; shifting it
    // like an instant would give 1:00.
    ASSERT_TRUE(ParseRfc3339(u"2024-03-05", date, allDay, true));
    EXPECT_TRUE(allDay);
    EXPECT_EQ(date, COleDateTime(2024, 3, 5, 0, 0, 0));
}
