// The Options dialog in the real program: a person opens it from the main window's File menu (its
// command), picks the Calendar page in the page list, makes Sunday the first day of the week and 8:30
// the start of the work time and confirms with OK. The
// program takes the settings up at once (its calendar settings, the navigator's first day) and keeps
// them after a restart.
#include "journeys/JourneyProgram.h"
#include "journeys/OptionsPages.h"

#include "core/paths/Profile.h"
#include "controls/ControlStyles.h"
#include "framework/ControlMessages.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/DialogAnswerer.h"
#include "support/items/EventTestSupport.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/options/COptionsMainDlg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using journey::JourneyProgram;

COptionsMainDlg* OptionsOf(HWND dialog)
{
    return dynamic_cast<COptionsMainDlg*>(CWnd::FromHandlePermanent(dialog));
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
    // A home of its own: another program running on the machine's home would take the start over.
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
                journey::ClickOptionsPage(program, *options, 1);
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

namespace {

// Points on the page's frame and its scroll bar, in the sheet's client coordinates.
std::vector<POINT> FrameAndBarPoints(HWND page)
{
    HWND sheet = ::GetParent(page);
    RECT box{};
    ::GetWindowRect(page, &box);
    ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&box), 2);
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    std::vector<POINT> points;
    for (int y = box.top + 2; y < box.bottom - 2; y += 17) {
        points.push_back(POINT{box.left, y});               // the frame's left side
        points.push_back(POINT{box.right - 1 - bar / 2, y}); // the scroll bar
    }
    points.push_back(POINT{(box.left + box.right) / 2, box.bottom - 1}); // the frame's bottom
    return points;
}

} // namespace

TEST(OptionsJourney, TheSynchronizationPageOpenedFromTheMenuShowsItsFrameAndScrollsToItsLastRow)
{
    testsupport::TempHome home;
    eventtest::ScopedUsEnglish english;
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_NE(window, nullptr);
    program.Pump();

    CDialogAnswerer answerer;
    bool checked = false;
    answerer.AnswerSteps({
        [&](HWND dialog) { journey::ClickOptionsPage(program, *OptionsOf(dialog), 5); },
        [&](HWND dialog) {
            COptionsMainDlg* options = OptionsOf(dialog);
            COptionsSynchronizationPage& page = options->m_syncPage;
            ASSERT_EQ(options->GetActivePage(), &page);
            program.Pump(); // the account read and every paint it asked for
            HWND sheet = ::GetParent(page.m_hWnd);
            RECT frame{}, shown{};
            ::GetWindowRect(::GetDlgItem(dialog, kOptionsPageFrameId), &frame);
            ::GetWindowRect(page.m_hWnd, &shown);
            EXPECT_TRUE(::EqualRect(&frame, &shown)) << "the page takes the frame's place";
            EXPECT_GT(page.Content().ContentHeight(), page.Content().VisibleHeight()) << "taller than its frame";
            // What a person sees of the page's frame and scroll bar is what a full repaint draws.
            const std::vector<POINT> points = FrameAndBarPoints(page.m_hWnd);
            std::vector<COLORREF> seen;
            for (POINT point : points)
                seen.push_back(testsupport::ShownPixel(sheet, point));
            for (size_t i = 0; i < points.size(); ++i)
                EXPECT_EQ(seen[i], testsupport::WindowPixel(sheet, points[i]))
                    << "at " << points[i].x << "," << points[i].y;
            // Tab through the page to its last button: the page scrolls it into view.
            HWND viewLog = ::GetDlgItem(page.m_hWnd, COptionsSynchronizationPage::kViewLog);
            for (int press = 0; press < 12 && ::GetFocus() != viewLog; ++press)
                program.Chord(0, VK_TAB);
            ASSERT_EQ(::GetFocus(), viewLog);
            RECT client{}, log{};
            ::GetClientRect(page.m_hWnd, &client);
            ::GetWindowRect(::GetDlgItem(page.m_hWnd, COptionsSynchronizationPage::kViewLog), &log);
            ::MapWindowPoints(nullptr, page.m_hWnd, reinterpret_cast<POINT*>(&log), 2);
            EXPECT_GE(log.top, client.top);
            EXPECT_LE(log.bottom, client.bottom) << "View Sync Log... is in view";
            checked = true;
        },
        [&](HWND dialog) { program.Click(CentreOf(::GetDlgItem(dialog, IDCANCEL))); },
    });
    ::PostMessageW(window->GetSafeHwnd(), WM_COMMAND, cmd::kOptions, 0);
    program.Pump();
    EXPECT_TRUE(checked) << "the Options dialog came";
}
