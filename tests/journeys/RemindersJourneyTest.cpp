// A person's day with a reminder, in the real program on a real database: an event with a 5-minute
// reminder is stored, the clock moves on and the program's own session timer fires it; the reminder
// window pops up without taking the focus and sounds; the person snoozes it for 5 minutes, it comes
// back, its list menu offers to snooze it for those 5 minutes, they show it in the calendar, open it
// from the window and close the editor, move the window and hide its details, then accept it; started
// again, the program shows it no more, and its window keeps its place with the details hidden.
#include "journeys/CalendarSteps.h"
#include "journeys/JourneyProgram.h"

#include "app/CMainFrame.h"
#include "core/paths/Profile.h"
#include "framework/CCmdUI.h"
#include "framework/MenuTracking.h"
#include "platform/window/InputRouting.h"
#include "ui/details/CDetailsBar.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "itemman/CItemObjMan.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/CReminderVisualItem.h"
#include "ui/reminders/CRemindersPaneWnd.h"
#include "ui/reminders/ReminderCommands.h"
#include "ui/reminders/SoundOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>
#include <memory>

using journey::JourneyProgram;
using journey::StoreEventWithReminder;

namespace {

// The clock stands at 10:00 UTC of a Monday until the test moves it on.
class MovableClock {
public:
    MovableClock()
    {
        SYSTEMTIME start{2030, 3, 1, 4, 10, 0, 0, 0};
        FILETIME utc{};
        SystemTimeToFileTime(&start, &utc);
        m_ticks = platform::FileTimeToTicks(utc);
        platform::SetTestClock([this] { return m_ticks.load(); });
    }
    ~MovableClock() { platform::SetTestClock({}); }
    void MoveOnMinutes(int minutes) { m_ticks += int64_t(minutes) * 60 * 10000000; }

private:
    std::atomic<int64_t> m_ticks{0};
};

// The hidden frame's session timer fires, as the desktop would fire it.
void FireSessionTimer(JourneyProgram& program, UINT_PTR id)
{
    ::SendMessageW(program.app.GetAppFrame()->GetSafeHwnd(), WM_TIMER, id, 0);
    program.Pump();
}

std::unique_ptr<CEventObj> LoadStored(JourneyProgram& program, int uid)
{
    CItemObjMan& items = program.app.GetItemManager();
    CNewObjContainer holder(itemkind::kEvent);
    holder.GetObj()->SetUid(uid);
    holder.GetObj()->SetCurrentUser(items.GetDbManager().GetSessionUserName());
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    if (items.GetItemForEdit(holder, load) != 0)
        return nullptr;
    return std::unique_ptr<CEventObj>(static_cast<CEventObj*>(holder.Detach()));
}

void ClickButton(JourneyProgram& program, CWnd& button)
{
    RECT rect{};
    ::GetWindowRect(button.GetSafeHwnd(), &rect);
    program.Click(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    program.Pump();
}

// A tenth of a second of silence, 8 kHz mono 8-bit.
void WriteChime(const CString& path)
{
    std::vector<uint8_t> bytes;
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    const uint32_t samples = 800;
    tag("RIFF");
    u32(36 + samples);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    tag("data");
    u32(samples);
    bytes.insert(bytes.end(), samples, uint8_t(128));
    std::ofstream(CStringA(path).GetString(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     std::streamsize(bytes.size()));
}

class StartedSounds : public ISoundOutputObserver {
public:
    ~StartedSounds() override { SetSoundOutputObserver(nullptr), SetSoundAudioSink(""); }
    void OnSoundStarted(const CString& file) override { started.push_back(file); }
    std::vector<CString> started;
};

// Pumps the program until the condition holds or two seconds passed.
template <class Condition>
void WaitFor(JourneyProgram& program, Condition condition)
{
    for (int i = 0; i < 200 && !condition(); ++i) {
        program.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The texts of the menu shown at the moment (read while its loop runs, then it is closed).
std::vector<CString> g_menuTexts;

void CALLBACK ReadAndCloseMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND windows[4]{};
    if (GetTrackedMenuWindows(windows, 4) == 0)
        return;
    KillTimer(nullptr, timer);
    const HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(windows[0], MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char16_t text[128]{};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        g_menuTexts.emplace_back(text);
    }
    EndMenu();
}

// A right click on the point; the menu it opens is read and closed.
std::vector<CString> ReadContextMenu(JourneyProgram& program, POINT screen)
{
    g_menuTexts.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, ReadAndCloseMenu);
    PointerEvent event;
    event.button = 1;
    event.screen = screen;
    for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release}) {
        event.kind = kind;
        RouteInputEvent(event);
        program.Pump();
    }
    KillTimer(nullptr, timer);
    return g_menuTexts;
}

// A click that comes with no move before it: the pointer jumped there from where it was.
void ClickWithoutMove(JourneyProgram& program, POINT screen)
{
    PointerEvent event;
    event.screen = screen;
    for (PointerEvent::Kind kind : {PointerEvent::Press, PointerEvent::Release}) {
        event.kind = kind;
        RouteInputEvent(event);
        program.Pump();
    }
}

POINT Middle(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class EnableProbe : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check; }
    bool enabled = false;
    int checked = -1;
};

} // namespace

TEST(RemindersJourney, AReminderPopsUpIsSnoozedComesBackAndIsAcceptedForGood)
{
    testsupport::TempHome home;
    eventtest::ScopedZone zone{"Etc/UTC"};
    MovableClock clock;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    // The user's reminder sound: a short chime of their own, played into a sink that only listens.
    const CString chime = CString(CStringA(home.Dir().Path().c_str())) + u"/chime.wav";
    WriteChime(chime);
    WriteProfileString(u"Sound", u"", chime);
    WriteProfileInt(u"Sound", u"SF", 2);
    SetSoundAudioSink("fakesink sync=true");
    StartedSounds sounds;
    SetSoundOutputObserver(&sounds);
    int uid = 0;
    RECT placed{};
    {
        JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* main = program.OpenFromTray();
        ASSERT_NE(main, nullptr);
        program.Pump();
        FireSessionTimer(program, sessiontimer::kStart);
        CReminderManager& reminders = program.app.GetReminderManager();
        CRemindersPaneWnd* window = reminders.GetWindow();
        ASSERT_NE(window, nullptr) << "the window is made when the database opens";
        EXPECT_FALSE(::IsWindowVisible(window->GetSafeHwnd()));

        // The main window's reminder commands have their handlers now.
        EnableProbe view, sound;
        view.m_nID = cmd::kViewRemindersWindow;
        sound.m_nID = cmd::kPlaySound;
        main->OnCmdMsg(cmd::kViewRemindersWindow, CN_UPDATE_COMMAND_UI, &view, nullptr);
        main->OnCmdMsg(cmd::kPlaySound, CN_UPDATE_COMMAND_UI, &sound, nullptr);
        EXPECT_TRUE(view.enabled);
        EXPECT_TRUE(sound.enabled);
        EXPECT_EQ(sound.checked, 1);

        uid = StoreEventWithReminder(program);
        ASSERT_NE(uid, 0);
        EXPECT_EQ(reminders.GetPendingCount(), 1) << "the save told the reminders of 10:05";
        const HWND active = ::GetActiveWindow();

        // 10:05: the periodic timer's poll fires it.
        clock.MoveOnMinutes(5);
        FireSessionTimer(program, sessiontimer::kPeriodic);
        ASSERT_TRUE(::IsWindowVisible(window->GetSafeHwnd())) << "the reminder window pops up";
        EXPECT_EQ(window->GetRowCount(), 1);
        EXPECT_EQ(window->GetWindowText(), CString(u"1 Reminder"));
        EXPECT_EQ(::GetActiveWindow(), active) << "without taking the focus";
        WaitFor(program, [&] { return !sounds.started.empty(); });
        ASSERT_EQ(sounds.started.size(), 1u) << "the sound starts";
        EXPECT_EQ(sounds.started[0], chime);
        EXPECT_EQ(reminders.GetPendingCount(), 0);

        // Snooze for 5 minutes: the period typed over the one shown, the Snooze button.
        const HWND periodEdit = ::GetWindow(window->GetPeriodField().GetSafeHwnd(), GW_CHILD);
        ASSERT_NE(periodEdit, nullptr);
        ::SetFocus(periodEdit);
        ::SendMessageW(periodEdit, EM_SETSEL, 0, -1);
        program.Type(u"5 minutes");
        program.Pump();
        ClickButton(program, *window->GetControlsBar().GetDlgItem(int(cmd::kSnoozeReminder)));
        EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : CStringA(boxes.Boxes()[0].text).GetString());
        EXPECT_FALSE(::IsWindowVisible(window->GetSafeHwnd())) << "the last row went";
        std::unique_ptr<CEventObj> stored = LoadStored(program, uid);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->IsSnoozed());
        EXPECT_NEAR(stored->GetRealReminderTime().m_dt, COleDateTime(2030, 3, 4, 10, 10, 0).m_dt, 1.0 / 86400);
        EXPECT_EQ(reminders.GetPendingCount(), 1) << "the snoozed reminder waits for 10:10";

        // 10:10: back again.
        clock.MoveOnMinutes(5);
        FireSessionTimer(program, sessiontimer::kPeriodic);
        ASSERT_TRUE(::IsWindowVisible(window->GetSafeHwnd())) << "the snoozed reminder returns";
        EXPECT_EQ(window->GetRowCount(), 1);

        // The row's menu offers the snooze of the field by its span.
        RECT rowRect{};
        window->GetTable().GetItemRect(0, rowRect);
        const POINT row = JourneyProgram::ToScreen(window->GetTable(), POINT{rowRect.left + 150, (rowRect.top + rowRect.bottom) / 2});
        const std::vector<CString> menu = ReadContextMenu(program, row);
        EXPECT_NE(std::find(menu.begin(), menu.end(), CString(u"&Snooze for 5 minutes")), menu.end())
            << (menu.empty() ? "no menu" : CStringA(menu.front()).GetString());
        EXPECT_EQ(std::find(menu.begin(), menu.end(), CString(u"&Snooze")), menu.end());

        // The person had gone to the contacts; Show In Calendar brings the calendar back at its day.
        CChangeActiveSectionParams toContacts;
        main->ActivateSection(section::kContacts, FALSE, &toContacts);
        program.Pump();
        ASSERT_EQ(main->GetActiveSection(), section::kContacts);
        window->SendMessage(WM_COMMAND, cmd::kShowInCalendar);
        program.Pump();
        EXPECT_EQ(main->GetActiveSection(), section::kCalendar) << "Show In Calendar";
        ASSERT_TRUE(main->GetActiveView() && main->GetActiveView()->IsCalendarView());
        EXPECT_EQ(window->GetRowCount(), 1);

        // The details in the pane docked below the list name it; a click on the row and at once on Open
        // Item... (the pointer jumping there) opens it in its editor, closed again.
        EXPECT_TRUE(window->IsDetailsShown());
        ASSERT_NE(window->GetPreviewBar(), nullptr);
        EXPECT_EQ(window->GetPreviewBar()->GetDialog(), &window->GetDetails()) << "the details are the pane's";
        EXPECT_EQ(window->GetPreviewSide(), previewside::kBottom);
        EXPECT_EQ(window->GetDetails().GetTitleText(), CString(u"Dentist"));
        program.Click(row);
        ClickWithoutMove(program, Middle(window->GetControlsBar().GetDlgItem(int(cmd::kOpenItem))->GetSafeHwnd()));
        program.Pump();
        const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
        ASSERT_EQ(editors.size(), 1u) << "Open Item... opens the reminder's item";
        auto* editor = dynamic_cast<CEventEditWnd*>(editors[0]);
        ASSERT_TRUE(editor && editor->GetEvent());
        EXPECT_EQ(editor->GetEvent()->GetUid(), uid);
        editor->SendMessage(WM_CLOSE);
        program.Pump();
        EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty());
        EXPECT_EQ(window->GetRowCount(), 1) << "opening keeps the reminder";

        // The person moves the window and hides the details (F3 in the list).
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 130, 90, 820, 460, SWP_NOZORDER | SWP_NOACTIVATE);
        program.Pump();
        ::GetWindowRect(window->GetSafeHwnd(), &placed);
        window->GetTable().SetFocus();
        program.Keys({VK_F3});
        EXPECT_FALSE(window->IsDetailsShown()) << "F3 hides the details";

        // Accept: the reminder is off for good.
        ClickButton(program, *window->GetControlsBar().GetDlgItem(int(cmd::kAcceptReminder)));
        EXPECT_FALSE(::IsWindowVisible(window->GetSafeHwnd()));
        stored = LoadStored(program, uid);
        ASSERT_TRUE(stored);
        EXPECT_FALSE(stored->IsReminderOn());
    }

    // Started again: nothing comes back.
    JourneyProgram again;
    ASSERT_TRUE(again.started);
    again.Pump();
    FireSessionTimer(again, sessiontimer::kStart);
    clock.MoveOnMinutes(10);
    FireSessionTimer(again, sessiontimer::kPeriodic);
    CRemindersPaneWnd* window = again.app.GetReminderManager().GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(::IsWindowVisible(window->GetSafeHwnd()));
    EXPECT_EQ(window->GetRowCount(), 0);
    EXPECT_EQ(again.app.GetReminderManager().GetPendingCount(), 0);
    // The window keeps its place and its hidden details; F3 brings them back.
    RECT now{};
    ::GetWindowRect(window->GetSafeHwnd(), &now);
    EXPECT_EQ(now.left, placed.left);
    EXPECT_EQ(now.top, placed.top);
    EXPECT_EQ(now.right - now.left, placed.right - placed.left);
    EXPECT_EQ(now.bottom - now.top, placed.bottom - placed.top);
    EXPECT_FALSE(window->IsDetailsShown());
    window->SendMessage(WM_COMMAND, cmd::kRemindersPreviewKey);
    EXPECT_TRUE(window->IsDetailsShown());
}
