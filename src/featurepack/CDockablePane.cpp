/*
 * Creates a pane as a child window, adding WS_CHILD whatever style is passed, and supplies the
 * default divider, allocated for the caller to own.
 */
#include "featurepack/CDockablePane.h"

#include "featurepack/CBaseTabbedPane.h"
#include "featurepack/CPaneDivider.h"

IMPLEMENT_DYNAMIC(CDockablePane, CBasePane)
IMPLEMENT_DYNAMIC(CBaseTabbedPane, CDockablePane)

BOOL CDockablePane::Create(LPCWSTR caption, CWnd* parent, const RECT& rect, BOOL, UINT id, DWORD style)
{
    return CWnd::Create(nullptr, caption, style | WS_CHILD, rect, parent, id);
}

CPaneDivider* CDockablePane::CreateInsertedDivider() { return new CPaneDivider; }
