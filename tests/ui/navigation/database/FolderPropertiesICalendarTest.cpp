// The internet-calendar page of the folder properties on a real database: what a downloaded calendar
// proposes (its name, description, refresh interval and colour, read as text only; a published TTL is an
// iCalendar duration and nothing else), a new subscription created with its folder, settings, check,
// record and events in one transaction (or nothing at all), "&Update Now" against a local HTTP server
// (the events replaced, or kept when the update fails), and the name check against the other
// subscriptions.
#include "ui/controls/ThemedControlsFixture.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "dbman/CDbManager.h"
#include "support/ScopedCoreOptions.h"
#include "exchange/CICalContext.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "items/FolderColorPalette.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "platform/window/WindowPaint.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/draw/DrawTestSupport.h"
#include "core/windowing/WindowHelpers.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DbQueries.h"
#include "support/net/LocalHttpServer.h"
#include "ui/navigation/CFolderPropertiesCalendarPage.h"
#include "ui/navigation/CFolderPropertiesICalendarPage.h"
#include "ui/navigation/CFolderPropertiesSheet.h"
#include "ui/navigation/InternetCalendarProposal.h"

#include <libical/ical.h>

#include <memory>
#include <string>

using namespace themedtest;
using dbtest::QueryInt;
using testsupport::LocalHttpServer;

namespace {

// Each property passed in must bring its own CRLF, since the text is joined on as it stands. Event
// i starts on day i+1 of May 2030 at 10:00 UTC and ends on day i+2 at 11:00, so event 0 runs 25
// hours, from the 1st to the 2nd. UIDs begin at fixture-0 in every calendar, so two calendars
// share them. More than 30 events would run past 31 May.
std::string Calendar(const std::string& properties, int events = 2)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Fixture//EN\r\n" + properties;
    for (int i = 0; i < events; ++i) {
        char event[400];
        std::snprintf(event, sizeof event,
                      "BEGIN:VEVENT\r\nUID:fixture-%d@example.org\r\n"
                      "DTSTART:203005%02dT100000Z\r\nDTEND:203005%02dT110000Z\r\nSUMMARY:Holiday %d\r\n"
                      "END:VEVENT\r\n",
                      i, i + 1, i + 2, i);
        text += event;
    }
    return text + "END:VCALENDAR\r\n";
}

// Owns the parsed tree for the length of a scope. Pages get the bare pointer, so the object has to
// live at least until OK has been pressed. It must not be copied, because both copies would free
// the same tree.
struct ParsedCalendar {
    explicit ParsedCalendar(const std::string& text) : component(icalparser_parse_string(text.c_str())) {}
    ~ParsedCalendar()
    {
        // The parser gives null for text it can make nothing of, and then there is nothing to
        // free.
        if (component)
            icalcomponent_free(component);
    }
    icalcomponent* component;
};

class FolderPropertiesICalendarTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // Message boxes are collected in m_boxes from here on, which is where LastBox() finds the
        // text of a refusal.
        SetMessageBoxPresenter(&m_boxes);
        // Reset here and again in TearDown, so that the index one test leaves does not carry over
        // into the next.
        ResetFolderColorIndexForTesting();
        // The computer's zone list, which the program's options hold and the calendars' times use.
        auto zones = std::make_shared<CTimeZoneInfoStorage>();
        zones->Load();
        m_options.Change([&](CCoreOptions& options) { options.timeZones = zones; });
        m_path = m_dir.File("subscriptions.fdb");
        // Each test writes to its own copy in m_dir, so subscriptions made by one are not seen by
        // another.
        dbtest::CopyCreatedDatabase(m_path);
        HRESULT last = 0;
        // Zero means success. A fatal failure in SetUp makes the test framework skip the test
        // body, so no test runs without a connection and a loaded folder tree.
        ASSERT_EQ(Db().Connect(CString(), CString(m_path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                               FALSE),
                  0);
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
    }
    void TearDown() override
    {
        // The sheet goes first, while its parent frame, the item manager and the presenter are
        // still in place.
        m_sheet.reset();
        // The presenter is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        SetMessageBoxPresenter(nullptr);
        ResetFolderColorIndexForTesting();
        ThemedControlsTest::TearDown();
    }
    CDbManager& Db() { return m_items.GetDbManager(); }
    CDbTreeFolderStorage& Folders() { return m_items.GetFolderTreeStorage(); }
    long long Count(const std::string& sql) { return QueryInt(Db().GetConnection(), sql); }
    // Counts through the join, so a folder link without its event, or an event without its link,
    // does not count.
    long long EventsIn(int folder)
    {
        return Count("select count(*) from FOLDERCONTENT C join EVENTS E on E.UID = C.UID where C.UIDFOLDER = " +
                     std::to_string(folder));
    }
    // Empties the tree and reads it again, so the element returned shows what was really stored
    // and not what the page left in memory. It is null when the folder is not in the database. The
    // pointer belongs to the tree, so do not keep it across another reload.
    const CDbTreeFolderElem* ReloadedFolder(int uid)
    {
        Folders().Clear();
        EXPECT_EQ(Db().LoadFolderTree(Folders()), 0);
        return Folders().FindByUid(uid);
    }
    // The new folder element of a subscription, as the navigation pane prepares it.
    static CDbTreeFolderElem NewSubscriptionFolder()
    {
        // No uid is set here. It comes with the creation, and the tests read it afterwards from
        // GetSubscription().m_folderUid.
        CDbTreeFolderElem folder;
        folder.m_rootType = folderroot::kInternetCalendars;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kEvents;
        folder.m_flags = folderflag::kReadOnly;
        folder.m_expanded = 1;
        folder.m_settings.srm = 1;
        folder.m_settings.sag = 1;
        return folder;
    }
    // Shows the sheet for a folder and returns its page. The calendar is the parsed download for a
    // new subscription and null for an existing one. The record is copied into m_record, so the
    // caller's own stays as it was. The cast is unchecked and relies on the folder being an
    // internet calendar. The reference returned ends with the next Open() or TearDown().
    CFolderPropertiesICalendarPage& Open(const CDbTreeFolderElem& folder, const CInternetCalendarFolderInfo& record,
                                         icalcomponent* calendar)
    {
        // The previous sheet holds a pointer to m_record, so it has to go before the record is
        // overwritten.
        m_sheet.reset();
        m_record = record;
        m_sheet = std::make_unique<CFolderPropertiesSheet>(folder, &m_record, calendar, m_items, &m_frame);
        EXPECT_TRUE(m_sheet->Create(CFolderPropertiesSheet::kTemplate, &m_frame));
        m_sheet->ShowWindow(SW_SHOW);
        Pump();
        return static_cast<CFolderPropertiesICalendarPage&>(*m_sheet->GetPage());
    }
    HWND Control(int id) { return ::GetDlgItem(m_sheet->GetPage()->m_hWnd, id); }
    // Reads at most 255 characters; longer text is cut.
    std::u16string Text(int id)
    {
        char16_t text[256] = {};
        ::GetWindowTextW(Control(id), text, 256);
        return text;
    }
    // Sends OK and reports whether the sheet accepted it. Closed means the window is destroyed or
    // merely hidden; a refusal leaves it visible and gives false, with the reason in LastBox().
    bool PressOk()
    {
        ::SendMessageW(m_sheet->m_hWnd, WM_COMMAND, IDOK, 0);
        Pump();
        return !::IsWindow(m_sheet->m_hWnd) || !::IsWindowVisible(m_sheet->m_hWnd);
    }
    // A subscription made through the page; its folder uid.
    int Subscribe(const std::string& text, const char16_t* url)
    {
        ParsedCalendar calendar(text);
        CInternetCalendarFolderInfo record;
        record.m_url = url;
        Open(NewSubscriptionFolder(), record, calendar.component);
        EXPECT_TRUE(PressOk()) << CStringA(LastBox()).GetString();
        // Only the window is gone after OK. The page object lives on in m_sheet until the next
        // Open(), so the new uid can still be read from it.
        const int uid = static_cast<CFolderPropertiesICalendarPage*>(m_sheet->GetPage())->GetSubscription().m_folderUid;
        // Reloaded so that callers can look the new folder up with Folders().FindByUid() straight
        // away.
        Folders().Clear();
        EXPECT_EQ(Db().LoadFolderTree(Folders()), 0);
        return uid;
    }
    // Gives an empty string when no box was shown, so comparing it with an expected message fails
    // cleanly.
    CString LastBox() const
    {
        const auto boxes = m_boxes.Boxes();
        return boxes.empty() ? CString() : boxes.back().text;
    }

    // Declared before m_items and so destroyed after it: the database file lies in this directory
    // while the manager holds the connection.
    testsupport::TempDir m_dir;
    std::string m_path;
    CScriptedMessageBoxPresenter m_boxes;
    CItemObjMan m_items;
    CICalContext m_ical; // the library bound before the calendars are parsed, as the program's download has it
    testsupport::ScopedTimeZone m_zone{"UTC"};
    ScopedCoreOptions m_options;
    // The sheet works on this record through a pointer, which is why it is a member and not a
    // local of Open().
    CInternetCalendarFolderInfo m_record;
    // Declared last and so destroyed first, ahead of the record and the item manager it refers to.
    std::unique_ptr<CFolderPropertiesSheet> m_sheet;
};

} // namespace

// A leading minus is dropped, so -P1W reads as 10080 minutes. A designator without a number (P,
// PT), a missing P, and anything after a line break each make the whole value count as no TTL,
// even when its start is valid.
TEST(InternetCalendarProposalTest, APublishedTtlIsADurationAndNothingElse)
{
    const struct {
        const char* value;
        double minutes; // 0: no TTL
    } cases[] = {
        {"PT1H", 60},       {"PT5M", 5},    {"P1D", 1440},      {"-P1W", 7 * 1440}, {"P1DT2H", 26 * 60},
        {"", 0},            {"soon", 0},    {"PT1H\r\nX:1", 0}, {"PT1H\nEND:VALARM", 0},
        {"P", 0},           {"PT", 0},      {"1H", 0},
    };
    // m_span counts days, so 1440 turns it into minutes: PT1H is 1/24 of a day, which gives 60.
    for (const auto& c : cases)
        EXPECT_NEAR(ParsePublishedTtl(c.value).m_span * 1440.0, c.minutes, 0.01) << c.value;
}

TEST(InternetCalendarProposalTest, TheCalendarNamesItselfAndItsColour)
{
    ParsedCalendar calendar(Calendar("X-WR-CALNAME:Feiertage\r\nX-WR-CALDESC:Gesetzliche Feiertage\r\n"
                                     "X-PUBLISHED-TTL:PT1H\r\nX-APPLE-CALENDAR-COLOR:#1BADF8\r\n"
                                     "X-OUTLOOK-COLOR:#202020\r\n"));
    ASSERT_NE(calendar.component, nullptr);
    const InternetCalendarProposal proposal = ReadInternetCalendarProposal(calendar.component);
    EXPECT_EQ(proposal.name, CString(u"Feiertage"));
    EXPECT_EQ(proposal.description, CString(u"Gesetzliche Feiertage"));
    // Days times 24 are hours, so the published PT1H comes out as 1.
    EXPECT_NEAR(proposal.ttl.m_span * 24.0, 1.0, 1e-6);
    ASSERT_TRUE(proposal.hasColor);
    EXPECT_EQ(proposal.color, RGB(0x1B, 0xAD, 0xF8)) << "the first colour found stays";
    COLORREF colour = 0;
    // The accepted form is a # and exactly six hexadecimal digits. The list breaks it in turn by a
    // missing #, a digit too few, a character too many, letters outside the range, and no text at
    // all.
    for (const char* refused : {"1BADF8", "#1BADF", "#1BADF8X", "#GGGGGG", ""})
        EXPECT_FALSE(ParseCalendarColor(refused, colour)) << refused;
}

TEST_F(FolderPropertiesICalendarTest, TheUpdateListFollowsThePublishedInterval)
{
    // A published interval leaves just Manually and that interval, which is preselected. Five
    // minutes is raised to ten, both in the list and in the stored value. Without a TTL the fixed
    // choices appear and entry 4, seven days, is selected and stored as 10080 minutes.
    const struct {
        const char* ttl;
        std::vector<std::u16string> entries;
        int selected;
        double storedMinutes;
    } cases[] = {
        {"X-PUBLISHED-TTL:PT1H\r\n", {u"Manually", u"Every 1 hour (recommended)"}, 1, 60},
        {"X-PUBLISHED-TTL:PT5M\r\n", {u"Manually", u"Every 10 minutes (recommended)"}, 1, 10},
        {"", {u"Manually", u"Every 10 minutes", u"Every 1 hour", u"Every 1 day", u"Every 7 days"}, 4, 7 * 1440},
    };
    int made = 0;
    for (const auto& c : cases) {
        // The counter keeps names and URLs apart, because the page refuses a name already taken
        // and the record is looked up by URL. It moves on within this line, so Calendar 0 goes
        // with calendar1.ics.
        ParsedCalendar calendar(Calendar(std::string("X-WR-CALNAME:Calendar ") + std::to_string(made++) + "\r\n" + c.ttl));
        CInternetCalendarFolderInfo record;
        record.m_url = u"http://127.0.0.1:1/calendar" + CString(std::to_string(made).c_str()) + u".ics";
        CFolderPropertiesICalendarPage& page = Open(NewSubscriptionFolder(), record, calendar.component);
        std::vector<std::u16string> entries;
        for (const CString& entry : page.UpdateEntries())
            entries.push_back(entry.GetString());
        EXPECT_EQ(entries, c.entries) << c.ttl;
        EXPECT_EQ(page.UpdateCombo().GetCurSel(), c.selected) << c.ttl;
        EXPECT_TRUE(PressOk()) << c.ttl;
        // Read into a fresh storage, so the interval checked is the one in the database and not
        // the one the page holds.
        CInternetCalendarFoldersStorage stored;
        ASSERT_EQ(Db().EnumICalFolders(stored), 0);
        const CInternetCalendarFolderInfo* found = stored.FindByUrl(record.m_url);
        ASSERT_NE(found, nullptr) << c.ttl;
        EXPECT_NEAR(found->m_updateSpan.m_span * 1440.0, c.storedMinutes, 0.01) << c.ttl;
        // The next round's page then opens on a tree that contains the folder just made.
        Folders().Clear();
        ASSERT_EQ(Db().LoadFolderTree(Folders()), 0);
    }
}

TEST_F(FolderPropertiesICalendarTest, ANewSubscriptionIsCreatedWholeWithItsEvents)
{
    const struct {
        const char* colour;
        COLORREF background;
        // The text colour follows the background: black on the light blue, white on the dark grey.
        COLORREF text;
    } cases[] = {{"#1BADF8", RGB(0x1B, 0xAD, 0xF8), RGB(0, 0, 0)}, {"#202020", RGB(0x20, 0x20, 0x20), RGB(255, 255, 255)}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "Team " + std::to_string(n++);
        ParsedCalendar calendar(Calendar("X-WR-CALNAME:" + name + "\r\nX-WR-CALDESC:What the team does\r\n" +
                                         "X-APPLE-CALENDAR-COLOR:" + c.colour + "\r\n", 3));
        CInternetCalendarFolderInfo record;
        record.m_url = u"http://127.0.0.1:1/" + CString(name.c_str()) + u".ics";
        CFolderPropertiesICalendarPage& page = Open(NewSubscriptionFolder(), record, calendar.component);
        EXPECT_EQ(Text(folderpage::kName), std::u16string(CString(name.c_str()).GetString()));
        EXPECT_EQ(Text(icalpage::kDescription), u"What the team does");
        EXPECT_EQ(page.ColorCombo().GetBackgroundColor(), c.background);
        EXPECT_EQ(page.ColorCombo().GetTextColor(), c.text) << c.colour;
        // A subscription not yet created has no folder whose events could be updated.
        EXPECT_FALSE(::IsWindowEnabled(Control(icalpage::kUpdateNow)));
        EXPECT_TRUE(PressOk());
        const int folder = page.GetSubscription().m_folderUid;
        ASSERT_NE(folder, 0);
        // The address points at no server the test has started; the three events come from the
        // parsed calendar handed to the page.
        EXPECT_EQ(EventsIn(folder), 3) << Count("select count(*) from EVENTS") << " "
                                       << Count("select count(*) from FOLDERCONTENT where UIDFOLDER = " + std::to_string(folder));
        const CDbTreeFolderElem* stored = ReloadedFolder(folder);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->m_rootType, folderroot::kInternetCalendars);
        EXPECT_EQ(stored->m_flags & folderflag::kReadOnly, folderflag::kReadOnly);
        EXPECT_EQ(Count("select count(*) from S_ICAL_FOLDER where UIDFOLDER = " + std::to_string(folder)), 1);
        // The column holds the COLORREF as a number, red in the lowest byte: #1BADF8 is stored as
        // 0xF8AD1B, or 16297243. Only this colour shows the byte order, as #202020 reads the same
        // both ways.
        EXPECT_EQ(Count("select COLOR_BKGR from FOLDERU where UID = " + std::to_string(folder)), static_cast<long long>(c.background));
        // Equal counts mean that no group row of the folder is left unselected.
        EXPECT_EQ(Count("select count(*) from FOLDERGROUPCONTENT where F_SELECT = 1 and UID = " + std::to_string(folder)),
                  Count("select count(*) from FOLDERGROUPCONTENT where UID = " + std::to_string(folder)));
    }
}

TEST_F(FolderPropertiesICalendarTest, AFailedImportLeavesNothingBehind)
{
    // A calendar the import refuses: one of the first version of the format.
    std::string text = Calendar("X-WR-CALNAME:Refused\r\n", 1);
    // Both strings are 11 characters long, and the first match is the header's own line, ahead of
    // the properties.
    text.replace(text.find("VERSION:2.0"), 11, "VERSION:1.0");
    icalcomponent* refused = icalparser_parse_string(text.c_str());
    CInternetCalendarFolderInfo record;
    record.m_url = u"http://127.0.0.1:1/refused.ics";
    CDbTreeFolderElem folder = NewSubscriptionFolder();
    folder.SetName(u"Refused");
    // Compared with a count taken beforehand, as the created database may bring folders of its
    // own.
    const long long folders = Count("select count(*) from FOLDERS");
    Open(folder, record, refused);
    ::SetDlgItemTextW(m_sheet->GetPage()->m_hWnd, folderpage::kName, u"Refused");
    const bool closed = PressOk();
    // The import reads the component while OK is handled, so it can be freed only after PressOk()
    // has returned.
    icalcomponent_free(refused);
    EXPECT_FALSE(closed);
    EXPECT_EQ(LastBox(), CString(u"Unable to add the calendar."));
    EXPECT_EQ(Count("select count(*) from FOLDERS"), folders);
    EXPECT_EQ(Count("select count(*) from S_ICAL_FOLDER"), 0);
}

TEST_F(FolderPropertiesICalendarTest, UpdateNowReplacesTheEventsOrKeepsThemWhenItFails)
{
    LocalHttpServer server;
    const std::string url = server.Url("/team.ics");
    server.Set("/team.ics", {200, Calendar("X-WR-CALNAME:Team\r\n", 2)});
    const int folder = Subscribe(Calendar("X-WR-CALNAME:Team\r\n", 2), CString(url.c_str()));
    ASSERT_NE(folder, 0);
    EXPECT_EQ(EventsIn(folder), 2);
    CInternetCalendarFolderInfo record;
    // The uid is the key: GetICalFolder() fills in the rest of the record from it.
    record.m_folderUid = folder;
    ASSERT_EQ(Db().GetICalFolder(record), 0);

    // Never updated yet (stored from a download the page was handed): the label says so only for
    // 1 January 1900.
    server.Set("/team.ics", {200, Calendar("X-WR-CALNAME:Team\r\n", 5)});
    CFolderPropertiesICalendarPage& page = Open(*Folders().FindByUid(folder), record, nullptr);
    EXPECT_TRUE(::IsWindowEnabled(Control(icalpage::kUpdateNow)));
    // Called directly and not through the button. The events are counted on the next line, so the
    // update has to be finished when the call returns. Five and not seven shows that the first two
    // were replaced.
    page.OnUpdateNow();
    EXPECT_EQ(EventsIn(folder), 5);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the date after it open.
    EXPECT_EQ(Text(icalpage::kLastUpdated).rfind(u"Last updated on: ", 0), 0u);

    // A failing server: the download's own message, the events stay.
    server.Set("/team.ics", {500, "broken"});
    // Cleared so that a box found below can only come from the failed update.
    m_boxes.Clear();
    page.OnUpdateNow();
    EXPECT_EQ(EventsIn(folder), 5);
    EXPECT_FALSE(m_boxes.Boxes().empty());
}

TEST_F(FolderPropertiesICalendarTest, ACalendarNeverUpdatedSaysSo)
{
    LocalHttpServer server;
    const int folder = Subscribe(Calendar("X-WR-CALNAME:Later\r\n", 1), CString(server.Url("/later.ics").c_str()));
    CInternetCalendarFolderInfo record;
    record.m_folderUid = folder;
    ASSERT_EQ(Db().GetICalFolder(record), 0);
    // Month and day have to be set as well, since both count from 1 and a zero would make the
    // conversion fail. Only the record in memory gets this date; the database keeps its own.
    SYSTEMTIME never{};
    never.wYear = 1900;
    never.wMonth = 1;
    never.wDay = 1;
    SystemTimeToFileTime(&never, &record.m_lastUpdate);
    Open(*Folders().FindByUid(folder), record, nullptr);
    EXPECT_EQ(Text(icalpage::kLastUpdated), u"This calendar has not yet been updated.");
}

TEST_F(FolderPropertiesICalendarTest, ARenameToAnotherSubscriptionsNameInOtherCaseIsRefused)
{
    const int first = Subscribe(Calendar("X-WR-CALNAME:School\r\n", 1), u"http://127.0.0.1:1/school.ics");
    const int second = Subscribe(Calendar("X-WR-CALNAME:Sports\r\n", 1), u"http://127.0.0.1:1/sports.ics");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    CInternetCalendarFolderInfo record;
    record.m_folderUid = second;
    ASSERT_EQ(Db().GetICalFolder(record), 0);
    // SCHOOL differs only in case from the first subscription's name, and sports only in case from
    // the edited folder's own. Both are refused with the same message.
    for (const char16_t* name : {u"SCHOOL", u"sports"}) {
        m_boxes.Clear();
        Open(*Folders().FindByUid(second), record, nullptr);
        ::SetDlgItemTextW(m_sheet->GetPage()->m_hWnd, folderpage::kName, name);
        EXPECT_FALSE(PressOk());
        EXPECT_EQ(LastBox(), CString(u"A folder with this name already exists. Please use another name."));
    }
    // The refused names must not have reached the folder element in the tree either.
    EXPECT_EQ(Folders().FindByUid(second)->GetName(), CString(u"Sports"));
}

// A new subscription's page and the holidays of an existing one, white and dark, 96 and 144 DPI.
TEST_F(FolderPropertiesICalendarTest, PicturesOfTheInternetCalendarPage)
{
    ParsedCalendar calendar(Calendar("X-WR-CALNAME:Feiertage Deutschland\r\nX-WR-CALDESC:Gesetzliche Feiertage "
                                     "aller Bundesländer\r\nX-PUBLISHED-TTL:P1D\r\nX-APPLE-CALENDAR-COLOR:#1BADF8\r\n",
                                     2));
    CInternetCalendarFolderInfo record;
    record.m_url = u"https://calendar.example.org/feiertage/deutschland.ics";
    for (const char* theme : {"white", "dark"})
        for (int dpi : {96, 144}) {
            // Resolution and theme are set before the sheet is opened, so that it is built with
            // them.
            SetScreenDpi(dpi, dpi);
            ApplyTheme(std::string(theme) == "white" ? 0xFFFFFF : 0);
            Open(NewSubscriptionFolder(), record, calendar.component);
            ::RedrawWindow(m_sheet->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            const std::string file =
                std::string("navigation/properties-subscription-") + theme + "-" + std::to_string(dpi) + ".png";
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_sheet->m_hWnd, testsupport::LookPath(file))) << file;
            // OK is never pressed, so nothing is stored and the same name can be opened again in
            // the next round.
            m_sheet->DestroyWindow();
        }
    // Puts the resolution back to 96, so that later tests do not measure at 144.
    SetScreenDpi(96, 96);
}

