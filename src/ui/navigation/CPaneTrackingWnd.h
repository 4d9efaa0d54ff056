// CPaneTrackingWnd: the solid bar that shows where a dragged pane divider would land. It is a top-most
// tool window over the screen, owned by the divider, never activated, and lives only while the drag
// runs; the divider itself stays where it is until the mouse button is released.
#pragma once

#include "framework/CWnd.h"
#include "ui/navigation/LibraryExport.h"

class QRVN_UINAVIGATION_EXPORT CPaneTrackingWnd : public CWnd {
    DECLARE_DYNAMIC(CPaneTrackingWnd)
public:
    static constexpr const char16_t* kClassName = u"Afx:TrackingWnd";

    using CWnd::Create;
    // Shown over the rectangle (screen coordinates) without taking the activation.
    BOOL Create(const RECT& rect, CWnd* owner);
    // The colour the bar is painted in.
    static COLORREF GetColor();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
