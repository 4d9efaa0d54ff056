// CMFCRibbonButton: a ribbon button. A split button has two parts, the command and its menu, each
// highlighted on its own; the parts sit side by side on a small button and stacked on a large one.
// The button that stands for a collapsed panel is the panel's default button.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonButton : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonButton)
public:
    CMFCRibbonButton() = default;

    // A menu part apart from the command (a split button).
    BOOL HasSeparateMenuPart() const { return m_bSplit; }
    BOOL ArePartsStacked() const { return m_bStacked; }
    CRect GetCommandRect() const { return m_rectCommand; }
    CRect GetMenuRect() const { return m_rectMenu; }
    BOOL IsCommandAreaHighlighted() const { return m_bCommandHighlighted; }
    BOOL IsMenuAreaHighlighted() const { return m_bMenuHighlighted; }
    BOOL IsDefaultPanelButton() const { return m_bDefaultPanelButton; }
    // The size of the button's large image (its small one when it has no large one).
    CSize GetImageSize() const { return m_sizeImage; }

    void SetSplit(const RECT& command, const RECT& menu, BOOL stacked)
    {
        m_bSplit = TRUE;
        m_rectCommand = command;
        m_rectMenu = menu;
        m_bStacked = stacked;
    }
    void SetPartsHighlighted(BOOL command, BOOL menu)
    {
        m_bCommandHighlighted = command;
        m_bMenuHighlighted = menu;
        m_bIsHighlighted = command || menu;
    }
    void SetDefaultPanelButton(BOOL on) { m_bDefaultPanelButton = on; }
    void SetImageSize(SIZE size) { m_sizeImage = size; }

protected:
    BOOL m_bSplit = FALSE, m_bStacked = FALSE, m_bCommandHighlighted = FALSE, m_bMenuHighlighted = FALSE,
         m_bDefaultPanelButton = FALSE;
    CRect m_rectCommand, m_rectMenu;
    CSize m_sizeImage{32, 32};
};
