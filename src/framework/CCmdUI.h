// CCmdUI: one user-interface element (a menu item, a dialog bar's control) whose state a command's
// update handler sets: enabled, checked, radio-marked, its text. DoUpdate offers the element to a
// command target with CN_UPDATE_COMMAND_UI; an element nobody handled is disabled when asked, unless a
// command handler exists for its id.
#pragma once

#include "framework/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/MessageCore.h"

class CCmdTarget;
class CWnd;

class QRVN_FRAMEWORK_EXPORT CCmdUI {
public:
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;       // the menu item's position
    HMENU m_pMenu = nullptr; // the menu being updated, or null
    HMENU m_pSubMenu = nullptr;
    HWND m_pOther = nullptr; // the control being updated, or null
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1); // 0 off, 1 on, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCWSTR text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Offers the element to the target; FALSE when nobody handled it. With disableIfNoHandler an
    // element without an update handler and without a command handler is disabled.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// What a command offers along a target's route, for the elements that show it without being a CCmdUI
// of their own (ribbon buttons, context-menu items): its update handler's answer, and disabled when no
// command handler on the route runs it, whatever an update handler said. A command that would do
// nothing is never offered; a handler added for it enables it by itself.
struct CommandOffer {
    BOOL enabled = TRUE;
    int check = -1;         // -1 when no update handler set it
    BOOL handled = FALSE;   // a command handler on the route runs it
    BOOL updated = FALSE;   // an update handler answered
    BOOL updateEnabled = TRUE; // what the update handler said (TRUE without one)
    BOOL hasText = FALSE;   // the update handler gave the element a text of the moment
    CString text;
};
QRVN_FRAMEWORK_EXPORT CommandOffer QueryCommandOffer(CCmdTarget& target, UINT id);
