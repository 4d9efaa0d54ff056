// The month-calendar engine hosted as the navigator bar will host it: a child window that forwards
// paint, size, pointer, key and timer events to a navigator engine, under a top-level window that
// records the engine's notifications (code, action, date).
#pragma once

#include "draw/FlatShapes.h"
#include "draw/WindowSurfaces.h"
#include "framework/CWnd.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/calendar/CDatePickerManEx.h"
#include "ui/controls/CBaseWnd.h"

#include <vector>

namespace pickertest {

inline COleDateTime DateOf(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

// Runs the posted messages of the thread.
inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct Told {
    UINT code = 0;
    int action = 0;
    COleDateTime date;
};

inline bool IsCalendarId(UINT_PTR id) { return id == kDatePickerId || id == CDatePickerManEx::kNavigatorId; }

// A top-level window at a known place on the screen that keeps the notifications it is sent.
class CNotifySink : public CWnd {
public:
    std::vector<Told> told;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY && IsCalendarId(reinterpret_cast<const NMHDR*>(lParam)->idFrom)) {
            const auto* record = reinterpret_cast<const NMDATEPICKNOTIFY*>(lParam);
            told.push_back(Told{record->hdr.code, record->action, COleDateTime(record->date)});
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CNavigatorHost : public CWnd {
public:
    CDatePickerManEx engine;

    BOOL Make(CWnd* parent, const RECT& rect)
    {
        if (!CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, rect, parent, CDatePickerManEx::kNavigatorId))
            return FALSE;
        engine.SetMargins(RECT{0, 2, 2, 0});
        if (!engine.LoadSettings(m_hWnd))
            return FALSE;
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        engine.RecalcGrid(client.right, client.bottom, TRUE);
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            FillSolid(dc, client, engine.GetBackgroundColor());
            for (int month = 0; month < engine.GetMonthCount(); ++month)
                engine.DrawMonth(dc, month);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN: engine.OnLButtonDown(point); return 0;
        case WM_LBUTTONUP: engine.OnLButtonUp(point); return 0;
        case WM_MOUSEMOVE:
            if (wParam & MK_LBUTTON)
                engine.OnMouseMove(point);
            return 0;
        case WM_RBUTTONDOWN: engine.OnRButtonDown(); return 0;
        case WM_TIMER:
            if (engine.OnTimer(UINT_PTR(wParam)))
                return 0;
            break;
        case WM_SIZE: engine.RecalcGrid(LOWORD(lParam), HIWORD(lParam), FALSE); break;
        default: break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace pickertest
