/*
 * Hosts controls in a real top-level window so that tests can check both what a control tells its
 * parent and what it paints. WindowProc handles backgrounds, label colours and menu scripting, and
 * leaves other messages to the framework, which calls OnCommand and OnNotify; these offer the
 * message to the sending control before noting it. SetUp must run before a control is created,
 * since it prepares the theme and creates the parent. Pixel reads paint first, then sample the
 * root window's surface. Pointer events are routed first, and the queued messages they cause are
 * then run by Pump.
 */
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/CComboBox.h"
#include "controls/CommonControls.h"
#include "core/dates/DateTimeTexts.h"
#include "draw/WindowSurfaces.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "platform/window/InputRouting.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/controls/CCustomButtonSplit.h"

#include <cstdlib>

namespace themedtest {

BEGIN_MESSAGE_MAP(CRecordingFrame, CFrameWnd)
    ON_COMMAND(ID_SNOOZE_UNTIL, OnSnoozeUntil)
END_MESSAGE_MAP()

int CRecordingFrame::Count(UINT id, UINT code) const
{
    // The false flag is part of the comparison, so a WM_NOTIFY note with the same id and code does
    // not count.
    int n = 0;
    for (const Note& note : notes)
        n += note == Note{id, code, false} ? 1 : 0;
    return n;
}

int CRecordingFrame::CountNotify(UINT id, UINT code) const
{
    int n = 0;
    for (const Note& note : notes)
        n += note == Note{id, code, true} ? 1 : 0;
    return n;
}

// What the control handles itself (by reflection) never reaches the parent's own handling: only the
// rest is recorded.
BOOL CRecordingFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Menu and accelerator commands come with lParam 0. They have no control to reflect to and go
    // straight into the notes.
    if (lParam && ReflectLastMsg(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, &result))
        return TRUE;
    notes.push_back(Note{LOWORD(wParam), HIWORD(wParam), false});
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CRecordingFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (ReflectLastMsg(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    // Custom draw arrives during painting, so noting it would make the notes depend on how often a
    // control is repainted.
    if (header->code != NM_CUSTOMDRAW)
        notes.push_back(Note{UINT(header->idFrom), header->code, true});
    return CFrameWnd::OnNotify(wParam, lParam, result);
}

LRESULT CRecordingFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // COLORREF(-1) has its top byte set, which no RGB value has, so it can mean "not set" even
    // beside black and white. Returning 1 reports the background as erased.
    if (message == WM_ERASEBKGND && background != COLORREF(-1)) {
        RECT client;
        GetClientRect(&client);
        FillSolid(reinterpret_cast<HDC>(wParam), client, background);
        return 1;
    }
    // The plain labels (no framework object) take the theme's colours.
    if (message == WM_CTLCOLORSTATIC && text != COLORREF(-1) && !FromHandlePermanent(reinterpret_cast<HWND>(lParam))) {
        SetTextColor(reinterpret_cast<HDC>(wParam), text);
        SetBkColor(reinterpret_cast<HDC>(wParam), background);
        // The system paints with the returned brush after this call ends, so it is kept in a
        // member and replaced at the next label's request.
        if (m_labelBrush)
            DeleteObject(m_labelBrush);
        m_labelBrush = CreateSolidBrush(background);
        return reinterpret_cast<LRESULT>(m_labelBrush);
    }
    if (message == WM_INITMENUPOPUP && onMenu)
        onMenu(reinterpret_cast<HMENU>(wParam));
    // A menu runs its own message loop, so the script advances on that loop's idle messages. When
    // Next returns false under WM_ENTERIDLE, EndMenu closes the menu; otherwise its loop would
    // wait for input.
    if (message == WM_ENTERIDLE || message == WM_KICKIDLE) {
        if (!script.Next() && message == WM_ENTERIDLE)
            EndMenu();
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void ThemedControlsTest::SetUp()
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    InitDateTimeFormats();
    ApplyTheme(0);
    // The point lies outside the 420 by 320 frame and is routed before the frame exists, so tests
    // start without a hot control.
    PointerEvent away; // the pointer over none of the controls
    away.screen = POINT{1200, 900};
    RouteInputEvent(away);
    m_frame.Create(nullptr, u"Themed", WS_POPUP | WS_VISIBLE, RECT{0, 0, 420, 320});
}

void ThemedControlsTest::TearDown()
{
    // A test may already have destroyed the window. The frame object is a member and turns
    // m_bAutoDelete off, so destroying the window leaves the object alone.
    if (m_frame.m_hWnd)
        m_frame.DestroyWindow();
}

void ThemedControlsTest::ApplyTheme(COLORREF base)
{
    WriteProfileInt(u"Colors", u"B", int(base));
    m_manager.OnUpdateSystemColors();
}

COLORREF ThemedControlsTest::Pixel(HWND control, int x, int y)
{
    HWND top = GetAncestor(control, GA_ROOT);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r, t;
    GetWindowRect(control, &r);
    GetWindowRect(top, &t);
    return testsupport::SurfacePixel(GetWindowSurface(top), r.left - t.left + x, r.top - t.top + y);
}

COLORREF ThemedControlsTest::PaintedPixel(HWND control, int x, int y)
{
    HWND top = GetAncestor(control, GA_ROOT);
    // Without RDW_INVALIDATE, just the areas already marked invalid are painted. A control that
    // changed state but did not ask for a repaint keeps its old pixels here, whereas Pixel would
    // hide that.
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r, t;
    GetWindowRect(control, &r);
    GetWindowRect(top, &t);
    return testsupport::SurfacePixel(GetWindowSurface(top), r.left - t.left + x, r.top - t.top + y);
}

std::vector<COLORREF> ThemedControlsTest::Pixels(HWND control)
{
    HWND top = GetAncestor(control, GA_ROOT);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r, t;
    GetWindowRect(control, &r);
    GetWindowRect(top, &t);
    std::vector<COLORREF> out;
    // The loops run in screen coordinates, and the position is not part of the result, so equally
    // large controls at different places can be compared directly.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.push_back(testsupport::SurfacePixel(GetWindowSurface(top), x - t.left, y - t.top));
    return out;
}

void ThemedControlsTest::Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void ThemedControlsTest::RoutePointer(PointerEvent::Kind kind, POINT at)
{
    PointerEvent e;
    e.kind = kind;
    e.screen = at;
    RouteInputEvent(e);
    Pump();
}

void ThemedControlsTest::ClickAt(POINT at)
{
    RoutePointer(PointerEvent::Move, at);
    RoutePointer(PointerEvent::Press, at);
    RoutePointer(PointerEvent::Release, at);
}

void PasteWindow(cairo_t* cr, HWND window, const RECT& area)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HWND top = GetAncestor(window, GA_ROOT);
    RECT r, t;
    GetWindowRect(window, &r);
    GetWindowRect(top, &t);
    cairo_save(cr);
    // The clip limits the root's picture to the window. With area.left 30, root left 40 and window
    // left 50, the surface starts at 10 and the clip at 20, which shows surface column 10.
    cairo_rectangle(cr, r.left - area.left, r.top - area.top, RectWidth(r), RectHeight(r));
    cairo_clip(cr);
    cairo_set_source_surface(cr, GetWindowSurface(top), t.left - area.left, t.top - area.top);
    cairo_paint(cr);
    cairo_restore(cr);
}

std::u16string ItemText(CComboBox& combo, int index)
{
    CString text;
    combo.GetLBText(index, text);
    return std::u16string(text.GetString());
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // Channels are judged one by one and turned into int first, since an unsigned difference would
    // wrap. At tolerance 24, 0x40 and 0x58 are near, 0x40 and 0x59 are not.
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

} // namespace themedtest
