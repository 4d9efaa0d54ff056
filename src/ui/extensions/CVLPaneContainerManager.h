// CVLPaneContainerManager: the container manager of the program's dock sites. It inserts a pane next
// to another with a divider the target pane makes, and moves the divider under a pane that sizes
// itself in steps (the date navigator) in whole steps.
#pragma once

#include "featurepack/CPaneContainerManager.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLPaneContainerManager : public CPaneContainerManager {
    DECLARE_DYNAMIC(CVLPaneContainerManager)
public:
    CVLPaneContainerManager() = default;

    // The new pane takes at most half the target's extent on the side of the alignment (left and right
    // swap in a right-to-left dock site); FALSE for a target not in this manager, an alignment that
    // is not one side, or a divider that could not be made.
    BOOL InsertPane(CDockablePane* pane, CDockablePane* target, DWORD alignment) override;
    void GetMinMaxOffset(CPaneDivider* divider, int& minOffset, int& maxOffset, int& step) override;
};
