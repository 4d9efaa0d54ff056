// A person sets up their calendars in the real program (its own start-up on a fresh account and
// database, display-less): makes a calendar, renames it in the properties it opens (the name field)
// and gives it a reminder of 15 minutes, subscribes to a club's calendar on a web server (127.0.0.1,
// a fixture file), adds the German holidays from the list of the maker's service (a local fake; first
// while it cannot be reached, which is told without a dialog); started again, all of it is there.
// Then, in the options' Synchronization page, they grant access to their Google account (the browser
// is the tests' stand-in, Google a local fake) and tick two more calendars; OK pairs them with local
// folders.
#include "journeys/DialogSteps.h"
#include "journeys/JourneyProgram.h"
#include "journeys/OptionsPages.h"

#include "controls/CListCtrl.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "platform/files/DesktopAssociations.h"
#include "platform/files/FileSystem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/windowing/WindowHelpers.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/items/EventTestSupport.h"
#include "support/net/LocalHttpServer.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/OAuthPortLock.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/controls/CFolderNewDlg.h"
#include "ui/navigation/CFolderICalendarSubscribeDlg.h"
#include "ui/navigation/CNavigationGroupTreeCtrl.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CFolderPropertiesBasePage.h"
#include "ui/navigation/CFolderReminderFields.h"
#include "ui/online/CAddHolidaysDlg.h"
#include "ui/options/COptionsMainDlg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using journey::AddDialogStep;
using journey::AllDialogStepsAnswered;
using journey::FindControl;
using journey::JourneyProgram;

std::string Fixture(const char* name)
{
    const std::string text = testsupport::ReadFileBytes(std::string(QRVN_SUBSCRIPTION_FIXTURES) + "/" + name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

POINT CentreOf(HWND control)
{
    RECT box{};
    ::GetWindowRect(control, &box);
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// The field's text replaced by what the person types, after a click into it.
void TypeInto(JourneyProgram& program, HWND field, const char16_t* text, POINT at)
{
    program.Click(at);
    EXPECT_EQ(::GetFocus() == field || ::IsChild(field, ::GetFocus()), true) << "the click put the caret there";
    program.Chord(VK_CONTROL, 'A');
    program.Type(text);
}

CString TextOf(HWND window)
{
    char16_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// What the boxes said, from the first on.
std::string Said(const CScriptedMessageBoxPresenter& boxes)
{
    std::string said;
    for (const MessageBoxRequest& box : boxes.Boxes())
        said += std::string(CStringA(box.text).GetString()) + "\n";
    return said;
}

// A click on the check box of the list's line of that text.
bool TickLine(JourneyProgram& program, HWND list, const CString& text)
{
    auto* lines = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(list));
    if (!lines)
        return false;
    for (int item = 0; item < lines->GetItemCount(); ++item) {
        if (lines->GetItemText(item, 0) != text)
            continue;
        EXPECT_FALSE(lines->GetCheck(item)) << "not ticked before";
        lines->EnsureVisible(item, FALSE);
        RECT row{};
        lines->GetItemRect(item, &row, LVIR_BOUNDS);
        const int box = row.left + ::MulDiv(4, GetScreenDpiX(), 96) + GetCheckBoxSize().cx / 2;
        program.Click(JourneyProgram::ToScreen(*lines, POINT{box, (row.top + row.bottom) / 2}));
        return lines->GetCheck(item) != FALSE;
    }
    return false;
}

const CDbTreeFolderElem* Named(const CDbTreeFolderElem& element, const CString& name)
{
    if (element.m_kind == folderkind::kFolder && element.GetName() == name && !element.IsDeleted())
        return &element;
    for (int i = 0; i < element.GetChildCount(); ++i)
        if (const CDbTreeFolderElem* found = Named(*element.GetChildAt(i), name))
            return found;
    return nullptr;
}

long long Query(CItemObjMan& items, const std::string& sql) { return dbtest::QueryInt(items.GetDbManager().GetConnection(), sql); }

// The desktop of the temporary home sends https addresses to the tests' browser.
void RegisterTestBrowser()
{
    ASSERT_EQ(platform::WriteFileAtomically(platform::GetUserApplicationsFolder() + "/qrvn-test-browser.desktop",
                                            std::string("[Desktop Entry]\nType=Application\nName=Test browser\nExec=") +
                                                QRVN_TEST_BROWSER + " %u\n",
                                            0644),
              0u);
    platform::MimeAppsList list;
    list.Load(platform::GetUserMimeAppsListPath());
    list.SetDefault("x-scheme-handler/https", "qrvn-test-browser.desktop;");
    ASSERT_EQ(list.Save(), 0u);
}

std::string GoogleCalendar(const std::string& id, const std::string& name, bool primary)
{
    return "{\"id\":\"" + id + "\",\"summary\":\"" + name + "\",\"accessRole\":\"owner\"" + (primary ? ",\"primary\":true" : "") +
           ",\"backgroundColor\":\"#9fe1e7\",\"foregroundColor\":\"#000000\"}";
}

} // namespace

TEST(SubscriptionsJourney, ARenamedCalendarASubscriptionAndHolidaysAreKeptAndGoogleCalendarsAreTicked)
{
    testsupport::TempHome home;
    eventtest::ScopedUsEnglish english;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    testsupport::LocalHttpServer web;
    web.Set("/team-games.ics", {200, Fixture("team-games.ics")});
    web.Set("/germany-holidays.ics", {200, Fixture("germany-holidays.ics")});
    std::string list = Fixture("holiday-list.json");
    for (size_t at; (at = list.find("%BASE%")) != std::string::npos;)
        list.replace(at, 6, web.Url(""));
    web.Set("/holidays/countries", {200, list});
    WriteProfileString(u"Common", u"HLS", CString(web.Url("").c_str()));
    const CString teamAddress(web.Url("/team-games.ics").c_str());
    journey::StartDialogSteps();
    int projects = 0;
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CItemObjMan& items = program.app.GetItemManager();
        CMainWnd* window = program.OpenFromTray();
        ASSERT_NE(window, nullptr);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();

        // A new calendar "Projects" from the ribbon's New Folder; in the properties a new folder opens,
        // the person types a better name into the name field and 15 minutes as its reminder.
        AddDialogStep({IDC_FOLDER_NAME, [&](HWND dialog) {
                           HWND name = ::GetDlgItem(dialog, IDC_FOLDER_NAME);
                           TypeInto(program, name, u"Projects", CentreOf(name));
                           program.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
                       }});
        AddDialogStep({reminderfields::kCombo, [&](HWND sheet) {
                           HWND name = FindControl(sheet, folderpage::kName);
                           EXPECT_EQ(TextOf(name), CString(u"Projects"));
                           TypeInto(program, name, u"Family", CentreOf(name));
                           HWND reminder = FindControl(sheet, reminderfields::kCombo);
                           RECT field{};
                           ::GetWindowRect(reminder, &field);
                           TypeInto(program, reminder, u"15 minutes", POINT{field.left + 12, (field.top + field.bottom) / 2});
                           program.Click(CentreOf(::GetDlgItem(sheet, IDOK)));
                       }});
        program.Idle();
        program.Idle();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kNewFolder));
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered()) << "the new folder's dialog and its properties opened";
        CDbTreeFolderStorage made;
        ASSERT_EQ(items.GetDbManager().LoadFolderTree(made), 0);
        ASSERT_NE(Named(made, u"Family"), nullptr) << "renamed in its properties";
        projects = Named(made, u"Family")->m_uid;

        // Internet Calendar > Subscribe: the address typed, the proposal of the new subscription's properties taken.
        AddDialogStep({CFolderICalendarSubscribeDlg::kAddress, [&](HWND dialog) {
                           HWND address = ::GetDlgItem(dialog, CFolderICalendarSubscribeDlg::kAddress);
                           TypeInto(program, address, teamAddress.GetString(), CentreOf(address));
                           program.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
                       }});
        AddDialogStep({folderpage::kName, [&](HWND sheet) {
                           EXPECT_EQ(TextOf(FindControl(sheet, folderpage::kName)), CString(u"Team Games")) << "the calendar's own name";
                           program.Click(CentreOf(::GetDlgItem(sheet, IDOK)));
                       }});
        program.Idle();
        window->SendMessage(WM_COMMAND, cmd::kSubscribeInternetCalendar);
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered()) << "the subscription dialog and its properties opened";

        // Add Holidays while the maker's service cannot be reached: the person is told, no dialog opens.
        WriteProfileString(u"Common", u"HLS",
                           CString(("http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort())).c_str()));
        window->SendMessage(WM_COMMAND, cmd::kAddHolidays);
        program.Pump();
        EXPECT_EQ(Said(boxes), "Please connect to the internet to load holidays.\n");
        boxes.Clear();
        WriteProfileString(u"Common", u"HLS", CString(web.Url("").c_str()));

        // Add Holidays: Germany ticked in the list of the maker's service.
        AddDialogStep({CAddHolidaysDlg::kList, [&](HWND dialog) {
                           EXPECT_TRUE(TickLine(program, ::GetDlgItem(dialog, CAddHolidaysDlg::kList), u"Holidays in Germany (regional)"));
                           program.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
                       }});
        program.Idle();
        window->SendMessage(WM_COMMAND, cmd::kAddHolidays);
        program.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered()) << "the holidays dialog opened";
        EXPECT_EQ(Said(boxes), "") << "no message on the way";
    }
    {
        JourneyProgram again;
        ASSERT_TRUE(again.started);
        CItemObjMan& items = again.app.GetItemManager();
        CDbTreeFolderStorage stored;
        ASSERT_EQ(items.GetDbManager().LoadFolderTree(stored), 0);
        const CDbTreeFolderElem* family = Named(stored, u"Family");
        ASSERT_NE(family, nullptr) << "renamed";
        EXPECT_EQ(family->m_uid, projects);
        ASSERT_EQ(family->m_reminderSpans.GetSize(), 1);
        EXPECT_NEAR(family->m_reminderSpans[0].GetTotalMinutes(), 15.0, 0.01);
        const CDbTreeFolderElem* team = Named(stored, u"Team Games");
        ASSERT_NE(team, nullptr) << "subscribed";
        EXPECT_EQ(team->m_rootType, folderroot::kInternetCalendars);
        EXPECT_EQ(Query(items, "SELECT COUNT(*) FROM FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(team->m_uid)), 2)
            << "its two games";
        const CDbTreeFolderElem* holidays = Named(stored, u"Holidays: Germany");
        ASSERT_NE(holidays, nullptr) << "the holidays added";
        EXPECT_EQ(holidays->m_rootType, folderroot::kInternetCalendars);

        // The Synchronization page: access granted in the browser, two calendars ticked, OK.
        testsupport::FakeGoogleServer google;
        testsupport::ScopedGoogleEndpoints endpoints{google};
        testsupport::OAuthPortLock ports;
        WriteProfileInt(u"Sync", u"GSSL", 0); // the fake speaks plain HTTP
        RegisterTestBrowser();
        google.SetTokenGrant("4/journey", "1//refresh-journey");
        google.SetPagedList("/calendar/v3/users/me/calendarList", "items",
                            {{GoogleCalendar("anna@example.org", "Anna", true), GoogleCalendar("club@example.org", "Club", false),
                              GoogleCalendar("work@example.org", "Work", false)}});
        google.SetResource("/v1/contactGroups", R"({"totalItems":0,"nextSyncToken":"cg-1","contactGroups":[]})");
        google.SetResource("/tasks/v1/users/@me/lists/@default", R"({"id":"MDk","title":"My Tasks"})");
        google.SetPagedList("/tasks/v1/users/@me/lists", "items", {{R"({"id":"MDk","title":"My Tasks"})"}});
        CMainWnd* window = again.OpenFromTray();
        ASSERT_NE(window, nullptr);
        again.Pump();
        auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
        ASSERT_NE(bar, nullptr);
        for (int uid : {family->m_uid, team->m_uid, holidays->m_uid})
            EXPECT_NE(bar->GetTreeOfSection(3)->FindFolderItem(uid, FALSE), nullptr) << uid << ": in the calendar tree";
        // The subscription and the holidays sit in the internet calendars' own group, the person's calendar not.
        auto& calendars = static_cast<CNavigationGroupTreeCtrl&>(*bar->GetTreeOfSection(3));
        HTREEITEM internet = calendars.FindGroupItemOfRootType(folderroot::kInternetCalendars);
        ASSERT_NE(internet, nullptr);
        EXPECT_EQ(calendars.GetItemText(internet), CString(u"Internet Calendars"));
        for (int uid : {team->m_uid, holidays->m_uid})
            EXPECT_EQ(calendars.GetParentItem(calendars.FindFolderItem(uid, FALSE)), internet) << uid;
        EXPECT_NE(calendars.GetParentItem(calendars.FindFolderItem(family->m_uid, FALSE)), internet);
        int ticked = 0; // the lines ticked at OK: the two and what a new account starts with
        AddDialogStep({COptionsMainDlg::kTree, [&](HWND dialog) {
                           auto* options = dynamic_cast<COptionsMainDlg*>(CWnd::FromHandlePermanent(dialog));
                           ASSERT_NE(options, nullptr);
                           journey::ClickOptionsPage(again, *options, 5);
                           COptionsSynchronizationPage& page = options->m_syncPage;
                           ASSERT_EQ(options->GetActivePage(), &page);
                           again.Pump();
                           again.Click(CentreOf(::GetDlgItem(page.m_hWnd, COptionsSynchronizationPage::kGrant)));
                           EXPECT_EQ(TextOf(::GetDlgItem(page.m_hWnd, COptionsSynchronizationPage::kStatus)),
                                     CString(u"Access granted (anna@example.org)"));
                           HWND list = ::GetDlgItem(page.m_hWnd, COptionsSynchronizationPage::kList);
                           page.ScrollControlIntoView(COptionsSynchronizationPage::kList);
                           again.Pump();
                           EXPECT_TRUE(TickLine(again, list, u"Club"));
                           EXPECT_TRUE(TickLine(again, list, u"Work"));
                           CListCtrl& lines = page.GetList();
                           for (int item = 0; item < lines.GetItemCount(); ++item)
                               ticked += lines.GetCheck(item) ? 1 : 0;
                           boxes.QueueReply(IDNO); // not as the default folders
                           again.Click(CentreOf(::GetDlgItem(dialog, IDOK)));
                       }});
        again.Idle();
        window->SendMessage(WM_COMMAND, cmd::kOptions);
        again.Pump();
        EXPECT_TRUE(AllDialogStepsAnswered()) << "the options opened";
        EXPECT_EQ(Query(items, "SELECT COUNT(*) FROM S_DEVICE WHERE SZ_ID = 'anna@example.org'"), 1) << Said(boxes);
        EXPECT_EQ(Query(items, "SELECT COUNT(*) FROM S_FOLDER WHERE UIDFOLDER IS NOT NULL"), ticked) << "a folder for each ticked line";
        CDbTreeFolderStorage synced;
        ASSERT_EQ(items.GetDbManager().LoadFolderTree(synced), 0);
        for (const char16_t* name : {u"Club", u"Work"}) {
            const CDbTreeFolderElem* folder = Named(synced, name);
            ASSERT_NE(folder, nullptr) << CStringA(name).GetString();
            EXPECT_EQ(folder->m_rootType, folderroot::kGoogle);
        }
    }
    journey::StopDialogSteps();
}
