/*
 * Creates a static control, registering its window class first so that the creation finds it.
 */
#include "controls/CStatic.h"

#include "controls/StaticControl.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterStaticClass();
    return CWnd::Create(WC_STATICW, text, style, rect, parent, id);
}
