/*
 * Menu button that adds one flag of its own, the visual manager style, and hands it on both when
 * the button is copied and when it builds its pop-up.
 */
#include "ui/controls/CFolderColorMenuButton.h"

#include "ui/controls/CFolderColorPopupMenu.h"

CFolderColorMenuButton::CFolderColorMenuButton(UINT id, LPCWSTR text, CPalette* palette, BOOL visualManagerStyle)
    : CMFCColorMenuButton(id, text, palette), m_bVisualManagerStyle(visualManagerStyle)
{
}

void CFolderColorMenuButton::CopyFrom(const CMFCColorMenuButton& source)
{
    CMFCColorMenuButton::CopyFrom(source);
    // A source of another class carries no such flag, so the present value stays.
    if (auto* folder = dynamic_cast<const CFolderColorMenuButton*>(&source))
        m_bVisualManagerStyle = folder->m_bVisualManagerStyle;
}

CMFCColorPopupMenu* CFolderColorMenuButton::CreatePopupMenu()
{
    return new CFolderColorPopupMenu(m_Colors, HasAutomaticButton() ? m_strAutomaticButtonLabel.GetString() : nullptr,
                                     HasOtherButton() ? m_strOtherButtonLabel.GetString() : nullptr, m_nColumns, m_nID,
                                     m_bVisualManagerStyle, this);
}
