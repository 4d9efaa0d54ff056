// CPaneDividerEx: the program's pane divider. A drag does not move the panes at once: a solid bar
// (CPaneTrackingWnd) shows where the divider would go, kept within the divider's limits and, under a
// pane that sizes itself in steps, in whole steps; the release moves the divider there and, in the
// main window, lets the main window lay its panes out again. Escape, a lost capture or a cancelled
// mode end the drag where it began. The divider also remembers whether it is meant to be shown.
#pragma once

#include "featurepack/CPaneDivider.h"
#include "framework/Geometry.h"
#include "ui/navigation/LibraryExport.h"

#include <memory>

class CPaneTrackingWnd;

class QRVN_UINAVIGATION_EXPORT CPaneDividerEx : public CPaneDivider {
    DECLARE_DYNAMIC(CPaneDividerEx)
public:
    CPaneDividerEx();
    ~CPaneDividerEx() override;

    // Whether the divider is to be shown whenever its panes are (follows showing and hiding).
    BOOL IsShown() const { return m_shown; }
    void SetShown(BOOL shown) { m_shown = shown; }
    // The bar of the drag under way (null when none) and where it is, in screen coordinates.
    CPaneTrackingWnd* GetTrackingWnd() const { return m_tracker.get(); }
    const CRect& GetTrackedRect() const { return m_dragRect; }
    const CRect& GetDragBounds() const { return m_dragBounds; }
    // Where the bar goes from where it is for the pointer (screen coordinates), within the bounds: a
    // vertical divider or one without steps centred on the pointer; with steps, a whole step at a time
    // once the pointer is more than half a step away (straight to the top bound when less than half
    // a step below it).
    static CRect NextTrackedRect(const CRect& now, const CRect& bounds, POINT cursor, BOOL horizontal, int width,
                                 int step);

protected:
    // Ends a drag: with move, the divider goes where the bar is. Nothing when no drag runs.
    virtual void StopTracking(BOOL move);
    // Before the release moves the divider in the main window (offset: how far it will move).
    virtual void OnBeforeReleaseMove(int offset) {}
    // After a drag ended (moved or not).
    virtual void OnTrackingStopped() {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void StartTracking();
    void TrackTo(POINT screen);
    void Release();
    // Where the bar's top-left is against the divider's, along the divider's axis.
    int TrackedOffset() const;
    bool InMainWindow() const;

    std::unique_ptr<CPaneTrackingWnd> m_tracker;
    CRect m_dragRect;
    CRect m_dragBounds;
    BOOL m_shown = TRUE;
};
