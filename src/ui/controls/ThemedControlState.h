// ThemedControlState: the states the themed controls share when they paint from the visual
// manager's control colour set: whether the pointer is over a control, and its field frame colour.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "platform/window/MessageCore.h"
#include "ui/controls/LibraryExport.h"

struct ControlColorSet;

// The pointer is inside the control's client area and the window under it is the control (or, with
// children, one of its children).
QRVN_UICONTROLS_EXPORT bool IsPointerOver(HWND control, bool children);
// The focus is the control or, with children, one of its children.
bool HasFocusWithin(HWND control, bool children);
// A field's frame: disabled, else focused, else hot, else the plain frame colour of the set.
QRVN_UICONTROLS_EXPORT COLORREF ThemedFrameColor(const ControlColorSet& colors, bool enabled, bool focused, bool hot);
// The frame's width: two pixels for the focus, else one.
inline int ThemedFrameWidth(bool focused) { return focused ? 2 : 1; }
