// A person prints the calendar from the real program (its own start-up on a fresh account and database,
// display-less): in the week view Ctrl+Alt+P previews the weekly calendar of the shown week with the
// overflow page of a crowded day; then in the month view Ctrl+P, Monthly Style, 10 March to 2 May and
// "Print to file" give a PDF of three pages, March, April and May; back in the week view the Weekly
// Agenda Style of this week gives the week's page and the crowded day's overflow page.
#include "journeys/JourneyProgram.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "framework/DialogManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "platform/files/FileDialogs.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/framework/DialogAnswerer.h"
#include "support/items/EventTestSupport.h"
#include "support/printing/CupsTestDaemon.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/editors/database/EventEditorSession.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/printing/CPreviewWnd.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewCalendar.h"

#include <gtest/gtest.h>

namespace calendarprintjourney {

using journey::JourneyProgram;

void SaveEvent(CItemObjMan& items, const char16_t* name, const COleDateTime& start, const COleDateTime& end)
{
    CEventObj event;
    event.SetCurrentUser(items.GetDbManager().GetSessionUserName());
    event.SetUserOwner(event.GetCurrentUser());
    event.AddUser(event.GetCurrentUser());
    event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(name);
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    ASSERT_TRUE(event.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"", u""));
    ASSERT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
}

void SetDate(HWND dialog, UINT id, const COleDateTime& date)
{
    auto* field = dynamic_cast<CCustomDateTimeCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, int(id))));
    ASSERT_TRUE(field);
    field->SetDateTime(date);
}

TEST(CalendarPrintingJourney, AWeekPreviewedWithItsOverflowPageThenThreeMonthsPrintedToAFile)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office", true));
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    CScriptedFileDialogPresenter files;
    CScopedFileDialogPresenter scopedFiles(files);
    WriteProfileInt(u"Common", u"X", 0);
    WriteProfileInt(u"Printing\\Calendar\\Week\\Calendar", u"TimeScale", 4);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CItemObjMan& items = program.app.GetItemManager();
    // A day of this week crowded with meetings at the same hour.
    const COleDateTime today = GetDatePart(COleDateTime::GetCurrentTime());
    for (int i = 0; i < 20; ++i)
        ASSERT_NO_FATAL_FAILURE(SaveEvent(items, u"Interview", today + COleDateTimeSpan(0, 10, 0, 0),
                                          today + COleDateTimeSpan(0, 11, 0, 0)));

    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
    auto* week = dynamic_cast<CBaseViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(week);
    ::SetFocus(week->GetActiveTable()->GetSafeHwnd());

    // The preview: the week's grid page, then the overflow page of the crowded day.
    RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_CONTROL});
    program.Chord(VK_MENU, 'P');
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_CONTROL});
    program.Pump();
    auto* preview = dynamic_cast<CPreviewWnd*>(window->GetPrintPreview());
    ASSERT_TRUE(preview) << "Ctrl+Alt+P opened the preview";
    EXPECT_GE(preview->GetLastPage(), 2);
    // The preview, its page bar with it, lies between the ribbon and the status bar and covers neither.
    RECT shown{}, status{}, ribbon{};
    ::GetWindowRect(preview->GetSafeHwnd(), &shown);
    ::GetWindowRect(window->GetStatusBar().GetSafeHwnd(), &status);
    ::GetWindowRect(window->GetRibbon()->GetSafeHwnd(), &ribbon);
    EXPECT_LE(shown.bottom, status.top) << "the status bar stays uncovered";
    EXPECT_GE(shown.top, ribbon.bottom);
    window->SendMessage(WM_COMMAND, 58114); // Next Page
    program.Pump();
    EXPECT_EQ(preview->GetCurrentPage(), 2);
    window->SendMessage(WM_COMMAND, 58112); // Close Print Preview
    program.Pump();
    EXPECT_EQ(window->GetPrintPreview(), nullptr);

    // The month view: Ctrl+P, 10 March to 2 May, print to file: March, April and May.
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kMonthView));
    auto* month = dynamic_cast<CBaseViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(month);
    testsupport::TempDir out;
    files.QueuePath(CString(out.File("months.prn").c_str()));
    CDialogAnswerer answerer;
    answerer.Answer([](HWND dialog) {
        const int style = int(::SendDlgItemMessageW(dialog, CPrintDialogVL::kStyleList, CB_GETCURSEL, 0, 0));
        wchar_t name[64] = {};
        ::SendDlgItemMessageW(dialog, CPrintDialogVL::kStyleList, CB_GETLBTEXT, WPARAM(style), LPARAM(name));
        EXPECT_EQ(CString(reinterpret_cast<const char16_t*>(name)), CString(u"Monthly Style"));
        SetDate(dialog, CPrintDialogVL::kStartDate, COleDateTime(2027, 3, 10, 0, 0, 0));
        SetDate(dialog, CPrintDialogVL::kEndDate, COleDateTime(2027, 5, 2, 0, 0, 0));
        ::CheckDlgButton(dialog, CPrintDialogVL::kPrintToFile, BST_CHECKED);
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    ::SetFocus(month->GetActiveTable()->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    EXPECT_TRUE(answerer.Asked());
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(testsupport::ReadPdfInfo(out.File("months.prn")).pages, 3);

    // The week view again: Ctrl+P, Weekly Agenda Style, this week to a file: the week's page, then the
    // crowded day's interviews that had no room on an overflow page.
    ASSERT_TRUE(program.ClickRibbon(*window, cmd::kWeekView));
    week = dynamic_cast<CBaseViewWnd*>(window->GetActiveView()->GetViewWnd());
    ASSERT_TRUE(week);
    WriteProfileInt(u"Printing\\Calendar\\Week\\Agenda", u"POI", 1);
    files.QueuePath(CString(out.File("agenda.prn").c_str()));
    CDialogAnswerer agenda;
    agenda.Answer([today](HWND dialog) {
        const int count = int(::SendDlgItemMessageW(dialog, CPrintDialogVL::kStyleList, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t name[64] = {};
            ::SendDlgItemMessageW(dialog, CPrintDialogVL::kStyleList, CB_GETLBTEXT, WPARAM(i), LPARAM(name));
            if (CString(reinterpret_cast<const char16_t*>(name)) == CString(u"Weekly Agenda Style")) {
                ::SendDlgItemMessageW(dialog, CPrintDialogVL::kStyleList, CB_SETCURSEL, WPARAM(i), 0);
                ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CPrintDialogVL::kStyleList, CBN_SELCHANGE),
                               LPARAM(::GetDlgItem(dialog, CPrintDialogVL::kStyleList)));
            }
        }
        SetDate(dialog, CPrintDialogVL::kStartDate, today);
        SetDate(dialog, CPrintDialogVL::kEndDate, today);
        ::CheckDlgButton(dialog, CPrintDialogVL::kPrintToFile, BST_CHECKED);
        eventeditortest::ClickDialogControl(dialog, IDOK);
    });
    ::SetFocus(week->GetActiveTable()->GetSafeHwnd());
    program.Chord(VK_CONTROL, 'P');
    program.Pump();
    EXPECT_TRUE(agenda.Asked());
    ASSERT_EQ(files.Requests().size(), 2u);
    EXPECT_EQ(testsupport::ReadPdfInfo(out.File("agenda.prn")).pages, 2);
    SetWorkerCompletionPause(2000);
}

} // namespace calendarprintjourney
