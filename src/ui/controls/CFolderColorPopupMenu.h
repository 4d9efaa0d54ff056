// CFolderColorPopupMenu: the pop-up menu of folder colours: a CFolderColorBar built with the shared
// pick's current pair. The window that opened it may take its command and its closing notice.
#pragma once

#include "featurepack/CMFCColorPopupMenu.h"
#include "ui/controls/CFolderColorBar.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CFolderColorPopupMenu : public CMFCColorPopupMenu {
    DECLARE_DYNAMIC(CFolderColorPopupMenu)
public:
    CFolderColorPopupMenu(const std::vector<COLORREF>& colors, LPCWSTR automaticText, LPCWSTR otherText, int columns,
                          UINT commandId, BOOL visualManagerStyle, CMFCColorMenuButton* parentBtn);

    CMFCColorBar* GetMenuBar() override { return &m_wndFolderBar; }
    // The window that receives the command and, when the menu closes, WM_FOLDER_COLOR_MENU_CLOSED.
    void SetNotifyWindow(HWND window);

private:
    CFolderColorBar m_wndFolderBar;
};
