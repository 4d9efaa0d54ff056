// CPaneDivider: the bar between docked panes, dragged with the mouse to share the room between them.
// An inner divider lies between two panes of one strip and belongs to the strip's container manager;
// the default divider of a strip lies between the strip and the frame's client area and owns the
// strip's manager. A drag captures the mouse and moves the divider live, within the offsets the
// manager allows and in its steps. Its width is the framework's default at creation.
#pragma once

#include "featurepack/CBasePane.h"
#include "featurepack/LibraryExport.h"

#include <memory>

class CDockablePane;
class CPaneContainerManager;

class QRVN_FEATUREPACK_EXPORT CPaneDivider : public CBasePane {
    DECLARE_DYNAMIC(CPaneDivider)
public:
    CPaneDivider();
    ~CPaneDivider() override;

    // The width of every divider created from now on (4 unless a visual manager changes it).
    static int m_nDefaultWidth;

    using CBasePane::CreateEx;
    // A horizontal divider lies between an upper and a lower pane and moves up and down.
    BOOL CreateEx(BOOL horizontal, const RECT& rect, CWnd* parent, UINT id, CPaneContainerManager* manager);
    BOOL IsHorizontal() const { return m_bHorizontal; }
    // A strip docked again on another side turns its divider.
    void SetHorizontal(BOOL on) { m_bHorizontal = on; }
    int GetWidth() const { return m_nWidth; }

    CPaneContainerManager* GetContainerManager() const { return m_pContainerManager; }
    // A default divider owns the container manager of its strip.
    void SetOwnedContainerManager(std::unique_ptr<CPaneContainerManager> manager);
    BOOL IsDefault() const { return m_pOwnedManager != nullptr; }
    // Whether a drag is under way.
    BOOL IsTracking() const { return m_bTracking; }

    // Makes the default divider of a pane the frame docks, and names its control id; null gives the
    // framework's own divider. The program gives its panes' dividers their ids, limits and look.
    using Factory = CPaneDivider* (*)(CDockablePane* pane, UINT& id);
    static void SetFactory(Factory factory) { s_factory = factory; }
    static Factory GetFactory() { return s_factory; }

protected:
    // The bounds of a drag as the docking or container manager gave them, offsets from where the
    // divider is now: a divider may narrow them.
    virtual void LimitOffsets(int& minOffset, int& maxOffset) {}
    // The bounds and step of a drag from where the divider is now (the managers' and LimitOffsets').
    void AskOffsets();
    int GetMinOffset() const { return m_nMinOffset; }
    int GetMaxOffset() const { return m_nMaxOffset; }
    int GetStep() const { return m_nStep; }
    // Moves the divider and the panes beside it by the offset (right or down when positive), through
    // the docking manager for a default divider, else through its container manager.
    void MoveBy(int offset);
    // A divider that draws its drag its own way marks it under way and over here.
    void SetTracking(BOOL on) { m_bTracking = on; }
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDownMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Moves the divider to the offset from where the drag began (snapped and kept within bounds).
    void MoveTo(int offset);
    void EndTracking();

    BOOL m_bHorizontal = FALSE;
    int m_nWidth = 4;
    CPaneContainerManager* m_pContainerManager = nullptr;
    std::unique_ptr<CPaneContainerManager> m_pOwnedManager;
    BOOL m_bTracking = FALSE;
    POINT m_ptStart{0, 0};
    int m_nMinOffset = 0;
    int m_nMaxOffset = 0;
    int m_nStep = 1;
    int m_nApplied = 0; // the offset already applied in this drag
    static Factory s_factory;
};
