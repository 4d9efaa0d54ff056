// A person on a fresh account opens the Work Week from the ribbon in the real program (its own start-up,
// display-less, never installed): it shows the five work days, Monday to Friday, not the whole week.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"

#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"

#include <gtest/gtest.h>

TEST(WorkWeekJourney, AFreshProfilesWorkWeekShowsMondayToFriday)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
        program.Pump();
        window->ActivateSection(section::kCalendar, FALSE, nullptr);
        program.Pump();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWorkWeekView));
        CMultiDayTable* table = journey::ShownDaysTable(*window);
        ASSERT_TRUE(table);
        ASSERT_EQ(table->GetColumnCount(), 5) << "the work days";
        for (int column = 0; column < table->GetColumnCount(); ++column) {
            const COleDateTime day =
                table->GetFirstShownDate() + COleDateTimeSpan(table->GetColumnDayIndex(column), 0, 0, 0);
            const int weekday = day.GetDayOfWeek(); // 1 Sunday .. 7 Saturday
            EXPECT_TRUE(weekday >= 2 && weekday <= 6) << "column " << column << " is weekday " << weekday;
        }
    }
    EXPECT_EQ(GetProfileInt(u"Common", u"WD", 0), 62u) << "Monday to Friday in the profile";
    SetWorkerCompletionPause(2000);
}
