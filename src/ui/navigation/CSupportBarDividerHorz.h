// CSupportBarDividerHorz: the divider between two shown bars of the support pane. A drag shows a solid
// bar where it would go (CPaneTrackingWnd), kept so that both bars keep their least heights and, under
// the date navigator, moving a row of months at a time; the release moves it there: the bar above
// takes what the bar below gives. Escape, a lost capture or a cancelled mode end the drag where it
// began.
#pragma once

#include "framework/CWnd.h"
#include "framework/Geometry.h"
#include "ui/navigation/LibraryExport.h"

#include <memory>

class CPaneTrackingWnd;
class CSupportBarManager;

class QRVN_UINAVIGATION_EXPORT CSupportBarDividerHorz : public CWnd {
public:
    static constexpr const char16_t* kClassName = u"Qrvn:SupportBarDivider";

    explicit CSupportBarDividerHorz(CSupportBarManager& owner);
    ~CSupportBarDividerHorz() override;

    using CWnd::Create;
    // A hidden child of the support pane.
    BOOL Create(CWnd* pane);
    // The bars above and below it (supportpart::), as the pane's layout placed it.
    void SetBars(int upper, int lower)
    {
        m_upper = upper;
        m_lower = lower;
    }
    int GetUpper() const { return m_upper; }
    int GetLower() const { return m_lower; }
    bool IsTracking() const { return m_tracking; }
    // The bar of the drag under way (null when none) and where it is, in screen coordinates.
    CPaneTrackingWnd* GetTrackingWnd() const { return m_tracker.get(); }
    const CRect& GetTrackedRect() const { return m_dragRect; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void StartTracking();
    void TrackTo(POINT screen);
    // Ends the drag; with move, the divider goes where the bar is.
    void StopTracking(bool move);

    CSupportBarManager& m_owner;
    int m_upper = -1, m_lower = -1;
    std::unique_ptr<CPaneTrackingWnd> m_tracker;
    CRect m_dragRect, m_dragBounds;
    int m_step = 0;
    bool m_tracking = false;
};
