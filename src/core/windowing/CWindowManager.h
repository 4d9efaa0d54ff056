// CWindowManager: keeps the program's top-level windows consistent around modal dialogs and message
// boxes. It counts nested modal levels; only the outermost level acts: it disables the program's
// top-level windows, the main window (or its last active pop-up) and the edit frame, and remembers the
// window that had the focus and the top-level window that owns the modal state. The end of the
// outermost level (EndModalState below) enables again exactly what the begin disabled (a window that
// was already disabled, say an owner during a worker, keeps its state) and gives the focus back.
// EnterModalState brackets a box or dialog with one level. One instance, a member of the application
// object, reached through GetCoreWindows().windowManager. User-interface thread only.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <vector>

class QRVN_CORE_EXPORT CWindowManager {
public:
    CWindowManager();
    virtual ~CWindowManager();
    CWindowManager(const CWindowManager&) = delete;
    CWindowManager& operator=(const CWindowManager&) = delete;

    // enable FALSE begins one modal level for the owner window (null: the program's active owner
    // window, GetActiveOwnerWindow); enable TRUE ends one level, as EndModalState does. flag is 1 only
    // for the crash dialog (it also disables windows a plain modal state leaves alone); others pass 0.
    void BeginModalState(BOOL enable, HWND owner, int flag);
    // Ends one level; the outermost end restores the windows and the focus. An end without a level
    // is logged and changes nothing.
    void EndModalLevel();

    // Number of nested modal levels; 0 means no modal state. Never below 0.
    LONG GetModalCount() const { return m_modalCount; }
    bool IsInModalState() const { return m_modalCount > 0; }
    // The top-level window that owns the current modal state (brought to the front when the
    // program is started a second time), or null.
    HWND GetModalOwner() const { return m_modalOwner; }
    // The window that had the focus when the outermost level began, or null.
    HWND GetSavedFocus() const { return m_savedFocus; }
    // The window the modal state disabled as the owner (the main window or its last active pop-up).
    HWND GetDisabledWindow() const { return m_disabledWindow; }

    // Chooses which of the program's top-level windows the modal state disables (the item editors
    // and similar windows of the user interface). Without a test every visible top-level window of
    // the program is taken. The test sees each enabled top-level window once per outermost level.
    void SetModalWindowTest(std::function<bool(HWND)> test) { m_modalWindowTest = std::move(test); }

    // Parameter of the enumeration callback.
    struct EnumParam {
        CWindowManager* manager;
        BOOL enable;
    };
    // The window enumeration callback of the modal state (lParam: an EnumParam): "disable" disables a
    // top-level window the state manages and remembers it; "enable" enables it again when the state
    // had disabled it. Always continues.
    static BOOL EnableModalWindowsProc(HWND window, LPARAM param);

private:
    void DisableModalWindows();
    void EnableModalWindows();
    HWND ChooseModalOwner(HWND owner) const;
    HWND ChooseDisabledWindow() const;
    // Disables the window when it is enabled and records it in the list; false when nothing was done.
    bool DisableAndRecord(HWND window);
    // Enables the window when it is in the list (and removes it); false when it was not.
    bool EnableIfRecorded(HWND window);

    LONG m_modalCount = 0;
    HWND m_savedFocus = nullptr;
    HWND m_disabledWindow = nullptr;
    HWND m_modalOwner = nullptr;
    // Windows that the outermost level disabled itself: only these are enabled again.
    std::vector<HWND> m_disabledByState;
    std::function<bool(HWND)> m_modalWindowTest;
};

// Ends one modal level of the program's window manager (nothing without one); the outermost end
// enables again what the modal state disabled and gives the focus back to the window that had it.
QRVN_CORE_EXPORT void EndModalState();

// One modal level for the lifetime of the object: the program's window manager's BeginModalState with
// "disable", the owner and no flag, ended when the scope is left, also by an exception. The level is
// ended on the manager it was begun on, and only when one was begun: a scope made while the program
// had no window manager (tools, tests) ends nothing, not even a level begun by someone else meanwhile.
class QRVN_CORE_EXPORT EnterModalState {
public:
    explicit EnterModalState(HWND owner);
    ~EnterModalState();
    EnterModalState(const EnterModalState&) = delete;
    EnterModalState& operator=(const EnterModalState&) = delete;

private:
    CWindowManager* m_manager;
};
