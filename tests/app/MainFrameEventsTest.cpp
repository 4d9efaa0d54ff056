// What the hidden frame does to the open main window when the clock moves on, the clock or the zone
// is set, the desktop's settings or colours change, a synchronization run ends having changed items
// or folders, and the user switches away and back: the program started in this process on a fresh
// account with the clock in the test's hand, the main window opened from the tray.
#include "app/MainWindowOpener.h"
#include "app/StartedProgram.h"
#include "core/dates/DateTimeTexts.h"
#include "ui/extensions/ISupportPad.h"
#include "ui/extensions/ISupportBarManager.h"
#include "core/dates/FileTimes.h"
#include "core/log/ProgramLogPath.h"
#include "core/paths/Profile.h"
#include "items/CEventObj.h"
#include "items/CFolderInfo.h"
#include "items/FolderColorPalette.h"
#include "itemman/CThreadSync.h"
#include "platform/base/LocaleData.h"
#include "platform/dates/Clock.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/Display.h"
#include "platform/window/SystemEvents.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CMonthViewWnd.h"
#include "ui/extensions/CToolTipCtrl2.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/mainframe/CPlainPanes.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/extensions/MainCommands.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

// The clock stands where the test puts it (UTC: the tests that move it run in that zone).
class MovableClock {
public:
    explicit MovableClock(const COleDateTime& utc)
    {
        Set(utc);
        platform::SetTestClock([this] { return m_ticks.load(); });
    }
    ~MovableClock() { platform::SetTestClock({}); }
    void Set(const COleDateTime& utc) { m_ticks = platform::FileTimeToTicks(DateTimeToFileTime(utc)); }

private:
    std::atomic<int64_t> m_ticks{0};
};

// The program with its main window open on the calendar's month view and the support pane shown.
struct ProgramWithWindow {
    ProgramWithWindow()
    {
        dbtest::PlaceCreatedDefaultDatabase();
        run = std::make_unique<StartedApp>();
        if (!run->started)
            return;
        WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer (the first start wrote 1)
        frame = run->app.GetAppFrame()->GetSafeHwnd();
        ::SendMessageW(frame, frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_LBUTTONUP));
        window = GetOpenMainWindow();
        if (!window)
            return;
        support = window->GetSupportBarManager();
        if (support && !support->IsPaneVisible())
            window->SendMessage(WM_COMMAND, cmd::kSupportPane);
        navigation = dynamic_cast<CNavigationBar*>(window->GetNavigationBar());
    }
    CMonthViewWnd* Month() const
    {
        ICanvasView* view = window ? window->GetActiveView() : nullptr;
        return view ? dynamic_cast<CMonthViewWnd*>(view->GetViewWnd()) : nullptr;
    }
    void Tick() const { ::SendMessageW(frame, WM_TIMER, sessiontimer::kPeriodic, 0); }
    CItemObjMan& Items() const { return run->app.GetItemManager(); }
    // A synchronization run's end as the thread reports it.
    void EndSyncRun(WORD flags, HRESULT result = 0) const
    {
        SyncResultRecord record;
        record.result = result;
        record.flags = flags;
        ::SendMessageW(frame, syncmsg::kResult, flags & 3, reinterpret_cast<LPARAM>(&record));
    }

    std::unique_ptr<StartedApp> run;
    HWND frame = nullptr;
    CMainWnd* window = nullptr;
    ISupportBarManager* support = nullptr;
    CNavigationBar* navigation = nullptr;
};

// An event of the session's user in the default calendar, stored without telling the windows (as
// another program or a synchronization run stores one).
void StoreEventBehindTheWindows(CItemObjMan& items, const COleDateTime& start)
{
    CEventObj event;
    const CString user = items.GetDbManager().GetSessionUserName();
    event.SetCurrentUser(user);
    event.SetUserOwner(user);
    event.AddUser(user);
    event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kEvents));
    event.SetName(u"Stored by the run");
    eventtest::SetTimed(event, start, start + COleDateTimeSpan(0, 1, 0, 0), eventtest::UtcZone());
    ASSERT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
}

// A pad in the agenda's place that counts what the clock asks of it.
class CCountingPad : public ISupportPad {
public:
    BOOL Create(CWnd*, UINT) override { return TRUE; }
    CWnd* GetWnd() override { return &m_wnd; }
    void RefreshToday() override { ++todayRefreshes; }
    void OnMinute() override { ++minutes; }
    void Reload(BOOL, CDbManager*, int) override { ++reloads; }
    static inline int todayRefreshes = 0;
    static inline int reloads = 0;
    static inline int minutes = 0;

private:
    CWnd m_wnd;
};

struct CountingAgendaPad {
    CountingAgendaPad()
    {
        CCountingPad::todayRefreshes = CCountingPad::minutes = CCountingPad::reloads = 0;
        SetSupportPadMaker(supportpart::kAgenda, [] { return std::make_unique<CCountingPad>(); });
    }
    ~CountingAgendaPad() { SetSupportPadMaker(supportpart::kAgenda, {}); }
};

} // namespace

TEST(MainFrameEvents, TheClockMovesTheMainWindowOnToANewDayUnlessTheViewsAreHeld)
{
    testsupport::ScopedTimeZone utc("UTC");
    MovableClock clock(COleDateTime(2031, 5, 6, 23, 58, 30));
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    CountingAgendaPad agendaPad;
    ProgramWithWindow program;
    ASSERT_TRUE(program.window);
    ASSERT_TRUE(program.support);
    ASSERT_TRUE(program.support->IsPaneVisible());
    CMonthViewWnd* month = program.Month();
    ASSERT_TRUE(month) << "a fresh profile opens the calendar in the month view";
    const int firstToday = month->Table().GetTodayCell();
    ASSERT_GE(firstToday, 0);

    // A new minute reaches the agenda; the day stays.
    clock.Set(COleDateTime(2031, 5, 6, 23, 59, 5));
    program.Tick();
    EXPECT_EQ(CCountingPad::minutes, 1);
    EXPECT_EQ(CCountingPad::todayRefreshes, 0);

    // Past midnight while the views are held ("MOT" set): nothing until the hold ends.
    CItemObjMan& items = program.Items();
    items.BeginNotificationHold();
    clock.Set(COleDateTime(2031, 5, 7, 0, 0, 10));
    program.Tick();
    EXPECT_EQ(CCountingPad::todayRefreshes, 0);
    EXPECT_EQ(month->Table().GetTodayCell(), firstToday);
    items.EndNotificationHold();
    program.Tick();
    EXPECT_EQ(CCountingPad::todayRefreshes, 1);
    EXPECT_EQ(month->Table().GetTodayCell(), firstToday + 1) << "the month view marks the new day";
    EXPECT_EQ(CCountingPad::minutes, 1) << "the new day replaces the minute's tick";

    // Without "MOT" the hold does not keep the clock back.
    program.run->app.GetOptions().m_overdueTasksToday = 0;
    items.BeginNotificationHold();
    clock.Set(COleDateTime(2031, 5, 7, 0, 1, 10));
    program.Tick();
    EXPECT_EQ(CCountingPad::minutes, 2);
    items.EndNotificationHold();

    // The clock set forward a day: the views move at once, without waiting for a tick.
    clock.Set(COleDateTime(2031, 5, 8, 0, 1, 30));
    ::SendMessageW(program.frame, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(CCountingPad::todayRefreshes, 2);
    EXPECT_EQ(month->Table().GetTodayCell(), firstToday + 2);

    // A hidden support pane is not asked.
    program.window->SendMessage(WM_COMMAND, cmd::kSupportPane);
    ASSERT_FALSE(program.support->IsPaneVisible());
    clock.Set(COleDateTime(2031, 5, 9, 0, 1, 30));
    program.Tick();
    EXPECT_EQ(CCountingPad::todayRefreshes, 2);
    EXPECT_EQ(month->Table().GetTodayCell(), firstToday + 3);
}

TEST(MainFrameEvents, AZoneChangeRebuildsTheNavigationPaneAndARegionalChangeTheDateTexts)
{
    testsupport::ScopedTimeZone berlin("Europe/Berlin");
    platform::SetUserLocaleOverride("en_US");
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    {
        ProgramWithWindow program;
        ASSERT_TRUE(program.window);
        ASSERT_TRUE(program.navigation);
        ::SendMessageW(program.frame, WM_TIMECHANGE, 0, 0);
        EXPECT_NE(program.navigation->GetLastReloadReason(), 6) << "the zone stayed";
        {
            testsupport::ScopedTimeZone sydney("Australia/Sydney");
            ::SendMessageW(program.frame, WM_TIMECHANGE, 0, 0);
            EXPECT_EQ(program.navigation->GetLastReloadReason(), 6);
        }

        // The regional settings: only a change of a whole section reloads the date pictures.
        const CString american = GetDatePicture();
        platform::SetUserLocaleOverride("de_DE");
        ::SendMessageW(program.frame, WM_SETTINGCHANGE, 20, 0);
        EXPECT_EQ(GetDatePicture(), american);
        ::SendMessageW(program.frame, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(u"intl"));
        EXPECT_NE(GetDatePicture(), american);

        // The desktop's compositor came or went: told in the log, the pending reminders read again.
        ::SendMessageW(program.frame, WM_DWMCOMPOSITIONCHANGED, 0, 0);
        const std::string log = testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramLogPath().GetString()));
        EXPECT_NE(log.find("The desktop's composition changed"), std::string::npos);
        EXPECT_TRUE(program.Items().ArePendingRemindersLoaded());
    }
    platform::SetUserLocaleOverride("");
    InitDateTimeFormats();
}

TEST(MainFrameEvents, TheDesktopsColoursReachTheProgramWithAndWithoutTheMainWindow)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    WriteProfileInt(u"Common", u"MSS", 0); // the program starts in the tray
    dbtest::PlaceCreatedDefaultDatabase();
    StartedApp run;
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(GetOpenMainWindow());
    WriteProfileInt(u"Common", u"X", 0);
    CVLMFCVisualManagerFlat* look = CVLMFCVisualManagerFlat::GetActive();
    ASSERT_TRUE(look);
    const HWND frame = run.app.GetAppFrame()->GetSafeHwnd();

    // Only the tray: the frame makes the colours again.
    const COLORREF white = look->m_clrBarBackground;
    WriteProfileInt(u"Colors", u"B", 0);
    ::SendMessageW(frame, WM_SYSCOLORCHANGE, 0, 0);
    const COLORREF dark = look->m_clrBarBackground;
    EXPECT_NE(dark, white);

    // With the main window, the window does it (the desktop tells every window of the program).
    ::SendMessageW(frame, frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_LBUTTONUP));
    CMainWnd* window = GetOpenMainWindow();
    ASSERT_TRUE(window);
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    ::SendMessageW(frame, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(look->m_clrBarBackground, dark);
    ::SendMessageW(window->GetSafeHwnd(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(look->m_clrBarBackground, white);
}

TEST(MainFrameEvents, TheFrameShowsAndHidesItsReminderPopUpNextToTheWindowASenderNames)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    WriteProfileInt(u"Common", u"MSS", 0); // the program starts in the tray
    dbtest::PlaceCreatedDefaultDatabase();
    HWND popupWindow = nullptr;
    {
        StartedApp run;
        ASSERT_TRUE(run.started);
        CMainFrame& frame = *run.app.GetAppFrame();
        CToolTipCtrl2* popup = frame.GetReminderPopup();
        ASSERT_TRUE(popup);
        popupWindow = popup->GetSafeHwnd();
        ASSERT_TRUE(::IsWindow(popupWindow));
        EXPECT_FALSE(::IsWindowVisible(popupWindow)); // created hidden with the frame
        const UINT message = ::RegisterWindowMessageW(frame::kReminderPopupMessage);
        const bool connected = run.app.GetItemManager().IsConnected();

        // An anchor at the bottom of the screen: the pop-up opens above it.
        // A frame deletes itself when its window goes.
        CFrameWnd& anchor = *new CFrameWnd;
        ASSERT_TRUE(anchor.Create(nullptr, u"", WS_POPUP | WS_VISIBLE, CRect(100, 0, 300, 0)));
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromPoint(POINT{100, 0}, 2 /* the nearest */), &monitor));
        const RECT screen = monitor.rcMonitor;
        anchor.MoveWindow(CRect(100, screen.bottom - 20, 300, screen.bottom));

        // Without the main window the switch does not count: the line tells of the database.
        EXPECT_EQ(::SendMessageW(frame.GetSafeHwnd(), message, WPARAM(anchor.GetSafeHwnd()), 1), 0);
        EXPECT_TRUE(::IsWindowVisible(popupWindow));
        EXPECT_EQ(popup->GetStateText(),
                  CString(connected ? u"Today's upcoming reminders: (none)" : u"Today's upcoming reminders: (not connected)"));
        RECT placed{};
        ::GetWindowRect(popupWindow, &placed);
        EXPECT_LE(placed.bottom, screen.bottom - 20);

        // Hidden by the sender: the entries go too.
        EXPECT_EQ(::SendMessageW(frame.GetSafeHwnd(), message, WPARAM(anchor.GetSafeHwnd()), 0), 0);
        EXPECT_FALSE(::IsWindowVisible(popupWindow));
        EXPECT_TRUE(popup->GetEntries().empty());

        // With the main window open and reminders switched off, the line says so.
        ::SendMessageW(frame.GetSafeHwnd(), frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_LBUTTONUP));
        ASSERT_TRUE(GetOpenMainWindow());
        if (run.app.GetReminderManager().IsEnabled())
            run.app.GetReminderManager().ToggleEnabled();
        ::SendMessageW(frame.GetSafeHwnd(), message, WPARAM(anchor.GetSafeHwnd()), 1);
        EXPECT_EQ(popup->GetStateText(), CString(u"Today's upcoming reminders: (disabled)"));
        anchor.DestroyWindow();
    }
    // The exit took the pop-up down with the frame.
    EXPECT_FALSE(::IsWindow(popupWindow));
}

TEST(MainFrameEvents, ARunThatChangedItemsOrFoldersRefreshesTheViewsAndTheFolderTree)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    CountingAgendaPad agendaPad;
    ProgramWithWindow program;
    ASSERT_TRUE(program.window);
    CMonthViewWnd* month = program.Month();
    ASSERT_TRUE(month);
    CItemObjMan& items = program.Items();
    const COleDateTime shown = month->Table().GetDisplayedMonth() + COleDateTimeSpan(14, 10, 0, 0);

    // Items: the view reads its folders again, the support pane reloads.
    const int before = month->GetItemCount();
    StoreEventBehindTheWindows(items, shown);
    EXPECT_EQ(month->GetItemCount(), before);
    const int supportReloads = CCountingPad::reloads;
    program.EndSyncRun(synckind::kGoogle | syncflag::kItemsChanged);
    EXPECT_EQ(month->GetItemCount(), before + 1);
    EXPECT_GT(CCountingPad::reloads, supportReloads);

    // While the views are held the refresh waits for the hold's end.
    StoreEventBehindTheWindows(items, shown + COleDateTimeSpan(1, 0, 0, 0));
    items.BeginNotificationHold();
    program.EndSyncRun(synckind::kGoogle | syncflag::kItemsChanged);
    EXPECT_EQ(month->GetItemCount(), before + 1);
    items.EndNotificationHold();
    EXPECT_EQ(month->GetItemCount(), before + 2);

    // Folders: the tree is read again, the navigation pane rebuilt, and the view with them; the
    // palette index goes on from the stored one (an index the palette lacks starts it again).
    CDbTreeFolderElem made;
    made.m_kind = folderkind::kFolder;
    made.m_folderType = foldertype::kNotes;
    made.SetName(u"Made by the run");
    ASSERT_EQ(items.GetDbManager().CreateFolder(made, items.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes)), 0);
    ASSERT_EQ(items.GetFolderTreeStorage().FindByUid(made.m_uid), nullptr);
    StoreEventBehindTheWindows(items, shown + COleDateTimeSpan(2, 0, 0, 0));
    WriteProfileInt(u"Common", u"FCI", 5);
    program.EndSyncRun(synckind::kGoogle | syncflag::kFoldersChanged);
    EXPECT_NE(items.GetFolderTreeStorage().FindByUid(made.m_uid), nullptr);
    EXPECT_EQ(program.navigation->GetLastReloadReason(), 8);
    EXPECT_EQ(month->GetItemCount(), before + 3);
    EXPECT_EQ(GetFolderColorIndex(), 5);
    WriteProfileInt(u"Common", u"FCI", kFolderPaletteSize);
    program.EndSyncRun(synckind::kInternetCalendars | syncflag::kFoldersChanged);
    EXPECT_EQ(GetFolderColorIndex(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(MainFrameEvents, ASwitchOfTheUserEmptiesTheMainWindowQuietlyAndTheReturnRebuildsIt)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    ProgramWithWindow program;
    ASSERT_TRUE(program.window);
    CItemObjMan& items = program.Items();
    ASSERT_TRUE(items.IsConnected());

    size_t iconsShown = tray.shown.size();
    ::SendMessageW(program.frame, WM_WTSSESSION_CHANGE, WTS_CONSOLE_DISCONNECT, 0);
    EXPECT_FALSE(items.IsConnected());
    EXPECT_GT(tray.shown.size(), iconsShown) << "the icon shows no session";
    EXPECT_TRUE(boxes.Boxes().empty()) << "the switch closes the session without a word";

    iconsShown = tray.shown.size();
    ::SendMessageW(program.frame, WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 0);
    EXPECT_TRUE(items.IsConnected());
    EXPECT_GT(tray.shown.size(), iconsShown) << "the icon shows the session";
    EXPECT_EQ(program.navigation->GetLastReloadReason(), 2);
    EXPECT_TRUE(program.Month()) << "the calendar shows again";
    EXPECT_TRUE(boxes.Boxes().empty());
}
