// CMFCRibbonEdit: an edit on the ribbon (also the edit part of a ribbon combo box): a label and the
// edit part the visual manager fills and frames.
#pragma once

#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonEdit : public CMFCRibbonButton {
    DECLARE_DYNAMIC(CMFCRibbonEdit)
public:
    CMFCRibbonEdit() = default;

    CRect GetEditRect() const { return m_rectEdit; }
    void SetEditRect(const RECT& rect) { m_rectEdit = rect; }

protected:
    CRect m_rectEdit;
};
