/*
 * Fills the client area with one colour; a null set, like one not in force, paints nothing.
 */
#include "ui/controls/ThemedBackground.h"

#include "draw/FlatShapes.h"
#include "platform/window/MessageCore.h"
#include "ui/extensions/FlatPalette.h"

BOOL EraseThemedBackground(HWND control, HDC dc, const ControlColorSet* colors, COLORREF background)
{
    if (colors && colors->inForce) {
        RECT client;
        GetClientRect(control, &client);
        FillSolid(dc, client, background);
    }
    return TRUE;
}
