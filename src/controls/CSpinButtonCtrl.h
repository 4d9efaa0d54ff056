// CSpinButtonCtrl: the framework's object of a "msctls_updown32" control.
#pragma once

#include "controls/LibraryExport.h"
#include "controls/UpDownControl.h"
#include "framework/CWnd.h"

// The control itself holds the range, position, base and buddy; the methods exchange them by
// message.
class QRVN_CONTROLS_EXPORT CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The message wants the upper limit in the low word and the lower one in the high word, hence
    // the swapped order: SetRange(1, 10) sends 0x0001000A. Limits beyond a short need SetRange32.
    void SetRange(short low, short high) { SendMessage(UDM_SETRANGE, 0, MAKELONG(WORD(high), WORD(low))); }
    void SetRange32(int low, int high) { SendMessage(UDM_SETRANGE32, WPARAM(low), LPARAM(high)); }
    void GetRange32(int& low, int& high) const
    {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    }
    int SetPos32(int pos) { return int(SendMessage(UDM_SETPOS32, 0, LPARAM(pos))); }
    // Through failed, when given, the control tells whether the position could be read; a returned
    // 0 alone may be a real position.
    int GetPos32(BOOL* failed = nullptr) const { return int(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(failed))); }
    CWnd* SetBuddy(CWnd* buddy);
    HWND GetBuddyHwnd() const { return reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)); }
    BOOL SetAccel(int count, UDACCEL* accel) { return BOOL(SendMessage(UDM_SETACCEL, WPARAM(count), reinterpret_cast<LPARAM>(accel))); }
    int SetBase(int base) { return int(SendMessage(UDM_SETBASE, WPARAM(base))); }
};
