// The holiday calendars: the shipped list, the list of a service, and subscribing on real databases.
#include "online/CHolidayCalendars.h"

#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FolderColorPalette.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/online/FakeGoogleServer.h"
#include "dbman/ItemSession.h"

#include <gtest/gtest.h>

#include <string>

using namespace sessiontest;
using testsupport::FakeGoogleServer;

namespace {

// Two regional entries and one religious one, in an order the tests below count on: entries 0 and
// 1 become the two lines of FillList, and entry 2 is the one whose category index is 1.
const char kList[] = R"JSON({"items": [
  {"category": "Regional Holidays", "items": [
    {"name": "Germany (regional)", "url": "https://calendar.example/de.ics"},
    {"name": "Holidays in Spain", "url": "https://calendar.example/es.ics"}]},
  {"category": "Religious Holidays", "items": [{"name": "Christian", "url": "https://calendar.example/c.ics"}]}]})JSON";

std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

} // namespace

TEST(HolidayCalendars, TheShippedListNamesACalendarForEachCountry)
{
    testsupport::TempHome home;
    CHolidayCalendars holidays;
    // Starts at 1 so that the 0 expected below proves the call wrote it.
    DWORD status = 1;
    ASSERT_EQ(holidays.LoadHolidayList(status), S_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(holidays.m_categories.GetSize(), 1);
    EXPECT_EQ(holidays.m_categories[0], u"Regional Holidays");
    // A lower bound and not the exact number, so countries can be added to the list without
    // touching this test.
    ASSERT_GE(holidays.m_holidays.size(), 30u);
    for (const auto& holiday : holidays.m_holidays) {
        EXPECT_FALSE(holiday.m_name.IsEmpty());
        // With a start position of 0, rfind can match at the front only: 0 means the address
        // begins with this text, and a match further in would give npos.
        EXPECT_EQ(Narrow(holiday.m_address).rfind("https://calendar.google.com/calendar/ical/", 0), 0u);
        // %23 and %40 are the escaped # and @ of the calendar's id; a bare # would start the URL's
        // fragment and cut off the rest of the path.
        EXPECT_NE(holiday.m_address.Find(u"%23holiday%40group.v.calendar.google.com/public/basic.ics"), -1);
    }
}

TEST(HolidayCalendars, AServiceNamedInTheProfileIsAskedWithTheValidationHeader)
{
    testsupport::TempHome home;
    FakeGoogleServer server;
    server.SetResource("/holidays/countries", kList);
    WriteProfileString(u"Common", u"HLS", CString(server.BaseUrl().c_str()));
    WriteProfileString(u"Common", u"HLK", u"key-text");
    CHolidayCalendars holidays;
    DWORD status = 0;
    ASSERT_EQ(holidays.LoadHolidayList(status), S_OK);
    ASSERT_EQ(holidays.m_holidays.size(), 3u);
    EXPECT_EQ(holidays.m_holidays[2].m_category, 1);
    const std::string address = server.Url("/holidays/countries");
    // The header is the SHA-256 of the HLK text directly followed by the full address of the
    // request, so a change to either, or to their order, gives another value.
    EXPECT_EQ(server.Requests().back().Header("vl-val"), CalcSha256Hex(("key-text" + address).c_str()).GetString());

    // Well-formed JSON of the wrong shape counts as an empty list with S_OK, while JSON that
    // breaks off is an error. The same object is loaded again, so the first 0 also shows that the
    // three holidays read before are dropped.
    const struct {
        const char* body;
        HRESULT result;
        size_t holidays;
    } answers[] = {{"{\"items\": 5}", S_OK, 0}, {"[1, 2]", S_OK, 0}, {"{\"items\": [", HRESULT(0x80040552), 0}};
    for (const auto& a : answers) {
        server.SetResource("/holidays/countries", a.body);
        EXPECT_EQ(holidays.LoadHolidayList(status), a.result) << a.body;
        EXPECT_EQ(holidays.m_holidays.size(), a.holidays) << a.body;
    }
    server.PushGoogleError(404, "notFound");
    EXPECT_EQ(holidays.LoadHolidayList(status), HRESULT(0x800407A0));
    // The new address takes effect on the same object, so HLS is looked up at load time. A
    // connection that fails has its own code, apart from that of the 404 answer above.
    WriteProfileString(u"Common", u"HLS", u"http://127.0.0.1:1");
    EXPECT_EQ(holidays.LoadHolidayList(status), HRESULT(0x800407A1));
}

TEST(HolidayCalendars, CheckedCountriesBecomeReadOnlySubscriptions)
{
    SessionEnvironment env;
    ItemSession session(env);
    // The program reads the folder tree before anyone can subscribe (its first read gives the
    // colourless calendars their palette colours, moving the index on).
    ASSERT_EQ(session.manager.LoadFolderTree(session.tree), S_OK);
    // Written after the tree load, which moves the index itself; from 0, the two new folders must
    // bring it to 2.
    WriteProfileInt(u"Common", u"FCI", 0);
    ResetFolderColorIndexForTesting(); // the index is read from the profile once; the tree's load read it
    CHolidayCalendars holidays;
    ASSERT_EQ(holidays.ReadHolidayList(kList), S_OK);
    holidays.FillList(session.manager);
    ASSERT_EQ(holidays.m_lines.size(), 2u);
    EXPECT_TRUE(holidays.m_grouped);
    EXPECT_EQ(holidays.m_lines[0].text, u"Holidays in Germany (regional)");
    EXPECT_EQ(holidays.m_lines[1].text, u"Holidays in Holidays in Spain");
    for (auto& line : holidays.m_lines)
        line.checked = true;
    ASSERT_EQ(holidays.AddCheckedHolidays(session.manager, session.tree), S_OK) << env.Log();
    ASSERT_EQ(holidays.m_newSubscriptions.GetSize(), 2);
    ASSERT_EQ(session.manager.LoadFolderTree(session.tree), S_OK);
    // The folder name is not the line's text: "Germany (regional)" is listed as "Holidays in
    // Germany (regional)" but stored as "Holidays: Germany".
    const CString names[] = {u"Holidays: Germany", u"Holidays in Spain"};
    for (int i = 0; i < 2; ++i) {
        const CInternetCalendarFolderInfo& subscription = *holidays.m_newSubscriptions[i];
        const CDbTreeFolderElem* folder = session.tree.FindByUid(subscription.m_folderUid);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->GetName(), names[i]);
        EXPECT_EQ(folder->m_rootType, 102);
        EXPECT_EQ(folder->m_folderType, 3);
        EXPECT_EQ(folder->m_flags & folderflag::kReadOnly, folderflag::kReadOnly);
        EXPECT_NE(subscription.m_uid, 0);
    }
    CInternetCalendarFoldersStorage stored;
    ASSERT_EQ(session.manager.EnumICalFolders(stored), S_OK);
    ASSERT_EQ(stored.GetSize(), 2);
    // A new subscription carries midnight of 1 January 1900 as its last update; the weekday can
    // stay 0 because SystemTimeToFileTime ignores it.
    SYSTEMTIME never{};
    never.wYear = 1900;
    never.wMonth = never.wDay = 1;
    FILETIME neverFile{};
    SystemTimeToFileTime(&never, &neverFile);
    for (int i = 0; i < stored.GetSize(); ++i) {
        EXPECT_DOUBLE_EQ(double(stored[i]->m_updateSpan), 28.0);
        EXPECT_DOUBLE_EQ(double(stored[i]->m_defaultSpan), 28.0);
        EXPECT_EQ(stored[i]->m_lastUpdate.dwLowDateTime, neverFile.dwLowDateTime);
        EXPECT_EQ(stored[i]->m_lastUpdate.dwHighDateTime, neverFile.dwHighDateTime);
    }
    stored.DeleteAll();
    // The colour index moved on once per folder.
    EXPECT_EQ(GetProfileInt(u"Common", u"FCI", 0), 2u);

    // Listed again, both are marked; checking one again subscribes nothing twice.
    holidays.FillList(session.manager);
    EXPECT_EQ(holidays.m_lines[0].text, u"Holidays in Germany (regional) [ ADDED ]");
    holidays.m_lines[0].checked = true;
    const long long folders = session.Query("SELECT COUNT(*) FROM FOLDERS");
    ASSERT_EQ(holidays.AddCheckedHolidays(session.manager, session.tree), S_OK);
    EXPECT_EQ(holidays.m_newSubscriptions.GetSize(), 0);
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM FOLDERS"), folders);
}

TEST(HolidayCalendars, FolderNamesLoseTheirBracketAndGainThePrefix)
{
    // The name loses its bracket, the blank before it and everything after it, and a name that
    // begins with Holidays gets no prefix. So "Holidays (UK) extra" shrinks to plain "Holidays".
    const struct {
        const char16_t* name;
        const char16_t* folder;
    } cases[] = {{u"Germany (regional)", u"Holidays: Germany"},
                 {u"Holidays in Germany", u"Holidays in Germany"},
                 {u"France", u"Holidays: France"},
                 {u"Holidays (UK) extra", u"Holidays"}};
    for (const auto& c : cases)
        EXPECT_EQ(CHolidayCalendars::FolderName(c.name), CString(c.folder)) << Narrow(c.name);
}

TEST(HolidayCalendars, TheColourIndexWrapsAfterThePalettesLastEntry)
{
    SessionEnvironment env;
    ItemSession session(env);
    ASSERT_EQ(session.manager.LoadFolderTree(session.tree), S_OK);
    int last = 0;
    COLORREF background = 0, text = 0;
    // Entries are asked for from 1 upwards until one is missing, which leaves last at the final
    // index whatever the palette's size.
    while (GetColorPaletteEntry(last + 1, background, text))
        ++last;
    WriteProfileInt(u"Common", u"FCI", last);
    ResetFolderColorIndexForTesting();
    CHolidayCalendars holidays;
    ASSERT_EQ(holidays.ReadHolidayList(kList), S_OK);
    holidays.FillList(session.manager);
    holidays.m_lines[0].checked = true;
    ASSERT_EQ(holidays.AddCheckedHolidays(session.manager, session.tree), S_OK);
    ASSERT_EQ(holidays.m_newSubscriptions.GetSize(), 1);
    // The default of 99 keeps a missing key from passing as a wrapped index.
    EXPECT_EQ(GetProfileInt(u"Common", u"FCI", 99), 0u);
}
