// CPaneContainer: one node of a strip's layout: a first (left or upper) and a second (right or lower)
// part, each a pane or a further container, with the divider between them. A node remembers how much
// room its first part takes, so a strip that grows or shrinks gives the change to the second part; a
// hidden part gives all its room to the other.
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/Geometry.h"

#include <memory>

class CBasePane;
class CPaneDivider;

class QRVN_FEATUREPACK_EXPORT CPaneContainer {
public:
    CPaneContainer(CBasePane* first, CBasePane* second, CPaneDivider* divider);
    ~CPaneContainer();
    CPaneContainer(const CPaneContainer&) = delete;
    CPaneContainer& operator=(const CPaneContainer&) = delete;

    CBasePane* GetFirstPane() const { return m_first.pane; }
    CBasePane* GetSecondPane() const { return m_second.pane; }
    CPaneContainer* GetFirstContainer() const { return m_first.container.get(); }
    CPaneContainer* GetSecondContainer() const { return m_second.container.get(); }
    CPaneDivider* GetDivider() const { return m_pDivider; }
    // The pane nearest the divider's first side (the upper or left pane touching it).
    CBasePane* GetPaneBeforeDivider() const;
    const CRect& GetRect() const { return m_rect; }
    void SetRect(const CRect& rect) { m_rect = rect; }
    int GetFirstExtent() const { return m_nFirstExtent; }
    void SetFirstExtent(int extent) { m_nFirstExtent = extent; }

    // Puts the container in place of the pane it shares with this tree: its second pane when it is
    // the new left or upper node (rightNode 0), its first when it is the new right or lower node. An
    // empty root takes the container's parts. FALSE when no node holds that pane.
    BOOL AddSubPaneContainer(std::unique_ptr<CPaneContainer> container, BOOL rightNode);
    CPaneContainer* FindContainerOf(const CPaneDivider* divider);
    BOOL IsVisible() const;
    void GetMinSize(CSize& size) const;
    // Lays the parts out in the rectangle (panes and dividers moved, a divider beside a hidden part
    // hidden).
    void Layout(const CRect& rect);

private:
    struct Part {
        CBasePane* pane = nullptr;
        std::unique_ptr<CPaneContainer> container;
        BOOL IsVisible() const;
        void GetMinSize(CSize& size) const;
        void Layout(const CRect& rect) const;
    };
    // Puts the node in place of the shared pane somewhere in this tree; the node stays with the
    // caller when no part holds the pane.
    BOOL PutInPlaceOf(CBasePane* shared, std::unique_ptr<CPaneContainer>& sub);

    Part m_first, m_second;
    CPaneDivider* m_pDivider;
    CRect m_rect;
    int m_nFirstExtent = 0;
};
