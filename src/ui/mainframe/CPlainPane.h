// CPlainPane: the docking pane of the main window's plain children: its control id, minimum size and
// caption, filled with the window background and the caption written at the top, so a picture shows
// which pane stands where.
#pragma once

#include "ui/extensions/CVLDockablePane.h"
#include "ui/mainframe/LibraryExport.h"

class QRVN_UIMAINFRAME_EXPORT CPlainPane : public CVLDockablePane {
public:
    CPlainPane() = default;
    BOOL CreatePane(const CString& caption, CWnd* frame, const RECT& rect, UINT id, const CSize& minSize, BOOL visible);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
