// The Options dialog in the real program: a person opens it from the main window's File menu (its
// command), picks the Calendar page in the page list, makes Sunday the first day of the week and 8:30
// the start of the work time and confirms with OK. The
// program takes the settings up at once (its calendar settings, the navigator's first day) and keeps
// them after a restart.
#include "journeys/JourneyProgram.h"

#include "core/paths/Profile.h"
#include "controls/ControlStyles.h"
#include "framework/ControlMessages.h"
#include "platform/window/KeyboardInput.h"
#include "support/framework/DialogAnswerer.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/options/COptionsMainDlg.h"

#include <gtest/gtest.h>

namespace {

using journey::JourneyProgram;

COptionsMainDlg* OptionsOf(HWND dialog)
{
    return dynamic_cast<COptionsMainDlg*>(CWnd::FromHandlePermanent(dialog));
}

// A click in the middle of the page list's row of the page.
void ClickPage(JourneyProgram& program, COptionsMainDlg& dialog, int page)
{
    HTREEITEM item = dialog.GetTree().GetRootItem();
    for (int i = 0; i < page && item; ++i)
        item = dialog.GetTree().GetNextSiblingItem(item);
    RECT row{};
    dialog.GetTree().GetItemRect(item, &row, FALSE);
    program.Click(JourneyProgram::ToScreen(dialog.GetTree(), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2}));
}

POINT CentreOf(HWND control)
{
    RECT box{};
    ::GetWindowRect(control, &box);
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

} // namespace

TEST(OptionsJourney, SundayFirstAndTheWorkTimeAreTakenUpAtOnceAndKeptAfterARestart)
{
    // Its own profile and runtime folder: a program running in the user's would make this start a second one.
    testsupport::TempHome home;
    eventtest::ScopedUsEnglish english;
    WriteProfileInt(u"Common", u"FDOW", 0); // Monday
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_NE(window, nullptr);
        program.Pump();

        CDialogAnswerer answerer;
        bool seen = false;
        answerer.AnswerSteps({
            [&](HWND dialog) {
                COptionsMainDlg* options = OptionsOf(dialog);
                ASSERT_NE(options, nullptr);
                seen = true;
                EXPECT_EQ(options->GetActivePage(), &options->m_generalPage) << "always opens on General";
                ClickPage(program, *options, 1);
                EXPECT_EQ(options->GetActivePage(), &options->m_calendarPage);
            },
            [&](HWND dialog) {
                COptionsCalendarPage& page = OptionsOf(dialog)->m_calendarPage;
                // The first day: the drop-down opened with a click, "Sunday" clicked in its list.
                HWND firstDay = ::GetDlgItem(page.m_hWnd, COptionsCalendarPage::kFirstDay);
                program.Click(CentreOf(firstDay));
                RECT dropped{};
                ::SendMessageW(firstDay, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
                const int sunday = int(::SendMessageW(firstDay, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Sunday")));
                const int rowHeight = int(::SendMessageW(firstDay, CB_GETITEMHEIGHT, 0, 0));
                RECT field{};
                ::GetWindowRect(firstDay, &field);
                program.Click(POINT{(field.left + field.right) / 2, field.bottom + 2 + sunday * rowHeight + rowHeight / 2});
                // The work time's start typed into its field.
                HWND start = ::GetDlgItem(page.m_hWnd, COptionsCalendarPage::kStartTime);
                program.Click(CentreOf(start));
                program.Chord(VK_CONTROL, 'A');
                program.Type(u"8:30");
                program.Chord(0, VK_TAB);
                EXPECT_EQ(::SendMessageW(firstDay, CB_GETCURSEL, 0, 0), sunday);
            },
            [&](HWND dialog) { program.Click(CentreOf(::GetDlgItem(dialog, IDOK))); },
        });
        ::PostMessageW(window->GetSafeHwnd(), WM_COMMAND, cmd::kOptions, 0);
        program.Pump();
        ASSERT_TRUE(seen) << "the Options dialog came";
        EXPECT_EQ(program.app.GetSettings().firstDayOfWeek, 6) << "Sunday at once";
        EXPECT_EQ(program.app.GetSettings().workStart, (8u << 16) | 30u);
        EXPECT_EQ(GetProfileInt(u"Common", u"FDOW", 0), 6u);
    }
    {
        JourneyProgram again;
        ASSERT_TRUE(again.started);
        EXPECT_EQ(again.app.GetSettings().firstDayOfWeek, 6) << "kept after the restart";
        EXPECT_EQ(again.app.GetSettings().workStart, (8u << 16) | 30u);
    }
}
