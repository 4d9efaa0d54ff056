/*
 * Pop-up that builds its base with no colours and no texts and gives them to its own folder bar,
 * which GetMenuBar returns.
 */
#include "ui/controls/CFolderColorPopupMenu.h"

IMPLEMENT_DYNAMIC(CFolderColorPopupMenu, CMFCColorPopupMenu)

CFolderColorPopupMenu::CFolderColorPopupMenu(const std::vector<COLORREF>& colors, LPCWSTR automaticText,
                                             LPCWSTR otherText, int columns, UINT commandId, BOOL visualManagerStyle,
                                             CMFCColorMenuButton* parentBtn)
    : CMFCColorPopupMenu({}, 0, nullptr, nullptr, columns, 0, commandId, parentBtn),
      m_wndFolderBar(colors, automaticText, otherText, columns, commandId, visualManagerStyle)
{
}

void CFolderColorPopupMenu::SetNotifyWindow(HWND window)
{
    // Menu and bar are told separately; both calls must name the same window.
    SetCommandTarget(window);
    m_wndFolderBar.SetNotifyWindow(window);
}
