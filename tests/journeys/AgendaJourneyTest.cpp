// A person works with the agenda in the real program (its own start-up on a fresh account and
// database, display-less): with a three-day conference and a weekly stand-up stored, the agenda from
// the ribbon; with nothing selected, the menu key opens the agenda's context menu and "S" ("&Show As")
// and "D" ("14 &Days") pick 14 days; "14 Days" from the ribbon keeps the agenda's first day, the
// agenda's own "14 Days" starts it on the focused row's day (with a row selected the context menu is
// the event's, so that command is sent as the menu sends it); Enter opens the focused row's event in
// its editor; Right twice moves the agenda two days on and Left one back; two rows copied with Ctrl+C
// are found on the clipboard; a double click below the rows opens a new event; started again, the
// agenda shows 14 days.
#include "journeys/JourneyProgram.h"
#include "core/paths/Profile.h"
#include "framework/MenuTracking.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/DataObject.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CAgendaViewWnd.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

namespace agendajourney {


int Lines(const std::u16string& text, const char16_t* name)
{
    int count = 0;
    for (size_t at = text.find(name); at != std::u16string::npos; at = text.find(name, at + 1))
        ++count;
    return count;
}

CAgendaViewWnd* AgendaOf(CMainWnd& window)
{
    return window.GetActiveView() ? dynamic_cast<CAgendaViewWnd*>(window.GetActiveView()->GetViewWnd()) : nullptr;
}

int RowOf(CAgendaTable& table, const char16_t* caption, const COleDateTime& day)
{
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        const auto* row = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
        if (row->m_caption == CString(caption) && table.GetDayDate(i) == day)
            return i;
    }
    return -1;
}

POINT RowOnScreen(CAgendaTable& table, int row)
{
    RECT rect{};
    table.GetVisualItemRect(table.GetVisualItem(row), rect);
    return journey::JourneyProgram::ToScreen(table, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

std::u16string ClipboardText()
{
    std::u16string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

// The context menu is a modal loop of its own: the person's keys reach it once the menu waits for
// input, which its owner (the table) learns by WM_ENTERIDLE; one key each time it waits. A menu still
// waiting when the keys are used up is closed: a key gone astray fails the journey, not hangs it.
std::vector<WORD> g_menuKeys;
bool g_menuOutlivedItsKeys = false;
WNDPROC g_tableProcedure = nullptr;
LRESULT CALLBACK PressKeysWhenMenuWaits(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
        if (g_menuKeys.empty()) {
            g_menuOutlivedItsKeys = true;
            EndMenu();
        } else {
            const WORD key = g_menuKeys.front();
            g_menuKeys.erase(g_menuKeys.begin());
            for (KeyEvent::Kind kind : {KeyEvent::Down, KeyEvent::Up}) {
                KeyEvent event;
                event.kind = kind;
                event.vk = key;
                event.character = key >= 'A' && key <= 'Z' ? char16_t(key + ('a' - 'A')) : char16_t(0);
                RouteKeyEvent(event);
            }
        }
    }
    return CallWindowProcW(g_tableProcedure, window, message, wParam, lParam);
}

// The menu key on the focused table, then the keys in the menu.
void ContextMenuKeys(journey::JourneyProgram& program, CWnd& table, std::vector<WORD> keys)
{
    g_menuKeys = std::move(keys);
    g_menuOutlivedItsKeys = false;
    g_tableProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(table.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PressKeysWhenMenuWaits)));
    program.Chord(0, VK_APPS);
    ::SetWindowLongPtrW(table.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_tableProcedure));
    EXPECT_TRUE(g_menuKeys.empty()) << "the menu waited for every key";
    EXPECT_FALSE(g_menuOutlivedItsKeys) << "the menu stayed open after its keys";
    program.Pump();
}

void Store(CItemObjMan& items, const CString& user, const char16_t* name, const COleDateTime& start,
           const COleDateTime& end, bool weekly)
{
    CEventObj event;
    event.SetCurrentUser(user);
    event.SetUserOwner(user);
    event.AddUser(user);
    event.SetFolderUid(items.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
    event.SetName(name);
    eventtest::SetTimed(event, start, end, eventtest::UtcZone());
    if (weekly)
        eventtest::SetDaily(event, start, 7);
    ASSERT_EQ(items.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
}

TEST(AgendaJourney, FourteenDaysFromTheFocusedDayCopiesAndIsKeptOverARestart)
{
    testsupport::TempHome home;
    eventtest::ScopedZone utc{"UTC"};
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    const COleDateTime monday(2027, 2, 1, 0, 0, 0), tuesday(2027, 2, 2, 0, 0, 0), wednesday(2027, 2, 3, 0, 0, 0);
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        ::SetForegroundWindow(window->GetSafeHwnd());
        ::SetWindowPos(window->GetSafeHwnd(), nullptr, 20, 20, 1280, 800, SWP_NOZORDER);
        program.Pump();
        ASSERT_TRUE(program.ClickRibbon(*window, cmd::kAgendaView));
        CAgendaViewWnd* agenda = AgendaOf(*window);
        ASSERT_TRUE(agenda) << "the agenda of the calendar library";
        CItemObjMan& items = program.app.GetItemManager();
        Store(items, agenda->GetUserName(), u"Conference", tuesday + COleDateTimeSpan(0, 9, 0, 0),
              COleDateTime(2027, 2, 4, 17, 0, 0), false);
        Store(items, agenda->GetUserName(), u"Standup", monday + COleDateTimeSpan(0, 8, 0, 0),
              monday + COleDateTimeSpan(0, 8, 15, 0), true);
        agenda->ShowDate(showdatereason::kChosenDate, monday, monday);
        program.Pump();
        CAgendaTable& table = agenda->Table();
        ASSERT_GE(RowOf(table, u"Conference", wednesday), 0) << "the conference's second day";
        ASSERT_GE(RowOf(table, u"Standup", monday + COleDateTimeSpan(7.0)), 0) << "the series a week later";

        // Nothing selected (a click below the rows), the agenda's context menu by the menu key: "Show
        // As" by its letter, then "14 Days" by its own.
        RECT client{};
        ::GetClientRect(table.m_hWnd, &client);
        const POINT below = journey::JourneyProgram::ToScreen(table, {client.right / 2, client.bottom - 10});
        program.Click(below);
        ASSERT_EQ(table.GetSelectedCount(), 0);
        ASSERT_EQ(::GetFocus(), table.m_hWnd);
        ASSERT_NE(table.GetDayCount(), 14);
        ContextMenuKeys(program, table, {'S', 'D'});
        EXPECT_EQ(table.GetDayCount(), 14) << "14 Days from the agenda's context menu";
        EXPECT_EQ(GetProfileInt(u"Calendar\\Agenda", u"MDN", 0), 14u);
        agenda->ShowDate(showdatereason::kChosenDate, monday, monday);
        program.Pump();

        // "14 Days" from the ribbon's agenda menu (its command reaches the main window) keeps the
        // agenda's first day, whichever row has the focus.
        program.Click(RowOnScreen(table, RowOf(table, u"Conference", wednesday)));
        window->SendMessage(WM_COMMAND, cmd::kAgendaFourteenDays, 0);
        program.Pump();
        EXPECT_EQ(table.GetDayCount(), 14);
        EXPECT_EQ(agenda->GetFirstShownDate(), monday) << "the ribbon keeps the first day";

        // The agenda's own "14 Days" with the focus on the conference's second day: the agenda starts
        // there. (A click on the first row comes between, or the two
        // clicks on the conference's row would make a double click.)
        program.Click(RowOnScreen(table, 0));
        program.Click(RowOnScreen(table, RowOf(table, u"Conference", wednesday)));
        ASSERT_EQ(table.GetFocusCell(), RowOf(table, u"Conference", wednesday));
        agenda->SendMessage(WM_COMMAND, cmd::kAgendaFourteenDays, 0);
        program.Pump();
        EXPECT_EQ(table.GetDayCount(), 14);
        EXPECT_EQ(agenda->GetFirstShownDate(), wednesday)
            << "focus row " << table.GetFocusCell() << ", focus on the table " << (::GetFocus() == table.m_hWnd);

        // Enter on the stand-up's row opens that occurrence in the event editor; closed again.
        agenda->ShowDate(showdatereason::kChosenDate, monday, monday);
        program.Pump();
        const COleDateTime nextMonday = monday + COleDateTimeSpan(7.0);
        ASSERT_GE(RowOf(table, u"Standup", nextMonday), 0);
        program.Click(RowOnScreen(table, RowOf(table, u"Standup", nextMonday)));
        program.Chord(0, VK_RETURN);
        const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
        ASSERT_EQ(editors.size(), 1u) << "Enter opens the row's item";
        auto* editor = dynamic_cast<CEventEditWnd*>(editors[0]);
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->GetEvent());
        EXPECT_EQ(editor->GetEvent()->GetName(), CString(u"Standup"));
        EXPECT_EQ(editor->GetInstanceDate(), nextMonday + COleDateTimeSpan(0, 8, 0, 0)) << "that occurrence";
        editor->SendMessage(WM_CLOSE);
        program.Pump();
        EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty());
        ::SetForegroundWindow(window->GetSafeHwnd());

        // Right twice and Left once move the agenda a day at a time.
        program.Click(RowOnScreen(table, 0));
        program.Chord(0, VK_RIGHT);
        program.Chord(0, VK_RIGHT);
        EXPECT_EQ(agenda->GetFirstShownDate(), wednesday) << "two days on";
        program.Chord(0, VK_LEFT);
        EXPECT_EQ(agenda->GetFirstShownDate(), tuesday) << "one day back";
        program.Chord(0, VK_LEFT);
        EXPECT_EQ(agenda->GetFirstShownDate(), monday);
        EXPECT_EQ(table.GetDayCount(), 14);

        // The first two rows (Monday's stand-up and the conference's first day) copied with Ctrl+C: a
        // line for each item.
        program.Click(RowOnScreen(table, 1));
        program.Chord(VK_SHIFT, VK_UP);
        EXPECT_EQ(table.GetSelectedCount(), 2);
        program.Chord(VK_CONTROL, 'C');
        const std::u16string copied = ClipboardText();
        EXPECT_EQ(Lines(copied, u"Standup"), 1) << std::string(copied.begin(), copied.end());
        EXPECT_EQ(Lines(copied, u"Conference"), 1) << std::string(copied.begin(), copied.end());
        EXPECT_EQ(Lines(copied, u"\r\n"), 2) << "a line per item";
        // A double click on the empty space below the rows opens a new event in its editor.
        program.Click(below);
        program.Click(below);
        const std::vector<CBaseEditWnd*> opened = CBaseEditWnd::GetOpenEditors();
        ASSERT_EQ(opened.size(), 1u) << "a double click on empty space makes a new event";
        auto* fresh = dynamic_cast<CEventEditWnd*>(opened[0]);
        ASSERT_TRUE(fresh && fresh->GetEvent());
        EXPECT_EQ(fresh->GetEvent()->GetUid(), 0) << "a new event";
        fresh->SendMessage(WM_CLOSE);
        program.Pump();
        EXPECT_TRUE(CBaseEditWnd::GetOpenEditors().empty());
        ::SetForegroundWindow(window->GetSafeHwnd());

        EXPECT_TRUE(boxes.Boxes().empty()) << "nothing to tell";
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
    EXPECT_EQ(GetProfileInt(u"Calendar\\Agenda", u"MDN", 0), 14u);
    {
        journey::JourneyProgram program;
        ASSERT_TRUE(program.started);
        CMainWnd* window = program.OpenFromTray();
        ASSERT_TRUE(window);
        program.Pump();
        CAgendaViewWnd* agenda = AgendaOf(*window);
        ASSERT_TRUE(agenda) << "the calendar opens in the agenda it was left in";
        EXPECT_EQ(agenda->Table().GetDayCount(), 14);
        window->SendMessage(WM_CLOSE);
        program.Pump();
    }
}

} // namespace agendajourney
