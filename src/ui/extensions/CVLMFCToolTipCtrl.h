// CVLMFCToolTipCtrl: the program's tooltip control (the navigation trees subclass their own tooltip
// window with it): the framework's tooltip whose label is always drawn in the tooltip window's own
// font, the one its owner set, never the framework's bold or regular tooltip font.
#pragma once

#include "featurepack/CMFCToolTipCtrl.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCToolTipCtrl : public CMFCToolTipCtrl {
    DECLARE_DYNAMIC(CVLMFCToolTipCtrl)
public:
    explicit CVLMFCToolTipCtrl(const CMFCToolTipInfo* params = nullptr) : CMFCToolTipCtrl(params) {}
    ~CVLMFCToolTipCtrl() override = default;

protected:
    CSize OnDrawLabel(HDC dc, CRect rect, BOOL calcOnly) override;
};
