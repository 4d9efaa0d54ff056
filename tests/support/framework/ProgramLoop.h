// PumpAsTheProgramLoop: what is queued, taken as the program's message loop takes it: each message offered
// to the windows of its top-level window first (their accelerators, the ribbon's key tips), then translated
// (key presses give their characters) and dispatched.
#pragma once

#include "framework/CWnd.h"

namespace testsupport {

inline void PumpAsTheProgramLoop()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd && CWnd::WalkPreTranslateTree(::GetAncestor(msg.hwnd, GA_ROOT), &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace testsupport
