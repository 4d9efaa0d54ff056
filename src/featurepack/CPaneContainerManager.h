// CPaneContainerManager: the panes of one strip of docked panes, the dividers between them and the
// tree of containers that lays them out. The manager belongs to the strip's default divider and to
// the dock site (the frame) whose children the panes and dividers are.
#pragma once

#include "featurepack/CPaneContainer.h"
#include "featurepack/LibraryExport.h"
#include "framework/CObject.h"

#include <memory>
#include <vector>

class CDockablePane;
class CWnd;

class QRVN_FEATUREPACK_EXPORT CPaneContainerManager : public CObject {
    DECLARE_DYNAMIC(CPaneContainerManager)
public:
    CPaneContainerManager();
    ~CPaneContainerManager() override;
    CPaneContainerManager(const CPaneContainerManager&) = delete;
    CPaneContainerManager& operator=(const CPaneContainerManager&) = delete;

    BOOL Create(CWnd* dockSite, CPaneDivider* defaultDivider);
    // The strip's first pane: the root container holds it alone.
    void AddPane(CDockablePane* pane);
    // Puts the pane next to the target on the side of the alignment (a CBRS_ALIGN_ bit); the base
    // manager inserts nothing and answers FALSE.
    virtual BOOL InsertPane(CDockablePane* pane, CDockablePane* target, DWORD alignment);
    // How far the divider may move from where it is (min <= 0 <= max) and in what steps.
    virtual void GetMinMaxOffset(CPaneDivider* divider, int& minOffset, int& maxOffset, int& step);
    // Appends the manager's panes and dividers to the lists (either may be null).
    void AddPanesToList(std::vector<CDockablePane*>* panes, std::vector<CPaneDivider*>* dividers) const;

    // Moves an inner divider by the offset and lays its container out again.
    void MoveDivider(CPaneDivider* divider, int offset);
    // Lays the strip out in the rectangle (the dock site's client coordinates).
    void Layout(const CRect& rect);
    BOOL IsVisible() const { return m_pRootContainer && m_pRootContainer->IsVisible(); }
    void GetMinSize(CSize& size) const;

    CWnd* GetDockSite() const { return m_pDockSite; }
    CPaneDivider* GetDefaultDivider() const { return m_pDefaultDivider; }
    CPaneContainer* GetRootContainer() const { return m_pRootContainer.get(); }
    const std::vector<CDockablePane*>& GetPanes() const { return m_lstPanes; }
    const std::vector<CPaneDivider*>& GetDividers() const { return m_lstDividers; }
    BOOL Contains(const CDockablePane* pane) const;

protected:
    // Registers a divider the manager made (it destroys it with itself).
    void AddDivider(CPaneDivider* divider);
    // A control id for a new divider that none of the manager's dividers uses.
    UINT NextDividerId() const;

    CWnd* m_pDockSite = nullptr;
    CPaneDivider* m_pDefaultDivider = nullptr;
    std::unique_ptr<CPaneContainer> m_pRootContainer;
    std::vector<CDockablePane*> m_lstPanes;
    std::vector<CPaneDivider*> m_lstDividers;
};
