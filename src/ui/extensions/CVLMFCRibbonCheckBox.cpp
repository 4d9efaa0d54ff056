/*
 * Scales the box by the system DPI: 24 pixels at 144.
 */
#include "ui/extensions/CVLMFCRibbonCheckBox.h"

#include "platform/window/SystemMetrics.h"

IMPLEMENT_DYNCREATE(CVLMFCRibbonCheckBox, CMFCRibbonCheckBox)

int CVLMFCRibbonCheckBox::GetBoxSize() const
{
    return MulDiv(16, int(GetDpiForSystem()), 96);
}
