// CMFCRibbonSeparator: a thin upright line between groups of elements of a panel (a horizontal one
// in a menu).
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonSeparator : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonSeparator)
public:
    explicit CMFCRibbonSeparator(BOOL horizontal = FALSE) : m_bHorizontal(horizontal) {}

    BOOL IsHorizontal() const { return m_bHorizontal; }
    BOOL CanBeLarge() const override { return TRUE; }
    CSize GetRegularSize(HDC) override { return m_bHorizontal ? CSize(0, RibbonScale(5)) : CSize(RibbonScale(5), 0); }
    void OnDraw(HDC dc) override;

private:
    BOOL m_bHorizontal;
};
