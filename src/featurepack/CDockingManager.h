// CDockingManager: the docking of a frame. Docked panes lie around the frame's client area in strips,
// one strip per DockPane, in the order they were docked: the first strip takes its side of the whole
// frame, the next its side of what is left, and so on. Each strip is as wide (left, right) or as high
// (top, bottom) as it was made or dragged, at least its panes' minimum; its default divider separates
// it from the client area; a strip whose panes are all hidden takes no room. What is left is the
// client area, where the frame's first pane window (the view) goes. A frame laid out right to left
// (WS_EX_LAYOUTRTL) mirrors the sides: a strip docked left lies at the right.
#pragma once

#include "featurepack/CBasePane.h"
#include "featurepack/LibraryExport.h"

#include <vector>

class CDockablePane;
class CFrameWndEx;
class CPaneContainerManager;

// The control id of the frame's view, which the layout puts in the client area.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class QRVN_FEATUREPACK_EXPORT CDockingManager {
public:
    explicit CDockingManager(CFrameWndEx* site) : m_pSite(site) {}
    ~CDockingManager();
    CDockingManager(const CDockingManager&) = delete;
    CDockingManager& operator=(const CDockingManager&) = delete;

    void EnableDocking(DWORD alignment) { m_dwEnabledAlignment |= alignment & CBRS_ALIGN_ANY; }
    BOOL AddPane(CBasePane* pane);
    // Docks an added pane in a new strip on the side (a CBRS_ALIGN_ bit docking is enabled for).
    BOOL DockPane(CDockablePane* pane, DWORD alignment);
    void ShowPane(CBasePane* pane, BOOL show, BOOL delay);
    // Moves the strip that holds the docked pane to another side, laid out last, with that extent
    // (the preview pane going from the right to the bottom); FALSE when the pane is not docked.
    BOOL RedockPane(const CDockablePane* pane, DWORD alignment, int extent);
    // The extent of the strip that holds the pane.
    void SetStripExtent(const CDockablePane* pane, int extent);
    void RecalcLayout();

    const CRect& GetClientAreaRect() const { return m_rectClientArea; }
    const std::vector<CBasePane*>& GetPanes() const { return m_panes; }
    // The container manager of the strip that holds the pane, or null.
    CPaneContainerManager* FindContainerManager(const CDockablePane* pane) const;

    // A strip's default divider: the bounds of a drag, and the move.
    void GetMinMaxOffset(const CPaneDivider* divider, int& minOffset, int& maxOffset) const;
    // The offset is toward the screen's right (or bottom), as a dragged divider moves.
    void MoveDefaultDivider(const CPaneDivider* divider, int offset);
    // The same with the offset in the window's own sense: in a mirrored (right-to-left) window a
    // pane docked at the left stands at the right, and a layout that narrows it moves toward the right.
    void MoveDefaultDividerUnmirrored(const CPaneDivider* divider, int offset);

private:
    struct Strip {
        DWORD alignment;
        CPaneDivider* divider; // owns the strip's container manager
        int extent;            // width of a left or right strip, height of a top or bottom one
    };
    const Strip* FindStrip(const CPaneDivider* divider) const;
    static bool IsVertical(DWORD alignment) { return alignment == CBRS_ALIGN_LEFT || alignment == CBRS_ALIGN_RIGHT; }
    // The side a strip takes on screen: left and right swapped in a right-to-left frame.
    DWORD ShownAlignment(const Strip& strip) const;
    int MinExtent(const Strip& strip) const;

    CFrameWndEx* m_pSite;
    DWORD m_dwEnabledAlignment = 0;
    std::vector<CBasePane*> m_panes;
    std::vector<Strip> m_strips;
    CRect m_rectClientArea;
};
