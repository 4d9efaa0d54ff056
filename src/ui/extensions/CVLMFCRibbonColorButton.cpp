/*
 * Shows the colour pop-up with command routing directed at the ribbon's parent frame.
 */
#include "ui/extensions/CVLMFCRibbonColorButton.h"

#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CPushRoutingFrame.h"

IMPLEMENT_DYNAMIC(CVLMFCRibbonColorButton, CMFCRibbonColorButton)

CVLMFCRibbonColorButton::~CVLMFCRibbonColorButton() = default;

void CVLMFCRibbonColorButton::OnShowPopupMenu()
{
    CMFCRibbonBar* ribbon = GetParentRibbonBar();
    // Stays in force until the base call returns; without a ribbon the current routing frame is
    // kept.
    CPushRoutingFrame routing(ribbon ? ribbon->GetParentFrame() : CPushRoutingFrame::GetRoutingFrame());
    CMFCRibbonColorButton::OnShowPopupMenu();
}
