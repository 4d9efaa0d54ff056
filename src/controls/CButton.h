// CButton: the framework's object of a "Button" control.
#pragma once

#include "controls/ControlStyles.h"
#include "controls/LibraryExport.h"
#include "framework/CWnd.h"

// Check, highlight and style live in the window, not in this object, so the calls need a created
// control.
class QRVN_CONTROLS_EXPORT CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    using CWnd::Create;
    BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    UINT GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, WPARAM(highlight)); }
    // The low 16 bits of a window style belong to the control's class: 0x50010003 gives 0x0003.
    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, LPARAM(redraw)); }
    // Goes the way of a user's click, so BN_CLICKED is sent, unlike with SetCheck.
    void Click() { SendMessage(BM_CLICK); }
};
