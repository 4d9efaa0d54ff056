// CSplitterBar: the upright bar between a tree and a table that the user drags sideways. Over it the
// pointer is the sizing cursor; a press captures the pointer and the bar follows it, kept within the
// limits its owner gives; the release tells the owner the bar's new left edge (nothing when it ended
// where it began). A lost capture (Escape, another window taking the pointer) puts the bar back. It
// is drawn in its parent's background (or one it is given) with a one-pixel line at its right edge.
#pragma once

#include "framework/CWnd.h"
#include "ui/details/LibraryExport.h"

#include <functional>
#include <utility>

class QRVN_UIDETAILS_EXPORT CSplitterBar : public CWnd {
public:
    static constexpr int kWidth = 6;

    using CWnd::Create;
    BOOL Create(CWnd* parent, UINT id);
    // Places the bar with its left edge at x (the parent's client coordinates), top to bottom.
    void Place(int x, int top, int height);
    bool IsTracking() const { return m_grab >= 0; }
    // The bar's own background (kParentBackground: the one its parent gives its statics).
    static constexpr COLORREF kParentBackground = 0xFF000000;
    void SetBackground(COLORREF color);

    // The least and the greatest left edge the bar may take.
    std::function<std::pair<int, int>()> m_limits;
    // The bar was dropped at a new left edge.
    std::function<void(int x)> m_onMoved;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int LeftInParent() const;
    void MoveTo(int x);
    void Paint();

    int m_grab = -1; // the pointer's x in the bar while it is dragged
    int m_startX = 0;
    COLORREF m_background = kParentBackground;
};
