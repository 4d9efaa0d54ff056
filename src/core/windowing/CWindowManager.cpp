/*
 * Disables windows when the first modal level begins and restores them when the last one ends; the
 * levels between only move m_modalCount. Both directions share m_disabledByState: DisableAndRecord
 * adds just the windows it really disabled, and EnableIfRecorded enables just those.
 * EnterModalState pairs the two calls for a scope.
 */
#include "core/windowing/CWindowManager.h"

#include "core/log/CLogMan.h"
#include "core/windowing/CoreWindows.h"
#include "platform/window/MessageCore.h"
#include "core/windowing/WindowHelpers.h"

#include <algorithm>

CWindowManager::CWindowManager() = default;

CWindowManager::~CWindowManager() = default;

void CWindowManager::BeginModalState(BOOL enable, HWND owner, int flag)
{
    if (enable) {
        EndModalLevel();
        return;
    }
    (void)flag; // the windows that only the crash dialog disables belong to the user interface
    if (++m_modalCount > 1)
        return;

    // Read before any window is disabled, since disabling can take the focus away.
    m_savedFocus = GetFocus();
    // Chosen before ChooseDisabledWindow, which compares this owner with the main window.
    m_modalOwner = ChooseModalOwner(owner);
    DisableModalWindows();
    const CCoreWindows& windows = GetCoreWindows();
    // The enumeration may have disabled the edit frame already; DisableAndRecord then does
    // nothing, so no window is listed twice.
    if (windows.editFrame && IsWindow(windows.editFrame))
        DisableAndRecord(windows.editFrame);
    m_disabledWindow = ChooseDisabledWindow();
    if (m_disabledWindow)
        DisableAndRecord(m_disabledWindow);
}

void CWindowManager::EndModalLevel()
{
    if (m_modalCount <= 0) {
        // A level that was never begun: counting below zero would make the next begin act as
        // nested and the end after it restore windows while a box is still up.
        QLOG_LINE(u"The end of a modal state without its begin was ignored.", 2);
        return;
    }
    if (--m_modalCount > 0)
        return;

    // Windows are enabled before the focus is given back, because a disabled window cannot take
    // it.
    EnableModalWindows();
    const CCoreWindows& windows = GetCoreWindows();
    if (windows.mainWindow && IsWindow(windows.mainWindow) && !IsWindowEnabled(windows.mainWindow))
        EnableIfRecorded(windows.mainWindow);
    if (windows.editFrame && IsWindow(windows.editFrame)) {
        EnableIfRecorded(windows.editFrame);
        SendMessageW(windows.editFrame, WM_IDLEUPDATECMDUI, TRUE, 0); // refresh the dialog bar's controls
    }
    if (m_disabledWindow) {
        EnableIfRecorded(m_disabledWindow);
        m_disabledWindow = nullptr;
    }
    // Windows that went away meanwhile are simply forgotten.
    m_disabledByState.clear();
    m_modalOwner = nullptr;
    HWND focus = m_savedFocus;
    // Cleared before SetFocus, which runs window procedures: a modal level begun from one of them
    // then starts from a clean state.
    m_savedFocus = nullptr;
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

void EndModalState()
{
    if (CWindowManager* manager = GetCoreWindows().windowManager)
        manager->EndModalLevel();
}

EnterModalState::EnterModalState(HWND owner) : m_manager(GetCoreWindows().windowManager)
{
    if (m_manager)
        m_manager->BeginModalState(FALSE, owner, 0);
}

EnterModalState::~EnterModalState()
{
    if (m_manager)
        m_manager->EndModalLevel();
}

BOOL CWindowManager::EnableModalWindowsProc(HWND window, LPARAM param)
{
    auto* p = reinterpret_cast<EnumParam*>(param);
    if (!p || !p->manager)
        return TRUE;
    CWindowManager& manager = *p->manager;
    if (p->enable) {
        // Neither visibility nor the window test is asked on the way back, so a window hidden
        // since the begin is still enabled again.
        manager.EnableIfRecorded(window);
        return TRUE;
    }
    if (!IsWindowVisible(window) || !IsWindowEnabled(window))
        return TRUE;
    if (manager.m_modalWindowTest && !manager.m_modalWindowTest(window))
        return TRUE;
    manager.DisableAndRecord(window);
    return TRUE;
}

void CWindowManager::DisableModalWindows()
{
    EnumParam param{this, FALSE};
    EnumWindows(EnableModalWindowsProc, reinterpret_cast<LPARAM>(&param));
}

void CWindowManager::EnableModalWindows()
{
    EnumParam param{this, TRUE};
    EnumWindows(EnableModalWindowsProc, reinterpret_cast<LPARAM>(&param));
}

HWND CWindowManager::ChooseModalOwner(HWND owner) const
{
    if (!owner || !IsWindow(owner))
        return GetActiveOwnerWindow();
    // A pop-up owns the modal state itself. Any other window is replaced by the main window when
    // it is that window or lies inside it, else by its own top-level ancestor.
    if (GetWindowLongPtrW(owner, GWL_STYLE) & static_cast<LONG_PTR>(static_cast<LONG>(WS_POPUP)))
        return owner;
    HWND mainWindow = GetCoreWindows().mainWindow;
    if (mainWindow && (owner == mainWindow || IsChild(mainWindow, owner)))
        return mainWindow;
    return GetAncestor(owner, GA_ROOT);
}

HWND CWindowManager::ChooseDisabledWindow() const
{
    HWND mainWindow = GetCoreWindows().mainWindow;
    if (!mainWindow || !IsWindow(mainWindow))
        return nullptr;
    // With the main window as owner, the pop-up last active over it is the one to block; with any
    // other owner it is the main window.
    if (m_modalOwner == mainWindow)
        return GetLastActivePopup(mainWindow); // the main window itself when it has no pop-up open
    return mainWindow;
}

bool CWindowManager::DisableAndRecord(HWND window)
{
    if (!window || !IsWindowEnabled(window))
        return false;
    EnableWindow(window, FALSE);
    m_disabledByState.push_back(window);
    return true;
}

bool CWindowManager::EnableIfRecorded(HWND window)
{
    auto it = std::find(m_disabledByState.begin(), m_disabledByState.end(), window);
    if (it == m_disabledByState.end())
        return false;
    // Removed before the window is enabled, so the overlapping passes of EndModalLevel handle each
    // window once, and a window that is gone just drops out.
    m_disabledByState.erase(it);
    if (IsWindow(window))
        EnableWindow(window, TRUE);
    return true;
}
