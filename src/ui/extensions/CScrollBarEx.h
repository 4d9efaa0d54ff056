// CScrollBarEx: a scroll-bar control that never takes the focus or keyboard input, for views that
// put drawn scroll bars (CustomScrollBar, installed with notify parent) in controls of their own.
#pragma once

#include "controls/CScrollBar.h"

class CScrollBarEx : public CScrollBar {
    DECLARE_DYNAMIC(CScrollBarEx)
public:
    CScrollBarEx() = default;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
