// A person changes what a calendar shows, in the real program on a real database: in the calendar's
// properties they clear "Show reminders" alone; the calendar's coming reminder is taken away (the
// reminders are read again) while the support pane reads nothing again. Then they clear "Show in the
// agenda" alone, which the support pane reads again, and give the reminders back. And they give the
// calendar another colour from its menu: the date navigator marks the event's day in it at once.
#include "journeys/CalendarSteps.h"
#include "journeys/DialogSteps.h"
#include "journeys/JourneyProgram.h"

#include "app/CMainFrame.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FolderColorPalette.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/extensions/MainCommands.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/controls/CFolderColorPopupMenu.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationTreeCtrl.h"
#include "ui/navigation/CFolderPropertiesCalendarPage.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/reminders/CReminderManager.h"

#include <gtest/gtest.h>

namespace {

using journey::AddDialogStep;
using journey::AllDialogStepsAnswered;
using journey::FindControl;
using journey::JourneyProgram;

POINT CentreOf(HWND control)
{
    RECT box{};
    ::GetWindowRect(control, &box);
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// The default calendar's properties from the ribbon; the person clicks the check box and OK.
void ToggleInProperties(JourneyProgram& program, CMainWnd& window, int checkBox)
{
    AddDialogStep({UINT(checkBox), [&program, checkBox](HWND sheet) {
                       program.Click(CentreOf(FindControl(sheet, checkBox)));
                       program.Click(CentreOf(::GetDlgItem(sheet, IDOK)));
                   }});
    ASSERT_TRUE(program.ClickRibbon(window, cmd::kFolderProperties));
    program.Pump();
    EXPECT_TRUE(AllDialogStepsAnswered()) << "the properties opened";
}

} // namespace

TEST(FolderSettingsJourney, OnlyTheRemindersChangedRereadsTheRemindersAndNotTheSupportPane)
{
    testsupport::TempHome home;
    eventtest::ScopedZone zone{"Etc/UTC"};
    eventtest::ScopedClock clock(2030, 3, 4, 10, 0);
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    journey::StartDialogSteps();
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_NE(window, nullptr);
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Pump();
    ::SendMessageW(program.app.GetAppFrame()->GetSafeHwnd(), WM_TIMER, sessiontimer::kStart, 0);
    program.Pump();
    CSupportBarManager* support = journey::ShownSupportPane(program, *window);
    ASSERT_NE(support, nullptr);
    ASSERT_TRUE(support->IsPaneVisible()) << "the date navigator and the agenda are shown";
    CReminderManager& reminders = program.app.GetReminderManager();

    // A dentist's appointment at 10:10 in the default calendar with a reminder 5 minutes before.
    CItemObjMan& items = program.app.GetItemManager();
    const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent);
    ASSERT_NE(journey::StoreEventWithReminder(program), 0);
    program.Pump();
    ASSERT_EQ(reminders.GetPendingCount(), 1);

    // "Show reminders" cleared alone: the reminder is gone, the support pane untouched.
    int reloads = support->GetReloadCount();
    ToggleInProperties(program, *window, calendarpage::kShowReminders);
    EXPECT_EQ(items.GetFolderTreeStorage().FindByUid(calendar)->m_settings.srm, 0);
    EXPECT_EQ(reminders.GetPendingCount(), 0) << "the reminders were read again";
    EXPECT_EQ(support->GetReloadCount(), reloads) << "neither the date navigator nor the agenda read again";

    // "Show in the agenda" cleared alone: the support pane reads again, the reminders stay away.
    ToggleInProperties(program, *window, calendarpage::kShowInAgenda);
    EXPECT_EQ(items.GetFolderTreeStorage().FindByUid(calendar)->m_settings.sag, 0);
    EXPECT_EQ(support->GetReloadCount(), reloads + 1);
    EXPECT_EQ(reminders.GetPendingCount(), 0);

    // The reminders given back alone: the reminder returns, the pane is not read again.
    reloads = support->GetReloadCount();
    ToggleInProperties(program, *window, calendarpage::kShowReminders);
    EXPECT_EQ(reminders.GetPendingCount(), 1);
    EXPECT_EQ(support->GetReloadCount(), reloads);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(FolderSettingsJourney, AColourFromTheFoldersMenuMarksTheNavigatorsDayAtOnce)
{
    testsupport::TempHome home;
    eventtest::ScopedZone zone{"Etc/UTC"};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    const COleDateTime today = GetDatePart(GetCurrentDate());
    {
        // Today's event, stored before the start the person makes, so the navigator marks it from the start.
        JourneyProgram first;
        ASSERT_TRUE(first.started);
        ASSERT_NE(journey::StoreEvent(first.app.GetItemManager(), u"Dentist", today + COleDateTimeSpan(0, 12, 0, 0),
                                      today + COleDateTimeSpan(0, 13, 0, 0)),
                  0u);
    }
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    const int calendar = items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_NE(window, nullptr);
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Pump();
    ::SendMessageW(program.app.GetAppFrame()->GetSafeHwnd(), WM_TIMER, sessiontimer::kStart, 0);
    program.Pump();
    CSupportBarManager* support = journey::ShownSupportPane(program, *window);
    ASSERT_NE(support, nullptr);
    auto* navigator = dynamic_cast<CDateNavigatorPad*>(support->GetPad(supportpart::kDateNavigator));
    ASSERT_NE(navigator, nullptr);
    program.Idle();
    const auto markOfToday = [&]() {
        RECT cell{};
        const int index = journey::NavigatorCellOf(navigator->GetEngine(), today, cell);
        EXPECT_GE(index, 0);
        return index < 0 ? -1 : navigator->GetEngine().GetDay(index).m_backgroundColor;
    };
    ASSERT_EQ(COLORREF(markOfToday()), items.GetFolderTreeStorage().FindByUid(calendar)->m_backgroundColor)
        << "the day is marked in the calendar's colour";

    // The calendar's menu by the right button, "Change Folder &Colors" by its key, a palette cell clicked.
    auto* bar = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    ASSERT_NE(bar, nullptr);
    CNavigationTreeCtrl& calendars = *bar->GetTreeOfSection(section::kCalendar);
    HTREEITEM item = calendars.FindFolderItem(calendar, FALSE);
    ASSERT_NE(item, nullptr);
    RECT name{};
    calendars.GetItemRect(item, &name, TRUE);
    POINT at{(name.left + name.right) / 2, (name.top + name.bottom) / 2};
    ::ClientToScreen(calendars.m_hWnd, &at);
    journey::TypeIntoNextMenu(u'c');
    program.RightClick(at);
    program.Pump();
    ASSERT_TRUE(journey::MenuKeyTyped()) << "the calendar's menu opened";
    CFolderColorPopupMenu* popup = bar->GetFolderColorMenu();
    ASSERT_TRUE(popup && ::IsWindow(popup->m_hWnd)) << "the colour pop-up opened";
    COLORREF background = 0, text = 0;
    ASSERT_TRUE(GetColorPaletteEntry(2, background, text));
    ASSERT_NE(background, items.GetFolderTreeStorage().FindByUid(calendar)->m_backgroundColor);
    const int reloads = support->GetReloadCount();
    RECT cellRect = popup->GetMenuBar()->GetButtonRect(1 + 2);
    POINT cellPoint{(cellRect.left + cellRect.right) / 2, (cellRect.top + cellRect.bottom) / 2};
    ::ClientToScreen(popup->GetMenuBar()->m_hWnd, &cellPoint);
    program.Click(cellPoint);
    program.Pump();
    EXPECT_EQ(items.GetFolderTreeStorage().FindByUid(calendar)->m_backgroundColor, background);
    EXPECT_EQ(COLORREF(markOfToday()), background) << "the navigator's mark took the new colour at once";
    EXPECT_GT(support->GetReloadCount(), reloads) << "the agenda and TaskPad read their rows again";
    EXPECT_TRUE(boxes.Boxes().empty());
}
