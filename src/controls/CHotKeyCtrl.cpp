/*
 * Creates the hot key window, with no caption, after registering its class.
 */
#include "controls/CHotKeyCtrl.h"

IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)

BOOL CHotKeyCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterHotKeyClass();
    return CWnd::Create(HOTKEY_CLASSW, nullptr, style, rect, parent, id);
}
