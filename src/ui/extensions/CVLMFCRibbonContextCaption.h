// CVLMFCRibbonContextCaption: the program's context caption: its text centred in the band 5 pixels
// below its top to 1 pixel above its bottom, cut with an ellipsis, never with a glow.
#pragma once

#include "featurepack/CMFCRibbonContextCaption.h"

class CVLMFCRibbonContextCaption : public CMFCRibbonContextCaption {
    DECLARE_DYNCREATE(CVLMFCRibbonContextCaption)
public:
    CVLMFCRibbonContextCaption() = default;
    CVLMFCRibbonContextCaption(LPCWSTR text, UINT contextId, int color)
        : CMFCRibbonContextCaption(text, contextId, color)
    {
    }

    void OnDraw(HDC dc) override;
    // The rectangle the text is centred in.
    CRect GetTextRect() const;
};
