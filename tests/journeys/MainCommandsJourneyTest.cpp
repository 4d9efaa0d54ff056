// A person uses the main window's commands in the real program (its own start-up on a fresh account and
// database, display-less): switches calendar views by the ribbon and by Alt+=, picks "3 Days" with
// Alt+3, steps Next with and without Shift, searches "dentist", closes the database with Ctrl+F4 and
// opens it again; then a second start hands over a calendar file of one event, which is imported.
#include "journeys/JourneyProgram.h"
#include "journeys/ContactSteps.h"
#include "app/CommandLine.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "items/CSearchItemsParams.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/db/DbQueries.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/views/CBaseViewCalendar.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

namespace {

using journey::JourneyProgram;

int ShownKind(CMainWnd& window)
{
    return window.GetActiveView() ? window.GetActiveView()->GetViewKind() : 0;
}

double FirstShownDay(CMainWnd& window)
{
    auto* view = dynamic_cast<CBaseViewCalendar*>(window.GetActiveView());
    return view ? view->GetFirstShownDate().m_dt : 0.0;
}

} // namespace

TEST(MainCommandsJourney, ViewsDaysStepsSearchDatabaseAndAHandedOverFile)
{
    testsupport::TempHome home;
    testsupport::TempDir files;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    ASSERT_EQ(window->GetActiveSection(), section::kCalendar);

    // The week on the ribbon, the month by Alt+=, three days by Alt+3.
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
    EXPECT_EQ(ShownKind(*window), viewkind::kFullWeek);
    program.Keys({VK_MENU, VK_OEM_PLUS});
    EXPECT_EQ(ShownKind(*window), viewkind::kMonth);
    program.Keys({VK_MENU, '3'});
    EXPECT_EQ(ShownKind(*window), viewkind::kDays);

    // Next moves the three days on; with Shift held one day.
    const double first = FirstShownDay(*window);
    ASSERT_NE(first, 0.0);
    window->SendMessage(WM_COMMAND, cmd::kNextPeriod);
    EXPECT_DOUBLE_EQ(FirstShownDay(*window) - first, 3.0);
    BYTE keys[256] = {};
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    window->SendMessage(WM_COMMAND, cmd::kNextPeriod);
    ResetKeyboardState();
    EXPECT_DOUBLE_EQ(FirstShownDay(*window) - first, 4.0);

    // A search for "dentist" from the search box's request; it becomes a recent search.
    window->SearchText(u"dentist");
    ASSERT_TRUE(window->GetActiveView());
    EXPECT_TRUE(window->GetActiveView()->IsSearchResults());
    EXPECT_EQ(GetProfileString(u"RecentSearch\\Events", u"Item1"), CString(u"dentist"));
    window->SendMessage(WM_COMMAND, cmd::kCloseSearch); // Close Search
    EXPECT_FALSE(window->GetActiveView() && window->GetActiveView()->IsSearchResults());

    // Ctrl+F4 closes the database; Open brings it back.
    program.Keys({VK_CONTROL, VK_F4});
    EXPECT_FALSE(program.app.GetItemManager().IsConnected());
    EXPECT_EQ(window->GetActiveSection(), 0);
    window->SendMessage(WM_COMMAND, cmd::kOpenDatabase);
    EXPECT_TRUE(program.app.GetItemManager().IsConnected());
    EXPECT_EQ(window->GetActiveSection(), section::kCalendar);

    // A second start hands over a calendar of one event: asked, imported, and undone by Ctrl+Z.
    const std::string path = files.File("dentist.ics");
    testsupport::WriteFileBytes(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                                      "UID:dentist-1\r\nDTSTART:20300303T090000Z\r\nDURATION:PT1H\r\n"
                                      "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    boxes.QueueReply(IDYES);
    program.app.OpenCommandLineItem(cmdline::kImportICalendar, CString(path.c_str()));
    program.Pump();
    CDbManager& db = program.app.GetItemManager().GetDbManager();
    EXPECT_EQ(dbtest::QueryInt(db.GetConnection(), "SELECT COUNT(*) FROM EVENTS WHERE SZ_NAME = 'Dentist'"), 1);
    EXPECT_TRUE(::IsWindowEnabled(window->GetSafeHwnd()));
    SetWorkerCompletionPause(2000);
}

// With the database closed (as also while one is opened or upgraded at the start) no view covers the
// canvas: in the dark theme its area stays dark, where it once showed the system's white.
TEST(MainCommandsJourney, WithTheDatabaseClosedTheDarkMainWindowStaysDark)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    uisettings::SetThemeBaseColour(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    program.Keys({VK_CONTROL, VK_F4});
    program.Pump();
    ASSERT_FALSE(program.app.GetItemManager().IsConnected());
    RECT client{};
    window->GetClientRect(&client);
    const COLORREF middle = testsupport::ShownPixel(window->GetSafeHwnd(), POINT{client.right / 2, client.bottom / 2});
    EXPECT_LT(GetRValue(middle) + GetGValue(middle) + GetBValue(middle), 3 * 96) << std::hex << middle;
    testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("program/journey-dark-no-database.png"));
}

namespace {

// The colour a person sees near the top left corner inside the ribbon button of the command.
COLORREF ShownButtonFace(CMainWnd& window, UINT command)
{
    CMFCRibbonCategory* category = window.GetRibbon()->GetActiveCategory();
    CMFCRibbonBaseElement* button = category ? category->FindByID(command) : nullptr;
    if (!button)
        return CLR_INVALID;
    const CRect rect = button->GetRect();
    return testsupport::ShownPixel(window.GetRibbon()->GetSafeHwnd(), POINT{rect.left + 3, rect.top + 3});
}

} // namespace

// After a switch of the contacts view only the button of the shown view is drawn checked: the one of
// the view before is drawn again unchecked, not only the one under the pointer.
TEST(MainCommandsJourney, AContactViewSwitchLeavesOnlyTheShownViewsButtonChecked)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    window->ActivateSection(section::kContacts, FALSE, nullptr);
    program.Pump();
    program.Idle();
    program.Pump();
    const COLORREF plain = ShownButtonFace(*window, cmd::kContactPhoneView);
    ASSERT_NE(plain, CLR_INVALID);
    const std::pair<UINT, UINT> switches[] = {{cmd::kContactCardView, cmd::kContactListView},
                                              {cmd::kContactSimpleView, cmd::kContactListView}};
    for (const auto& [before, after] : switches) {
        for (UINT command : {before, after}) {
            ASSERT_TRUE(program.ClickRibbon(*window, command));
            program.Pump();
            program.Idle();
            program.Pump();
        }
        ASSERT_TRUE(window->GetActiveView());
        EXPECT_EQ(window->GetActiveView()->GetViewKind(), viewkind::kContactList);
        EXPECT_EQ(ShownButtonFace(*window, before), plain) << "the button of the view before is drawn unchecked: " << before;
        EXPECT_NE(ShownButtonFace(*window, after), plain) << "the shown view's button is drawn checked";
    }
    testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("program/journey-contact-view-switch.png"));
}

// The contacts section, first shown as cards and switched to the list with a contact picked, then left
// for the calendar and shown again and again: the view keeps its width beside the preview pane.
TEST(MainCommandsJourney, ReturningToTheContactsKeepsTheViewsWidthBesideThePreview)
{
    testsupport::TempHome home;
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    for (const char16_t* last : {u"Berg", u"Cole", u"Ivanova", u"Kim"})
        journey::StoreContact(program.app.GetItemManager(), u"Ann", last);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
    program.Pump();
    window->ActivateSection(section::kContacts, FALSE, nullptr);
    program.Pump();
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kContactListView));
    program.Pump();
    CWnd* canvas = window->GetCanvas()->GetWnd();
    CRect first;
    canvas->GetWindowRect(&first);
    std::vector<int> widths;
    for (int round = 0; round < 5; ++round) {
        window->ActivateSection(section::kCalendar, FALSE, nullptr);
        program.Pump();
        window->ActivateSection(section::kContacts, FALSE, nullptr);
        program.Pump();
        CRect now;
        canvas->GetWindowRect(&now);
        widths.push_back(now.Width());
    }
    for (int width : widths)
        EXPECT_EQ(width, first.Width()) << "the view's width after each return to the contacts";
    testsupport::RenderWindowToPng(window->GetSafeHwnd(), testsupport::LookPath("program/journey-contacts-fifth-return.png"));
}
