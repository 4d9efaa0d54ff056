// CDockablePane: a pane the frame docks along one side of its client area. The program's panes never
// float; their size follows the dividers around them.
#pragma once

#include "featurepack/CBasePane.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CDockablePane : public CBasePane {
    DECLARE_DYNAMIC(CDockablePane)
public:
    CDockablePane() = default;

    using CBasePane::Create;
    // A child of the frame with the caption as its window text.
    virtual BOOL Create(LPCWSTR caption, CWnd* parent, const RECT& rect, BOOL hasGripper, UINT id,
                        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The divider a container manager puts between this pane and a pane inserted next to it (the
    // manager owns it; the default is the framework's own divider).
    virtual CPaneDivider* CreateInsertedDivider();
};
