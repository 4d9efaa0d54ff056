// CFolderColorMenuButton: the menu button that opens the folder colour pop-up (CFolderColorPopupMenu)
// with its palette, its "None" and "Custom Colors..." texts and its columns; visualManagerStyle draws
// the pop-up in the visual manager's menu colours.
#pragma once

#include "featurepack/CMFCColorMenuButton.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CFolderColorMenuButton : public CMFCColorMenuButton {
public:
    CFolderColorMenuButton(UINT id, LPCWSTR text, CPalette* palette, BOOL visualManagerStyle = TRUE);

    void CopyFrom(const CMFCColorMenuButton& source) override;
    CMFCColorPopupMenu* CreatePopupMenu() override;

private:
    BOOL m_bVisualManagerStyle = TRUE;
};
