// The real program as the journeys drive it: its own start-up (InitInstance) on the test's home,
// the main window opened from the notification-area icon, and raw keys and clicks routed as the
// backend routes them.
#pragma once

#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "core/windowing/CoreWindows.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/mainframe/CMainWnd.h"

#include <initializer_list>
#include <iterator>

namespace journey {

struct RunningProgram {
    RunningProgram()
    {
        app.SetProgramPath(QRVN_PROGRAM);
        app.SetCommandLine({});
        started = app.InitInstance();
    }
    ~RunningProgram()
    {
        if (started && app.GetAppFrame())
            ::SendMessageW(app.GetAppFrame()->GetSafeHwnd(), WM_CLOSE, 0, 0);
        app.ExitInstance();
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A click on the notification-area icon.
    CMainWnd* OpenFromTray()
    {
        ::SendMessageW(app.GetAppFrame()->GetSafeHwnd(), frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_LBUTTONUP));
        return dynamic_cast<CMainWnd*>(CWnd::FromHandlePermanent(GetCoreWindows().mainWindow));
    }
    void Pump()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
    }
    // The keys pressed in order and let go in reverse, each taken before the next, as a person does.
    void Keys(std::initializer_list<WORD> keys)
    {
        for (WORD key : keys) {
            RouteKeyEvent(KeyEvent{KeyEvent::Down, key});
            Pump();
        }
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
            RouteKeyEvent(KeyEvent{KeyEvent::Up, *key});
            Pump();
        }
    }
    void Chord(WORD modifier, WORD key) { Keys({modifier, key}); }
    void Click(POINT screen)
    {
        PointerEvent press;
        press.kind = PointerEvent::Press;
        press.screen = screen;
        RouteInputEvent(press);
        PointerEvent release = press;
        release.kind = PointerEvent::Release;
        RouteInputEvent(release);
        Pump();
    }
    // Clicks the ribbon's button of the command, on the shown tab that holds it; false when none does.
    bool ClickRibbon(CMainWnd& window, UINT command)
    {
        CMFCRibbonBar* ribbon = window.GetRibbon();
        for (int i = 0; i < ribbon->GetCategoryCount(); ++i) {
            CMFCRibbonCategory* category = ribbon->GetCategory(i);
            CMFCRibbonBaseElement* button = category->IsVisible() ? category->FindByID(command) : nullptr;
            if (!button)
                continue;
            if (ribbon->GetActiveCategory() != category)
                Click(ToScreen(*ribbon, category->GetTab().GetRect().CenterPoint()));
            Click(ToScreen(*ribbon, button->GetRect().CenterPoint()));
            return true;
        }
        return false;
    }
    static POINT ToScreen(CWnd& wnd, POINT point)
    {
        ::ClientToScreen(wnd.m_hWnd, &point);
        return point;
    }
    CApp app;
    BOOL started = FALSE;
};

} // namespace journey
