// CMFCRibbonContextCaption: the caption above the tabs of a context category, in its colour (1..7;
// 0 for none).
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonContextCaption : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonContextCaption)
public:
    explicit CMFCRibbonContextCaption(int color = 0) : m_nColor(color) {}

    int GetColor() const { return m_nColor; }

private:
    int m_nColor;
};
