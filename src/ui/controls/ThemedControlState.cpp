/*
 * Reads hover and focus from the system at each call, so no state is kept between paints, and
 * picks a frame colour by fixed priority.
 */
#include "ui/controls/ThemedControlState.h"

#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "ui/extensions/FlatPalette.h"

bool IsPointerOver(HWND control, bool children)
{
    POINT cursor{};
    if (!control || !GetCursorPos(&cursor))
        return false;
    POINT local = cursor;
    ScreenToClient(control, &local);
    RECT client;
    GetClientRect(control, &client);
    if (!PtInRect(&client, local))
        return false;
    // Another window may cover the control at this point, so the rectangle test alone would report
    // a false hover.
    HWND under = WindowFromPoint(cursor);
    return under == control || (children && under && IsChild(control, under));
}

bool HasFocusWithin(HWND control, bool children)
{
    HWND focus = GetFocus();
    return focus && (focus == control || (children && IsChild(control, focus)));
}

COLORREF ThemedFrameColor(const ControlColorSet& colors, bool enabled, bool focused, bool hot)
{
    if (!enabled)
        return colors.frameDisabled;
    if (focused)
        return colors.focusFrame;
    return hot ? colors.frameHot : colors.frame;
}
