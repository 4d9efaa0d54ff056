// CProgressCtrl: the framework's object of a "msctls_progress32" control.
#pragma once

#include "controls/LibraryExport.h"
#include "controls/ProgressControl.h"
#include "framework/CWnd.h"

// Range, position, step and colours live in the control, and the setters that return a value give
// the previous one for position, step and colours.
class QRVN_CONTROLS_EXPORT CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Widens the ends and takes the 32-bit message, so both range calls share one path.
    void SetRange(short low, short high) { SetRange32(low, high); }
    void SetRange32(int low, int high) { SendMessage(PBM_SETRANGE32, WPARAM(low), LPARAM(high)); }
    void GetRange(int& low, int& high) const;
    int GetPos() const { return int(SendMessage(PBM_GETPOS)); }
    int SetPos(int pos) { return int(SendMessage(PBM_SETPOS, WPARAM(pos))); }
    // Moves by the delta from the current position, while StepIt moves by the step set with
    // SetStep.
    int OffsetPos(int delta) { return int(SendMessage(PBM_DELTAPOS, WPARAM(delta))); }
    int SetStep(int step) { return int(SendMessage(PBM_SETSTEP, WPARAM(step))); }
    int GetStep() const { return int(SendMessage(PBM_GETSTEP)); }
    int StepIt() { return int(SendMessage(PBM_STEPIT)); }
    // The bar needs PBS_MARQUEE for this; the interval is the time between animation steps in
    // milliseconds.
    BOOL SetMarquee(BOOL on, UINT interval) { return BOOL(SendMessage(PBM_SETMARQUEE, WPARAM(on), LPARAM(interval))); }
    int SetState(int state) { return int(SendMessage(PBM_SETSTATE, WPARAM(state))); }
    int GetState() const { return int(SendMessage(PBM_GETSTATE)); }
    COLORREF SetBarColor(COLORREF color) { return COLORREF(SendMessage(PBM_SETBARCOLOR, 0, LPARAM(color))); }
    COLORREF SetBkColor(COLORREF color) { return COLORREF(SendMessage(PBM_SETBKCOLOR, 0, LPARAM(color))); }
};
