// A person asks the calendar views for their context menus in the real program (its own start-up on a
// fresh account and database, display-less): a right click on a month cell, on a slot of the week view
// and in the agenda each opens the table's menu at the pointer, and Shift+F10 and the menu key open it
// from the keyboard. The right button's release becomes the context-menu request in the window
// system's default handling, as the desktop's own programs expect.
#include "journeys/JourneyProgram.h"

#include "core/paths/Profile.h"
#include "framework/MenuTracking.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

namespace contextmenujourney {

using journey::JourneyProgram;

constexpr UINT kWeek = cmd::kWeekView, kMonth = cmd::kMonthView, kAgenda = cmd::kAgendaView;

// The menu is a modal loop of its own; its owner (the table) learns that it waits for input by
// WM_ENTERIDLE. The person looks at it and presses Escape.
int g_menusSeen = 0;
WNDPROC g_tableProcedure = nullptr;
LRESULT CALLBACK CloseMenuWhenItWaits(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
        ++g_menusSeen;
        EndMenu();
    }
    return CallWindowProcW(g_tableProcedure, window, message, wParam, lParam);
}

// The number of menus the table opened while the hand did its part.
template <typename Hand>
int MenusOpened(CWnd& table, Hand hand)
{
    g_menusSeen = 0;
    g_tableProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(table.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CloseMenuWhenItWaits)));
    hand();
    ::SetWindowLongPtrW(table.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_tableProcedure));
    return g_menusSeen;
}

TEST(ContextMenuJourney, ARightClickShiftF10AndTheMenuKeyOpenEachCalendarViewsMenu)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetWindowPos(window->GetSafeHwnd(), nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
    program.Pump();
    for (const UINT view : {kMonth, kWeek, kAgenda}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(program.ClickRibbon(*window, view));
        auto* shown = dynamic_cast<CBaseViewWnd*>(window->GetActiveView()->GetViewWnd());
        ASSERT_TRUE(shown);
        CBaseTable* table = shown->GetActiveTable();
        ASSERT_TRUE(table);
        RECT client;
        ::GetClientRect(table->m_hWnd, &client);
        const POINT middle = JourneyProgram::ToScreen(*table, {(client.left + client.right) / 2, (client.top + client.bottom) / 2});
        EXPECT_EQ(MenusOpened(*table, [&] { program.RightClick(middle); }), 1) << "a right click";
        EXPECT_EQ(MenusOpened(*table, [&] { program.Chord(VK_SHIFT, VK_F10); }), 1) << "Shift+F10";
        EXPECT_EQ(MenusOpened(*table, [&] { program.Chord(0, VK_APPS); }), 1) << "the menu key";
    }
    window->SendMessage(WM_CLOSE);
    program.Pump();
}

} // namespace contextmenujourney
