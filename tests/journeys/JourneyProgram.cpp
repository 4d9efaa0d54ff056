#include "journeys/JourneyProgram.h"

#include "app/CMainFrame.h"
#include "core/windowing/CoreWindows.h"
#include "featurepack/CMFCRibbonBar.h"
#include "framework/MenuTracking.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowPaint.h"
#include "support/ProgramStartAccount.h"
#include "support/db/CreatedDatabase.h"
#include "ui/mainframe/CMainWnd.h"

#include <iterator>

namespace journey {

JourneyProgram::JourneyProgram()
{
    testsupport::KeepBackupsOffUnlessChosen();
    // A journey is what a person does with the program: it starts on a database as the first start
    // leaves it (made once per built template and copied; a restart finds the one the journey used).
    dbtest::PlaceCreatedDefaultDatabase();
    app.SetProgramPath(QRVN_PROGRAM);
    app.SetCommandLine({});
    started = app.InitInstance();
}

JourneyProgram::~JourneyProgram()
{
    if (started && app.GetAppFrame())
        ::SendMessageW(app.GetAppFrame()->GetSafeHwnd(), WM_CLOSE, 0, 0);
    app.ExitInstance();
    // What is left is dropped; a window still waiting for its paint (an editor a failed test left open)
    // keeps offering WM_PAINT until it is validated, so the paint is validated instead of dispatched.
    MSG msg;
    for (int left = 100000; left > 0 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); --left)
        if (msg.message == WM_PAINT && msg.hwnd)
            ::ValidateRect(msg.hwnd, nullptr);
}

CMainWnd* JourneyProgram::OpenFromTray()
{
    ::SendMessageW(app.GetAppFrame()->GetSafeHwnd(), frame::kTrayNotify, frame::kTrayIconId, LPARAM(WM_LBUTTONUP));
    return dynamic_cast<CMainWnd*>(CWnd::FromHandlePermanent(GetCoreWindows().mainWindow));
}

void JourneyProgram::Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!app.PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
}

void JourneyProgram::Idle()
{
    Pump();
    app.UpdateCommandStatesOfWindows();
}

void JourneyProgram::Chord(WORD modifier, WORD key)
{
    for (const KeyEvent& event : {KeyEvent{KeyEvent::Down, modifier}, KeyEvent{KeyEvent::Down, key},
                                  KeyEvent{KeyEvent::Up, key}, KeyEvent{KeyEvent::Up, modifier}}) {
        if (event.vk == 0)
            continue;
        RouteKeyEvent(event);
        Pump();
    }
}

void JourneyProgram::Keys(std::initializer_list<WORD> keys)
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

void JourneyProgram::Type(const char16_t* text)
{
    for (const char16_t* c = text; *c; ++c) {
        const bool capital = *c >= u'A' && *c <= u'Z';
        const WORD vk = *c == u' ' ? VK_SPACE : WORD(capital ? *c : (*c >= u'a' && *c <= u'z') ? *c - ('a' - 'A') : *c);
        if (capital)
            RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_SHIFT});
        RouteKeyEvent(KeyEvent{KeyEvent::Down, vk, *c});
        RouteKeyEvent(KeyEvent{KeyEvent::Up, vk, *c});
        if (capital)
            RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_SHIFT});
        Pump();
    }
}

namespace {

void ClickWithButton(JourneyProgram& program, POINT screen, int button)
{
    // The pointer comes over the place first, as a hand moves it there. Each event is taken before the
    // next is routed, as the desktop delivers them: a list that held the pointer for its hot tracking
    // lets it go on the move, so the press goes to the window under the pointer.
    PointerEvent move;
    move.kind = PointerEvent::Move;
    move.screen = screen;
    RouteInputEvent(move);
    program.Pump();
    PointerEvent press = move;
    press.kind = PointerEvent::Press;
    press.button = button;
    RouteInputEvent(press);
    program.Pump();
    PointerEvent release = press;
    release.kind = PointerEvent::Release;
    RouteInputEvent(release);
    program.Pump();
}

} // namespace

void JourneyProgram::Click(POINT screen)
{
    ClickWithButton(*this, screen, 0);
}

void JourneyProgram::RightClick(POINT screen)
{
    ClickWithButton(*this, screen, 1);
}

void JourneyProgram::Drag(POINT from, POINT to)
{
    PointerEvent event;
    event.kind = PointerEvent::Move;
    event.screen = from;
    RouteInputEvent(event);
    Pump();
    // From the press on the events wait in the queue, as a hand's do: a drag that starts runs its own
    // loop, which takes them from there.
    event.kind = PointerEvent::Press;
    RouteInputEvent(event);
    event.kind = PointerEvent::Move;
    event.screen = POINT{from.x + 15, from.y + 1};
    RouteInputEvent(event);
    event.screen = to;
    RouteInputEvent(event);
    event.kind = PointerEvent::Release;
    RouteInputEvent(event);
    Pump();
}

bool JourneyProgram::ClickRibbon(CMainWnd& window, UINT command)
{
    return ClickRibbon(*window.GetRibbon(), command);
}

bool JourneyProgram::ClickRibbon(CMFCRibbonBar& ribbon, UINT command)
{
    for (int i = 0; i < ribbon.GetCategoryCount(); ++i) {
        CMFCRibbonCategory* category = ribbon.GetCategory(i);
        CMFCRibbonBaseElement* button = category->IsVisible() ? category->FindByID(command) : nullptr;
        if (!button)
            continue;
        if (ribbon.GetActiveCategory() != category)
            Click(ToScreen(ribbon, category->GetTab().GetRect().CenterPoint()));
        Click(ToScreen(ribbon, button->GetRect().CenterPoint()));
        return true;
    }
    return false;
}

POINT JourneyProgram::ToScreen(CWnd& wnd, POINT point)
{
    ::ClientToScreen(wnd.m_hWnd, &point);
    return point;
}

namespace {

char16_t g_nextMenuKey = 0;

void CALLBACK TypeIntoTrackedMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu[1] = {};
    if (g_nextMenuKey == 0 || GetTrackedMenuWindows(menu, 1) == 0)
        return;
    ::KillTimer(nullptr, id);
    ::PostMessageW(menu[0], WM_CHAR, WPARAM(g_nextMenuKey), 0);
    g_nextMenuKey = 0;
}

} // namespace

void TypeIntoNextMenu(char16_t key)
{
    g_nextMenuKey = key;
    ::SetTimer(nullptr, 0, 10, TypeIntoTrackedMenu);
}

bool MenuKeyTyped()
{
    return g_nextMenuKey == 0;
}

} // namespace journey
