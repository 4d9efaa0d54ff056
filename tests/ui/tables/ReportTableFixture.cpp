/*
 * Opens an event list table inside a host window and drives it as a user would. Open creates the
 * window, then makes fonts, rows and layout; the input and lookup helpers work on that open table.
 * Mouse helpers turn a client point into a screen event, route it and empty the message queue, so
 * a test sees the finished effect. Keys skip the routing and go straight to the table under a
 * faked keyboard state.
 */
#include "ui/tables/ReportTableFixture.h"

#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowMessages.h"
#include "ui/tables/ColumnHeaderItems.h"

namespace tabletest {

void ReportTableTest::Open(int count, int width, int height)
{
    ASSERT_TRUE(m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                 RECT{0, 0, width, height}, m_host.Wnd(), 1));
    m_table.RefreshFonts();
    m_table.FillEvents(count);
    m_table.Relayout(TRUE);
}

void ReportTableTest::Close()
{
    // A test may close the table itself; TearDown then calls Close again and finds no window.
    if (m_table.m_hWnd)
        m_table.DestroyWindow();
}

namespace {
PointerEvent At(HWND window, int x, int y, PointerEvent::Kind kind, WPARAM keys)
{
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    PointerEvent event;
    event.kind = kind;
    event.screen = screen;
    event.keys = keys;
    static DWORD time = 10000;
    time += 1000; // never a double click
    event.time = time;
    return event;
}

void Drain()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
} // namespace

void ReportTableTest::Press(int x, int y, WPARAM keys)
{
    RouteInputEvent(At(m_table.m_hWnd, x, y, PointerEvent::Press, keys));
    Drain();
}

void ReportTableTest::Release(int x, int y, WPARAM keys)
{
    RouteInputEvent(At(m_table.m_hWnd, x, y, PointerEvent::Release, keys));
    Drain();
}

void ReportTableTest::Click(int x, int y, WPARAM keys)
{
    Press(x, y, keys);
    Release(x, y, keys);
}

void ReportTableTest::Key(int key, std::initializer_list<int> held)
{
    BYTE state[256] = {};
    for (int k : held)
        state[k] = 0x80;
    // The state is set just for this one message and cleared after it, or a held Shift would leak
    // into the next click.
    SetKeyboardState(state);
    m_table.SendMessage(WM_KEYDOWN, WPARAM(key), 1);
    BYTE none[256] = {};
    SetKeyboardState(none);
}

POINT ReportTableTest::RowPoint(int row, int x)
{
    RECT rect;
    m_table.GetItemRect(row, rect);
    return POINT{x, (rect.top + rect.bottom) / 2};
}

int ReportTableTest::ColumnIndex(UINT fieldId)
{
    for (int i = 0; i < m_table.GetHeader().GetItemCount(); ++i)
        if (m_table.GetHeader().GetColumnSortInfo(i).fieldId == fieldId)
            return i;
    // No header column shows the field.
    return -1;
}

std::vector<UINT> ReportTableTest::RowUids()
{
    std::vector<UINT> uids;
    for (int i = 0; i < m_table.GetVisualItemCount(); ++i)
        uids.push_back(UINT(m_table.GetVisualItem(i)->m_uid));
    return uids;
}

} // namespace tabletest
