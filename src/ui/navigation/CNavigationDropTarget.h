// CNavigationDropTarget: what makes a navigation tree take the table items being dragged. Over a folder,
// or a contact category below a contacts folder, the node is lit as the drop target and the keys choose
// move or copy (a category takes moves only); dropped there, the items go to the active view, which
// moves or copies them. A folder dragged in the Folders tree lights the folder under the pointer and,
// where it may go, moves there (into the Deleted Items folder: deleted; out of it: restored). Drags of
// anything else pass by.
#pragma once

#include "controls/TreeViewStyles.h"
#include "framework/OleDragDrop.h"
#include "ui/navigation/LibraryExport.h"

class CCtrlTreeFolderElem;
class CNavigationTreeCtrl;

class QRVN_UINAVIGATION_EXPORT CNavigationDropTarget : public COleDropTarget {
public:
    explicit CNavigationDropTarget(CNavigationTreeCtrl& tree) : m_tree(tree) {}

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    // Near the top or bottom edge, where the tree can scroll that way: a line at once, then one after
    // the delay and at every interval (DROPEFFECT_SCROLL); elsewhere nothing (DROPEFFECT_NONE).
    DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point) override;

private:
    HTREEITEM ItemAt(CPoint point) const;
    DROPEFFECT FolderDragOver(DWORD keyState, CPoint point);
    BOOL FolderDrop(DROPEFFECT effect);
    // The node under the point that takes the drop with the keys' effect, or null; the effect it takes.
    const CCtrlTreeFolderElem* NodeAt(COleDataObject* data, DWORD keyState, CPoint point, DROPEFFECT& effect,
                                      HTREEITEM& item) const;

    // The scroll line the pointer's band asks for: SB_LINEUP, SB_LINEDOWN, or -1 outside the bands.
    int ScrollCodeAt(CPoint point) const;

    CNavigationTreeCtrl& m_tree;
    int m_scrollCode = -1;
    DWORD m_nextScroll = 0;
};
