// CEditTreeItem: the label editor the navigation trees lay over an item to rename it. Tab, Enter and
// Escape go to the parent as NM_KEYDOWN with the key, the loss of the focus as NM_KILLFOCUS. While it
// has the focus it holds the pointer, so that a press anywhere else ends the editing (NM_KILLFOCUS)
// and goes no further: the control pressed on never sees it.
#pragma once

#include "ui/controls/CCustomEdit.h"

class QRVN_UICONTROLS_EXPORT CEditTreeItem : public CCustomEdit {
    DECLARE_DYNAMIC(CEditTreeItem)
public:
    static constexpr UINT kControlId = 743;

    CEditTreeItem() = default;

    // The tree item being edited (the tree's; 0 once the window is gone).
    void SetTreeItem(void* item) { m_treeItem = item; }
    void* GetTreeItem() const { return m_treeItem; }
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void NotifyParent(UINT code, UINT key = 0, UINT flags = 0);
    void HoldPointer();

    void* m_treeItem = nullptr;
};
