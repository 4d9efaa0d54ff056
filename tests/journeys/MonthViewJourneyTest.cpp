// A person works with the month view in the real program (its own start-up on a fresh account and
// database, display-less): the calendar opens on today's month, Page Down and the wheel page ahead,
// Ctrl+G brings Go To Date up, a day three years ahead is typed into it digit by digit and comes into
// focus (the date navigator told of each shown month), "Two Weeks" shows two rows; started again, two
// rows show.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "controls/DateTimeControl.h"
#include "controls/DateTimeFields.h"
#include "platform/base/LocaleData.h"
#include "platform/window/KeyboardInput.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/calendar/CGoToDateDlg.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/mainframe/CPlainPanes.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

CMonthViewWnd* MonthOf(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CMonthViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

COleDateTime Focused(CMonthViewWnd& month)
{
    COleDateTime focus;
    month.Table().GetFocusDate(focus);
    return focus;
}

// The person's steps while Go To Date waits: the fingers leave Ctrl+G (the dialog came up while they
// were down), the day is typed into its field digit by digit in the order the field shows the long
// date, from its first field on, then Enter.
HWND g_dialog = nullptr;
COleDateTime g_target;
void Press(WORD key)
{
    RouteKeyEvent(KeyEvent{KeyEvent::Down, key});
    RouteKeyEvent(KeyEvent{KeyEvent::Up, key});
}
void CALLBACK GoToDateSteps(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = ::FindWindowW(nullptr, u"Go To Date");
    if (!dialog || dialog == g_dialog)
        return;
    g_dialog = dialog;
    RouteKeyEvent(KeyEvent{KeyEvent::Up, 'G'});
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_CONTROL});
    for (const DateField& field : ParseDatePicture(platform::GetUserLocaleData()->longDate)) {
        int value = 0;
        switch (field.kind) {
        case DateField::Year: value = g_target.GetYear(); break;
        case DateField::Month: value = g_target.GetMonth(); break;
        case DateField::Day: value = g_target.GetDay(); break;
        default: continue;
        }
        char digits[8];
        std::snprintf(digits, sizeof digits, field.Digits() == 4 ? "%04d" : "%02d",
                      value % (field.Digits() == 4 ? 10000 : 100));
        for (const char* digit = digits; *digit; ++digit)
            Press(WORD(*digit));
    }
    Press(VK_RETURN);
}

} // namespace

TEST(MonthViewJourney, PagesGoesToADayAndKeepsTwoWeeksOverARestart)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    const COleDateTime today = GetCurrentDate();
    const COleDateTime thisMonth(today.GetYear(), today.GetMonth(), 1, 0, 0, 0);
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();
        CMonthViewWnd* month = MonthOf(*window);
        ASSERT_TRUE(month) << "a fresh profile opens the calendar in the month view";
        EXPECT_EQ(month->Table().GetDisplayedMonth(), thisMonth);

        RECT cell;
        month->Table().GetCellRect(10, cell, 0);
        const POINT inCell = journey::JourneyProgram::ToScreen(month->Table(), {cell.left + 5, cell.bottom - 5});
        program.Click(inCell);
        program.Chord(0, VK_NEXT);
        COleDateTime next = thisMonth;
        AddMonthsClampDay(next, 1, 1);
        EXPECT_EQ(month->Table().GetDisplayedMonth(), next) << "Page Down";
        PointerEvent wheel;
        wheel.kind = PointerEvent::Wheel;
        wheel.screen = inCell;
        wheel.wheelDelta = -WHEEL_DELTA;
        RouteInputEvent(wheel);
        program.Pump();
        AddMonthsClampDay(next, 1, 1);
        EXPECT_EQ(month->Table().GetDisplayedMonth(), next) << "the wheel towards the person";

        // Ctrl+G: while Go To Date runs its own loop, the person types a day three years ahead into its
        // field and presses Enter; the day is shown and focused.
        g_target = COleDateTime(today.GetYear() + 3, today.GetMonth() % 12 + 1, 17, 0, 0, 0);
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, GoToDateSteps);
        program.Chord(VK_CONTROL, 'G');
        ::KillTimer(nullptr, timer);
        EXPECT_NE(g_dialog, nullptr) << "Ctrl+G brings Go To Date up";
        EXPECT_FALSE(::IsWindow(g_dialog));
        EXPECT_EQ(Focused(*month), g_target) << "the day is shown and focused";
        // Every load hands the shown month to the date navigator through the support pane.
        auto* support = dynamic_cast<CSupportBarManager*>(window->GetSupportBarManager());
        ASSERT_TRUE(support);
        auto* navigator = dynamic_cast<CDateNavigatorPad*>(support->GetPad(supportpart::kDateNavigator));
        ASSERT_TRUE(navigator) << "the date navigator is the support pane's first pad";
        EXPECT_EQ(navigator->GetEngine().GetFirstMonth(), month->Table().GetDisplayedMonth());

        // A click on the 15th of the navigator's last month brings the month view to that day.
        CDatePickerManEx& engine = navigator->GetEngine();
        const int navigatorCell = (engine.GetMonthCount() - 1) * kDatePickerCells + 17;
        const COleDateTime day = engine.GetCellDate(navigatorCell);
        RECT cellRect;
        engine.GetCellRect(0, navigatorCell, cellRect);
        program.Click(journey::JourneyProgram::ToScreen(
            *navigator->GetWnd(), POINT{(cellRect.left + cellRect.right) / 2, (cellRect.top + cellRect.bottom) / 2}));
        program.Pump();
        EXPECT_EQ(Focused(*month), day) << "the view shows and focuses the day chosen in the navigator";
        EXPECT_EQ(month->Table().GetDisplayedMonth(), COleDateTime(day.GetYear(), day.GetMonth(), 1, 0, 0, 0));

        // "Two Weeks" from the ribbon's weeks menu.
        window->SendMessage(WM_COMMAND, cmd::kOneWeek + 1, 0);
        program.Pump();
        EXPECT_TRUE(month->Table().IsWeekMode());
        EXPECT_EQ(month->Table().GetWeekRows(), 2) << "Two Weeks";
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        program.Pump();
        CMonthViewWnd* month = MonthOf(*window);
        ASSERT_TRUE(month);
        EXPECT_TRUE(month->Table().IsWeekMode());
        EXPECT_EQ(month->Table().GetWeekRows(), 2) << "two rows show after a new start";
    }
}

// A day with an event is marked in the support pane's date navigator when the program starts: the
// views load before the pane has its database, and the marks of the shown months were never read
// (no day of the navigator was marked until its months changed).
TEST(MonthViewJourney, TheNavigatorMarksTheDaysWithEventsFromTheStart)
{
    testsupport::TempHome home;
    eventtest::ScopedZone utc{"UTC"};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    const COleDateTime today = GetCurrentDate();
    const COleDateTime day(today.GetYear(), today.GetMonth(), today.GetDay() == 15 ? 16 : 15, 0, 0, 0);
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        ASSERT_NE(journey::StoreEvent(program.app.GetItemManager(), u"Design review", day + COleDateTimeSpan(0, 9, 0, 0),
                                      day + COleDateTimeSpan(0, 10, 0, 0)),
                  0u);
    }
    journey::JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    auto* support = dynamic_cast<CSupportBarManager*>(window->GetSupportBarManager());
    ASSERT_TRUE(support);
    auto* navigator = dynamic_cast<CDateNavigatorPad*>(support->GetPad(supportpart::kDateNavigator));
    ASSERT_TRUE(navigator);
    CDatePickerManEx& engine = navigator->GetEngine();
    int marked = -1, others = 0;
    for (int cell = 0; cell < engine.GetMonthCount() * kDatePickerCells; ++cell) {
        if (engine.GetDay(cell).m_flags & daycellflag::kBlank)
            continue;
        const bool hasMarks = engine.GetDay(cell).m_items.GetSize() > 0;
        if (engine.GetCellDate(cell) == day && !(engine.GetDay(cell).m_flags & daycellflag::kOtherMonth))
            marked = hasMarks ? cell : -2;
        else if (hasMarks && !(engine.GetDay(cell).m_flags & daycellflag::kOtherMonth))
            ++others;
    }
    ASSERT_GE(marked, 0) << "the event's day is marked";
    EXPECT_EQ(others, 0);
    // In the colours of its items (the event's folder: it has no category).
    EXPECT_NE(engine.GetDay(marked).m_backgroundColor, kNoDayColor) << "the day takes its folder's colour";
    window->SendMessage(WM_CLOSE);
}
