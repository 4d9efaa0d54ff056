// CHotKeyCtrl: the framework's object of a "msctls_hotkey32" control.
#pragma once

#include "controls/HotKeyControl.h"
#include "controls/LibraryExport.h"
#include "framework/CWnd.h"

class QRVN_CONTROLS_EXPORT CHotKeyCtrl : public CWnd {
    DECLARE_DYNAMIC(CHotKeyCtrl)
public:
    CHotKeyCtrl() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The key goes in the low byte and the modifiers in the high: 0x41 with HOTKEYF_CONTROL (0x02)
    // gives 0x0241.
    void SetHotKey(WORD virtualKey, WORD modifiers) { SendMessage(HKM_SETHOTKEY, MAKEWORD(BYTE(virtualKey), BYTE(modifiers))); }
    DWORD GetHotKey() const { return DWORD(SendMessage(HKM_GETHOTKEY)); }
    void GetHotKey(WORD& virtualKey, WORD& modifiers) const
    {
        // The reverse of SetHotKey: 0x0241 splits into key 0x41 and modifiers 0x02.
        DWORD value = GetHotKey();
        virtualKey = LOBYTE(value);
        modifiers = HIBYTE(value);
    }
    // The first argument takes HKCOMB_ flags, the second the HOTKEYF_ flags added when the user
    // enters one of those combinations.
    void SetRules(WORD invalidCombinations, WORD modifiers) { SendMessage(HKM_SETRULES, invalidCombinations, MAKELONG(modifiers, 0)); }
};
