// ButtonControl: the "Button" window class: push and default push buttons, check boxes (2- and
// 3-state, automatic or not), radio buttons (automatic ones keep their group to one checked), group
// boxes and owner-drawn buttons.
// A click is a press and a release inside the button (mouse) or Space pressed and released; a press
// released outside does not click. BN_CLICKED follows every click, after an automatic button has
// changed its check; BM_SETCHECK never notifies. BN_SETFOCUS and BN_KILLFOCUS come with BS_NOTIFY,
// BN_DOUBLECLICKED with BS_NOTIFY, radio buttons and owner-drawn buttons.
#pragma once

#include "controls/LibraryExport.h"
#include "platform/window/MessageCore.h"

QRVN_CONTROLS_EXPORT LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the class (once per process).
QRVN_CONTROLS_EXPORT void RegisterButtonClass();
