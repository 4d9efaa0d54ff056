// CWindowManager: keeps the program's top-level windows consistent around modal dialogs and message
// boxes. It counts nested modal levels; only the outermost level acts: it disables the program's
// top-level windows, the main window (or its last active pop-up) and the edit frame, and remembers the
// window that had the focus and the top-level window that owns the modal state, so that the end of
// the state (EndModalState, WindowHelpers.h) can restore everything. One instance, a member of the
// application object, reached through GetCoreContext().windowManager. User-interface thread only.
#pragma once

#include "PlatformTypes.h"

#include <functional>
#include <vector>

class CWindowManager {
public:
    CWindowManager();
    virtual ~CWindowManager();
    CWindowManager(const CWindowManager&) = delete;
    CWindowManager& operator=(const CWindowManager&) = delete;

    // enable FALSE begins one modal level for the owner window (null: the program's active owner
    // window); enable TRUE ends one level exactly as EndModalState does. flag 1 (the crash dialog
    // only) also disables windows that a plain modal state leaves enabled; every other caller passes 0.
    void BeginModalState(BOOL enable, HWND owner, int flag);

    // Number of nested modal levels; 0 means no modal state. Never below 0.
    LONG GetModalCount() const { return m_modalCount; }
    bool IsInModalState() const { return m_modalCount > 0; }
    // The top-level window that owns the current modal state (brought to the front when the
    // program is started a second time), or null.
    HWND GetModalOwner() const { return m_modalOwner; }
    // The window that had the focus when the outermost level began, or null.
    HWND GetSavedFocus() const { return m_savedFocus; }
    // The window the modal state disabled as the main window (or its last active pop-up), or null.
    HWND GetDisabledWindow() const { return m_disabledWindow; }

    // Chooses which of the program's top-level windows the modal state disables (the item editors
    // and similar windows of the user interface). Without a test every visible top-level window
    // of the program that is enabled is taken. The test sees each top-level window once.
    void SetModalWindowTest(std::function<bool(HWND)> test) { m_modalWindowTest = std::move(test); }

    // The window enumeration callback of the modal state: with enable 0 disables a top-level window
    // the state manages and remembers it; with enable 1 re-enables the remembered windows. lParam
    // is the window manager. Always continues.
    static BOOL EnableModalWindowsProc(HWND window, LPARAM param);

    // Steps of the end of the outermost level, used by EndModalState.
    // Lowers the count by one (never below 0) and returns the new count; a call without a level
    // to end is logged and returns -1.
    LONG DecrementModalCount();
    // Re-enables the top-level windows that the outermost level disabled.
    void EnableModalWindows();
    HWND TakeDisabledWindow();
    HWND TakeSavedFocus();
    void ClearModalOwner() { m_modalOwner = nullptr; }

private:
    void DisableModalWindows();
    HWND ChooseModalOwner(HWND owner) const;
    HWND ChooseDisabledWindow() const;

    LONG m_modalCount = 0;
    HWND m_savedFocus = nullptr;
    HWND m_disabledWindow = nullptr;
    HWND m_modalOwner = nullptr;
    // Windows that the outermost level disabled itself: only these are enabled again, so a window
    // that something else disabled (an owner during a worker) keeps its state.
    std::vector<HWND> m_disabledTopLevel;
    std::function<bool(HWND)> m_modalWindowTest;
};
